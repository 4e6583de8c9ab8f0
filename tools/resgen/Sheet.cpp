#include "Sheet.h"

#include <algorithm>
#include <cstdio>

#include "Files.h"

namespace resgen {

namespace {

struct Placed {
    const Frame* frame;
    Image cut;
    int srcW, srcH;
    int trimX, trimY;
    int x = 0, y = 0;
};

const int kPadding = 2;

int nextPow2(int v)
{
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Shelf packing, tallest first; returns the used height.
int shelfPack(std::vector<Placed*>& order, int width)
{
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        int w = p->cut.width() + kPadding, h = p->cut.height() + kPadding;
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

} // namespace

std::string xmlEscape(const std::string& s)
{
    std::string out;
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
        Image src = half ? (f.picture1024.empty() ? f.picture.downsample2() : f.picture1024) : f.picture;
        Placed p{&f, Image(), src.width(), src.height(), 0, 0};
        int bx = 0, by = 0, bw = src.width(), bh = src.height();
        if (f.trim) {
            src.opaqueBounds(bx, by, bw, bh);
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
        order.push_back(&p);
        area += static_cast<long>(p.cut.width() + kPadding) * (p.cut.height() + kPadding);
        widest = std::max(widest, p.cut.width() + kPadding);
    }
    std::stable_sort(order.begin(), order.end(), [](const Placed* a, const Placed* b) {
        if (a->cut.height() != b->cut.height()) return a->cut.height() > b->cut.height();
        return a->frame->name < b->frame->name;
    });
    // Square-ish up to 2048 wide, then taller: a 2048 x 4096 sheet is still fine for the devices that get the
    // 2048 folder (they have 4096-texel textures).
    int width = std::max(nextPow2(widest), 64);
    while (width < 2048 && width * width < area * 1.1) width *= 2;
    int height = shelfPack(order, width);
    while (height > width && width < 2048) {
        width *= 2;
        height = shelfPack(order, width);
    }
    height = (height + 3) & ~3;
    if (width > 2048 || height > 4096)
        std::fprintf(stderr, "warning: sheet %s is %dx%d\n", name.c_str(), width, height);

    Image sheet(width, height);
    for (const auto& p : placed) sheet.composite(p.cut, p.x, p.y);
    writePng(sheet, dir + "/" + name + ".png");

    // Frames in name order so the file is stable and easy to read.
    std::vector<const Placed*> byName;
    for (const auto& p : placed) byName.push_back(&p);
    std::sort(byName.begin(), byName.end(), [](const Placed* a, const Placed* b) { return a->frame->name < b->frame->name; });
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    char buf[256];
    for (const Placed* p : byName) {
        int cw = p->cut.width(), ch = p->cut.height();
        // Offset: centre of the kept rectangle relative to the centre of the picture, y up.
        float ox = p->trimX + cw / 2.0f - p->srcW / 2.0f;
        float oy = p->srcH / 2.0f - (p->trimY + ch / 2.0f);
        xml += "\t\t<key>" + xmlEscape(p->frame->name) + "</key>\n\t\t<dict>\n";
        std::snprintf(buf, sizeof buf, "\t\t\t<key>frame</key>\n\t\t\t<string>{{%d,%d},{%d,%d}}</string>\n", p->x, p->y, cw, ch);
        xml += buf;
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
