#include "engine/text/LabelAtlas.h"

#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

// A picture takes a shelf at most this much taller than itself, so short labels do not waste tall shelves.
constexpr float kShelfSlack = 1.25f;

}  // namespace

LabelAtlas& LabelAtlas::instance()
{
    // Never destroyed: labels may outlive static destruction order, and the process's GL goes with it.
    static LabelAtlas* atlas = new LabelAtlas();
    return *atlas;
}

bool LabelAtlas::valid(const Slot& slot)
{
    return slot.page && slot.generation == GLContext::generation() && slot.page->getName() != 0;
}

void LabelAtlas::dropPagesOfOtherContexts()
{
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [](const Page& p) { return p.texture->getName() == 0; }),
                 pages_.end());
}

bool LabelAtlas::find(int w, int h, int& page, int& shelf, int& index)
{
    const unsigned frame = Renderer::framesEnded();
    for (size_t p = 0; p < pages_.size(); ++p) {
        Page& pg = pages_[p];
        for (size_t s = 0; s < pg.shelves.size(); ++s) {
            Shelf& sh = pg.shelves[s];
            if (h > sh.height || float(sh.height) > float(h) * kShelfSlack + 2.f) continue;
            // A freed entry wide enough, freed before this frame (the old picture may still be queued).
            for (size_t e = 0; e < sh.entries.size(); ++e) {
                const Entry& en = sh.entries[e];
                if (!en.used && en.width >= w && en.freedAtFrame != frame) {
                    page = int(p), shelf = int(s), index = int(e);
                    return true;
                }
            }
            if (sh.cursor + w <= kPageSize) {
                sh.entries.push_back(Entry{sh.cursor, w, false, 0});
                sh.cursor += w;
                page = int(p), shelf = int(s), index = int(sh.entries.size() - 1);
                return true;
            }
        }
        if (pg.bottom + h <= kPageSize) {
            Shelf sh;
            sh.y = pg.bottom;
            sh.height = h;
            sh.cursor = w;
            sh.entries.push_back(Entry{0, w, false, 0});
            pg.bottom += h;
            pg.shelves.push_back(std::move(sh));
            page = int(p), shelf = int(pg.shelves.size() - 1), index = 0;
            return true;
        }
    }
    return false;
}

LabelAtlas::Slot LabelAtlas::place(const unsigned char* rgba, int width, int height)
{
    Slot slot;
    const int w = width + 2 * kPadding, h = height + 2 * kPadding;
    if (!rgba || width <= 0 || height <= 0 || w > kPageSize || h > kPageSize || !GLContext::isCurrent()) return slot;
    dropPagesOfOtherContexts();
    int p = 0, s = 0, e = 0;
    if (!find(w, h, p, s, e)) {
        // A new page is not cleared: every slot's upload covers its whole padded rectangle, and nothing samples
        // outside one. Clearing 4 MB as a picture cost the frame that opened a page about 10 ms.
        RefPtr<Texture2D> texture = Texture2D::createEmpty(kPageSize, kPageSize);
        if (!texture || texture->getName() == 0) return slot;
        pages_.push_back(Page{texture, {}, 0, 0});
        if (!find(w, h, p, s, e)) return slot;
    }
    Page& page = pages_[size_t(p)];
    Shelf& shelf = page.shelves[size_t(s)];
    Entry& entry = shelf.entries[size_t(e)];
    entry.used = true;
    ++page.used;

    // The padded picture, premultiplied as every texture is; the padding clears what an older picture left.
    std::vector<unsigned char> pixels(size_t(entry.width) * size_t(shelf.height) * 4, 0);
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = rgba + size_t(y) * size_t(width) * 4;
        unsigned char* dst = &pixels[(size_t(y + kPadding) * size_t(entry.width) + kPadding) * 4];
        for (int x = 0; x < width; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            if (a == 255) {
                std::copy(src, src + 4, dst);
                continue;
            }
            dst[0] = static_cast<unsigned char>((src[0] * a + 127) / 255);
            dst[1] = static_cast<unsigned char>((src[1] * a + 127) / 255);
            dst[2] = static_cast<unsigned char>((src[2] * a + 127) / 255);
            dst[3] = static_cast<unsigned char>(a);
        }
    }
    page.texture->uploadRegion(pixels.data(), entry.x, shelf.y, entry.width, shelf.height);

    slot.page = page.texture.get();
    slot.x = entry.x + kPadding;
    slot.y = shelf.y + kPadding;
    slot.width = width;
    slot.height = height;
    slot.generation = GLContext::generation();
    slot.shelf = s;
    slot.index = e;
    return slot;
}

void LabelAtlas::release(Slot& slot)
{
    // A slot of a context that has gone names a page that may have been let go, whose address a page of the
    // new context may have taken since: it is only forgotten, never matched against the pages.
    if (!slot.page || slot.generation != GLContext::generation()) {
        slot = Slot{};
        return;
    }
    for (size_t p = 0; p < pages_.size(); ++p) {
        Page& page = pages_[p];
        if (page.texture.get() != slot.page) continue;
        Entry& entry = page.shelves[size_t(slot.shelf)].entries[size_t(slot.index)];
        if (entry.used) {
            entry.used = false;
            entry.freedAtFrame = Renderer::framesEnded();
            if (--page.used == 0) pages_.erase(pages_.begin() + long(p));
        }
        break;
    }
    slot = Slot{};
}

} // namespace engine
