/*
 * Packs frames into one PNG and writes a plist beside it that records where each frame lies and
 * how much border was cut off. writeSheet trims the pictures, tries several orders and packers at
 * growing widths, pastes the pictures at the best positions and then writes the list. The packers
 * store positions straight into the shared Placed records, so each try overwrites the one before,
 * and packBest has to save the best positions and put them back. Pictures of equal size are
 * ordered by name, which keeps the layout steady between runs.
 */
#include "Sheet.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "Files.h"

namespace resgen {

namespace {

// A frame on its way through packing. srcW and srcH are the size before trimming, trimX and trimY
// the top left corner of the cut within it, with y down. The frame pointer leads into the caller's
// vector.
struct Placed {
    const Frame* frame;
    Image cut;
    int srcW, srcH;
    int trimX, trimY;
    int x = 0, y = 0;
};

// Empty texels to the right of and below each picture, so that texture filtering does not pull in
// a neighbour's edge.
const int kPadding = 2;

// The smallest power of two not below v: 300 gives 512, 512 stays and 0 gives 1. v must not exceed
// 2^30, or the shift overflows.
int nextPow2(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Shelf packing in the given order; returns the used height, or -1 when a picture is wider than the sheet.
int shelfPack(std::vector<Placed*>& order, int width)
{
    // shelf is the height of the tallest picture in the current row. At width 100, padded pictures
    // of 60 x 20 and 50 x 30 do not share a row: the second goes to (0, 20) and the height is 50.
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        int w = p->cut.width() + kPadding, h = p->cut.height() + kPadding;
        // Tested before the row break, since an empty row would not help a picture this wide.
        if (w > width) return -1;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

// Skyline packing in the given order: each picture goes where its top ends lowest (then leftmost). Returns the used
// height, or -1 when a picture is wider than the sheet.
int skylinePack(std::vector<Placed*>& order, int width, bool lowestBase)
{
    struct Segment {
        int x, y, w;
    };
    // The segments run from left to right and cover the full width without gaps; y is the first
    // free row below what is already placed, as rows count downwards.
    std::vector<Segment> sky = {{0, 0, width}};
    int used = 0;
    for (Placed* p : order) {
        int w = p->cut.width() + kPadding, h = p->cut.height() + kPadding;
        if (w > width) return -1;
        int bestY = 1 << 30, bestX = 0;
        size_t bestI = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            // Segments are sorted by x, so once one starts too far right the later ones do too.
            if (sky[i].x + w > width) break;
            // The picture rests on the highest segment it spans.
            int y = 0, covered = 0;
            for (size_t k = i; k < sky.size() && covered < w; ++k) {
                // With segments 0-40 at y 10 and 40-100 at y 25, a picture 50 wide starting at 0
                // rests at 25, and the gap above it over the first segment is lost.
                y = std::max(y, sky[k].y);
                covered = sky[k].x + sky[k].w - sky[i].x;
            }
            // Either the lowest top or the lowest resting place; the caller tries both.
            int score = lowestBase ? y : y + h;
            if (score < bestY || (score == bestY && sky[i].x < bestX)) {
                bestY = score;
                bestX = sky[i].x;
                bestI = i;
            }
        }
        // The resting place is worked out again because only the winner's index was kept, and its
        // score may include the height.
        int y = 0, covered = 0;
        for (size_t k = bestI; k < sky.size() && covered < w; ++k) {
            y = std::max(y, sky[k].y);
            covered = sky[k].x + sky[k].w - sky[bestI].x;
        }
        p->x = bestX;
        p->y = y;
        used = std::max(used, y + h);
        // Replace the covered part of the skyline by the picture's top.
        std::vector<Segment> next(sky.begin(), sky.begin() + static_cast<long>(bestI));
        next.push_back({bestX, y + h, w});
        for (size_t k = bestI; k < sky.size(); ++k) {
            int end = sky[k].x + sky[k].w;
            // Segments that end under the picture disappear; one that sticks out keeps its right
            // part. A picture over 0-50 cuts the segment 40-100 down to 50-100 at its old height.
            if (end <= bestX + w) continue;
            int start = std::max(sky[k].x, bestX + w);
            next.push_back({start, sky[k].y, end - start});
        }
        // Merge neighbours of equal height.
        sky.clear();
        for (const auto& seg : next) {
            if (!sky.empty() && sky.back().y == seg.y) sky.back().w += seg.w;
            else sky.push_back(seg);
        }
    }
    return used;
}

} // namespace

std::string xmlEscape(const std::string& s)
{
    std::string out;
    // Working on single characters means the ampersand of an inserted entity is not escaped again.
    // Bytes of multi-byte UTF-8 characters pass through unchanged.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

SheetStats writeSheet(const std::string& dir, const std::string& name, const std::vector<Frame>& frames, bool half)
{
    std::vector<Placed> placed;
    placed.reserve(frames.size());
    for (const Frame& f : frames) {
        // The half-size sheet prefers a picture drawn for it, so its pixels are not blurred or
        // shifted by halving.
        Image src = half ? (f.picture1024.empty() ? f.picture.downsample2() : f.picture1024) : f.picture;
        Placed p{&f, Image(), src.width(), src.height(), 0, 0};
        int bx = 0, by = 0, bw = src.width(), bh = src.height();
        if (f.trim) {
            src.opaqueBounds(bx, by, bw, bh);
            // A fully transparent frame keeps one pixel, so it still gets a place and an entry
            // with its real source size.
            if (bw == 0) { bx = by = 0; bw = bh = 1; }
        }
        p.cut = (bx == 0 && by == 0 && bw == src.width() && bh == src.height()) ? src : src.crop(bx, by, bw, bh);
        p.trimX = bx;
        p.trimY = by;
        placed.push_back(std::move(p));
    }
    std::vector<Placed*> order;
    long area = 0;
    int widest = 1;
    for (auto& p : placed) {
        // These pointers stay valid because placed does not grow after this loop.
        order.push_back(&p);
        // Padding counts here too, so this is the least area the packed pictures can take.
        area += static_cast<long>(p.cut.width() + kPadding) * (p.cut.height() + kPadding);
        widest = std::max(widest, p.cut.width() + kPadding);
    }
    // Several orders and both packers; the lowest sheet wins (ties keep the earlier, so the result is stable).
    auto nameOrder = [](const Placed* a, const Placed* b) { return a->frame->name < b->frame->name; };
    std::vector<std::function<bool(const Placed*, const Placed*)>> orders = {
        [&](const Placed* a, const Placed* b) {
            return a->cut.height() != b->cut.height() ? a->cut.height() > b->cut.height() : nameOrder(a, b);
        },
        [&](const Placed* a, const Placed* b) {
            return a->cut.width() != b->cut.width() ? a->cut.width() > b->cut.width() : nameOrder(a, b);
        },
        [&](const Placed* a, const Placed* b) {
            long aa = static_cast<long>(a->cut.width()) * a->cut.height(), bb = static_cast<long>(b->cut.width()) * b->cut.height();
            return aa != bb ? aa > bb : nameOrder(a, b);
        },
        [&](const Placed* a, const Placed* b) {
            int ma = std::max(a->cut.width(), a->cut.height()), mb = std::max(b->cut.width(), b->cut.height());
            return ma != mb ? ma > mb : nameOrder(a, b);
        },
    };
    // Square-ish up to 2048 wide, then taller: a 2048 x 4096 sheet is still fine for the devices that get the
    // 2048 folder (they have 4096-texel textures).
    int width = std::max(nextPow2(widest), 64);
    while (width < 2048 && width * width < area * 1.1) width *= 2;
    // Runs four orders with three packers, twelve tries for one width, and leaves the positions of
    // the lowest result in placed. Returns its height, or -1 when w is narrower than the widest
    // padded picture.
    auto packBest = [&](int w) {
        int best = -1;
        std::vector<std::pair<int, int>> bestPos;
        for (const auto& cmp : orders)
            for (int packer = 0; packer < 3; ++packer) {
                std::stable_sort(order.begin(), order.end(), cmp);
                // 0 is the skyline by lowest top, 1 the skyline by lowest resting place, 2 the
                // shelves.
                int h = packer == 2 ? shelfPack(order, w) : skylinePack(order, w, packer == 1);
                if (h < 0 || (best >= 0 && h >= best)) continue;
                best = h;
                bestPos.clear();
                // Saved in the sequence of placed, not of order, because the next sort shuffles
                // order.
                for (const auto& p : placed) bestPos.emplace_back(p.x, p.y);
            }
        // The last try is rarely the best one, so its positions are replaced here. Without a
        // result bestPos is empty and must not be read.
        for (size_t i = 0; i < placed.size() && best >= 0; ++i) {
            placed[i].x = bestPos[i].first;
            placed[i].y = bestPos[i].second;
        }
        return best;
    };
    int height = packBest(width);
    // Widens while the sheet is taller than wide: 512 x 700 is packed again at 1024. At 2048 the
    // height may grow past the width.
    while ((height < 0 || height > width) && width < 2048) {
        width *= 2;
        height = packBest(width);
    }
    // Rounds up to a multiple of 4: 701 becomes 704, 700 stays.
    height = (height + 3) & ~3;
    if (width > 2048 || height > 2048)
        std::fprintf(stderr, "warning: sheet %s is %dx%d\n", name.c_str(), width, height);

    Image sheet(width, height);
    for (const auto& p : placed) sheet.composite(p.cut, p.x, p.y);
    writePng(sheet, dir + "/" + name + ".png");

    // Frames in name order so the file is stable and easy to read.
    std::vector<const Placed*> byName;
    for (const auto& p : placed) byName.push_back(&p);
    std::sort(byName.begin(), byName.end(), [](const Placed* a, const Placed* b) { return a->frame->name < b->frame->name; });
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    // Holds only lines of numbers; names are appended as strings, so a long one is not cut short.
    char buf[256];
    for (const Placed* p : byName) {
        int cw = p->cut.width(), ch = p->cut.height();
        // Offset: centre of the kept rectangle relative to the centre of the picture, y up.
        float ox = p->trimX + cw / 2.0f - p->srcW / 2.0f;
        // A 40 x 20 cut at (10, 50) of a 100 x 80 picture gives (-20, -20), left of and below the
        // centre. An untrimmed picture gives (0, 0).
        float oy = p->srcH / 2.0f - (p->trimY + ch / 2.0f);
        xml += "\t\t<key>" + xmlEscape(p->frame->name) + "</key>\n\t\t<dict>\n";
        std::snprintf(buf, sizeof buf, "\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n", p->x, p->y, cw, ch);
        xml += buf;
        // Odd size differences give halves, and %g prints them as 0.5 but whole numbers without a
        // fraction.
        std::snprintf(buf, sizeof buf, "\t\t\t<key>offset</key>\n\t\t\t<string>{%g,%g}</string>\n", ox, oy);
        xml += buf;
        xml += "\t\t\t<key>rotated</key>\n\t\t\t<false/>\n";
        std::snprintf(buf, sizeof buf, "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{%d,%d}</string>\n", p->srcW, p->srcH);
        xml += buf;
        xml += "\t\t</dict>\n";
    }
    xml += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n\t\t<key>format</key>\n\t\t<integer>1</integer>\n";
    xml += "\t\t<key>textureFileName</key>\n\t\t<string>" + xmlEscape(name) + ".png</string>\n";
    std::snprintf(buf, sizeof buf, "\t\t<key>size</key>\n\t\t<string>{%d,%d}</string>\n", width, height);
    xml += buf;
    xml += "\t</dict>\n</dict>\n</plist>\n";
    writeFileIfChanged(dir + "/" + name + ".plist", xml);
    return {width, height, static_cast<int>(frames.size())};
}

} // namespace resgen
