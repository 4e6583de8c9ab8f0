/*
 * Reads the packed sheets (a plist beside a PNG) and loose pictures back from the 2048 folder,
 * either into a map by name or drawn as one large labelled picture. Both public functions walk
 * sheetManifest() and then pictureManifest(), so the manifest decides what is looked for, not the
 * contents of the folder. They share sheetTiles(), which cuts each frame out of its sheet and sets
 * it back in place on a picture of the source size. An unreadable sheet makes either function
 * return false, while an unreadable picture is passed over.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include <pugixml.hpp>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "Art.h"
#include "Manifest.h"

namespace resgen {

namespace {

const int kCell = 230, kLabel = 34, kColumns = 10, kMargin = 20;

// Stores floats from 0 to 1 with the colour already multiplied by alpha: the bytes 255, 0, 0, 128
// become about 0.5, 0, 0, 0.5. Asking the decoder for 4 channels gives files without alpha an
// opaque one, so the stride of 4 holds for every file.
bool loadPng(const std::string& path, Image& out)
{
    int w, h, n;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return false;
    out = Image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* s = data + (static_cast<size_t>(y) * w + x) * 4;
            float a = s[3] / 255.0f;
            float* d = out.pixel(x, y);
            d[0] = s[0] / 255.0f * a;
            d[1] = s[1] / 255.0f * a;
            d[2] = s[2] / 255.0f * a;
            d[3] = a;
        }
    stbi_image_free(data);
    return true;
}

// Keeps the numbers of a plist value in order and ignores the nesting: "{{2,4},{100,50}}" gives 2,
// 4, 100, 50. The result is true even when nothing was found, so the caller has to check the
// count.
bool parseBraces(const std::string& s, std::vector<float>& out)
{
    out.clear();
    std::string num;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') num += c;
        else if (!num.empty()) {
            out.push_back(std::stof(num));
            num.clear();
        }
    }
    if (!num.empty()) out.push_back(std::stof(num));
    return true;
}

struct Tile {
    std::string label;
    Image picture;
};

// Rebuilds each frame at its untrimmed size, so the offsets written by the packer are checked by eye too.
bool sheetTiles(const std::string& dir, const std::string& name, std::vector<Tile>& tiles)
{
    pugi::xml_document doc;
    if (!doc.load_file((dir + "/" + name + ".plist").c_str())) return false;
    Image sheet;
    if (!loadPng(dir + "/" + name + ".png", sheet)) return false;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames;
    // A plist dict is a flat run of key and value siblings, so the value of a key is the element
    // that follows it.
    for (pugi::xml_node k = root.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames") frames = k.next_sibling("dict");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling("dict");
        std::vector<float> frame, offset, source;
        for (pugi::xml_node fk = d.child("key"); fk; fk = fk.next_sibling("key")) {
            std::string key = fk.text().get();
            std::string value = fk.next_sibling().text().get();
            if (key == "frame") parseBraces(value, frame);
            else if (key == "offset") parseBraces(value, offset);
            else if (key == "sourceSize") parseBraces(value, source);
        }
        // An entry without all three values is left out, and the rest of the sheet is still read.
        if (frame.size() != 4 || offset.size() != 2 || source.size() != 2) continue;
        int fx = static_cast<int>(frame[0]), fy = static_cast<int>(frame[1]);
        int fw = static_cast<int>(frame[2]), fh = static_cast<int>(frame[3]);
        Image full(static_cast<int>(source[0]), static_cast<int>(source[1]));
        // The offset runs from the source's centre to the frame's centre with y pointing up, hence
        // the minus for top. Source 100 x 80, offset 5,-3 and frame 60 x 40 give left 50+5-30 = 25
        // and top 40+3-20 = 23.
        float left = source[0] / 2 + offset[0] - fw / 2.0f, top = source[1] / 2 - offset[1] - fh / 2.0f;
        full.composite(sheet.crop(fx, fy, fw, fh), static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)));
        tiles.push_back({k.text().get(), std::move(full)});
    }
    return true;
}

} // namespace

bool loadResourceFrames(const std::string& resources, const std::string& lang, std::map<std::string, Image>& out)
{
    for (const SheetDef& s : sheetManifest()) {
        std::vector<Tile> tiles;
        if (!sheetTiles(resources + "/2048" + (s.perLanguage() ? "/" + lang : ""), s.name, tiles)) return false;
        // Frames are keyed by bare name, so a name used in two sheets keeps the later picture.
        for (auto& t : tiles) out[t.label] = std::move(t.picture);
    }
    for (const PictureDef& p : pictureManifest()) {
        Image img;
        if (loadPng(resources + "/2048" + (p.perLanguage ? "/" + lang : "") + "/" + p.file, img)) out[p.file] = std::move(img);
    }
    return true;
}

bool writeContactSheet(const std::string& resources, const std::string& lang, const std::string& outPng, int pageHeight)
{
    struct Section {
        std::string title;
        std::vector<Tile> tiles;
    };
    std::vector<Section> sections;
    for (const SheetDef& s : sheetManifest()) {
        std::string dir = resources + "/2048" + (s.perLanguage() ? "/" + lang : "");
        Section sec{s.name + (s.perLanguage() ? " (" + lang + ")" : ""), {}};
        if (!sheetTiles(dir, s.name, sec.tiles)) {
            std::fprintf(stderr, "Failed to read sheet '%s' in '%s'.\n", s.name.c_str(), dir.c_str());
            return false;
        }
        sections.push_back(std::move(sec));
    }
    Section pics{"pictures", {}};
    for (const PictureDef& p : pictureManifest()) {
        std::string path = resources + "/2048" + (p.perLanguage ? "/" + lang : "") + "/" + p.file;
        Image img;
        // The header is probed before decoding. A failure here is logged and the tile left out,
        // unlike a failed sheet.
        if (stbi_info(path.c_str(), nullptr, nullptr, nullptr) && loadPng(path, img)) pics.tiles.push_back({p.file, std::move(img)});
        else std::fprintf(stderr, "Failed to read picture '%s'.\n", path.c_str());
    }
    sections.push_back(std::move(pics));

    int width = kMargin * 2 + kColumns * kCell;
    int height = kMargin;
    // Title band plus rows rounded up: 23 tiles make (23+9)/10 = 3 rows, so 70 + 3 * 264 = 862.
    // The drawing loop below must advance y by the same amounts, or sections run off the picture.
    for (const auto& s : sections) height += 70 + static_cast<int>((s.tiles.size() + kColumns - 1) / kColumns) * (kCell + kLabel);
    Image out(width, height + kMargin);
    out.clear(hex(0x2b1b4d));
    TextStyle head;
    head.size = 44;
    head.top = head.bottom = pal::yellow;
    TextStyle small;
    small.size = 17;
    small.top = small.bottom = pal::white;
    int y = kMargin;
    for (const auto& s : sections) {
        Image t = renderText(s.title, head);
        out.composite(t, kMargin, y + 8);
        y += 70;
        for (size_t i = 0; i < s.tiles.size(); ++i) {
            int cx = kMargin + static_cast<int>(i % kColumns) * kCell, cy = y + static_cast<int>(i / kColumns) * (kCell + kLabel);
            // A checker behind each frame shows where it is transparent.
            for (int yy = 0; yy < kCell - 8; ++yy)
                for (int xx = 0; xx < kCell - 8; ++xx) {
                    bool dark = ((xx / 16) + (yy / 16)) % 2;
                    out.blend(cx + 4 + xx, cy + 4 + yy, dark ? hex(0x3a2a60) : hex(0x45336e), 1.0f);
                }
            const Image& p = s.tiles[i].picture;
            // Shrinks to fit 214 x 214 and never enlarges: a 428 x 100 frame gets 0.5 and becomes
            // 214 x 50. The floor of 1 below keeps very thin frames from vanishing.
            float scale = std::min(1.0f, std::min((kCell - 16.0f) / p.width(), (kCell - 16.0f) / p.height()));
            int w = std::max(1, static_cast<int>(p.width() * scale)), h = std::max(1, static_cast<int>(p.height() * scale));
            Image fitted = scale < 1 ? p.scaled(w, h) : p;
            out.composite(fitted, cx + (kCell - w) / 2, cy + (kCell - 8 - h) / 2 + 4);
            drawText(out, s.tiles[i].label, cx + kCell / 2.0f, cy + kCell + 8.0f, kCell - 6.0f, 30, small);
        }
        y += static_cast<int>((s.tiles.size() + kColumns - 1) / kColumns) * (kCell + kLabel);
    }
    if (!writePng(out, outPng)) return false;
    if (pageHeight > 0) {
        // Pages of a readable size, for screens and viewers that cannot take the whole strip.
        std::string stem = outPng.size() > 4 ? outPng.substr(0, outPng.size() - 4) : outPng;
        // The last page takes what is left: height 2500 with pageHeight 1000 gives pages of 1000,
        // 1000 and 500. The stem drops four characters, so "art.png" yields "art-1.png".
        for (int top = 0, page = 1; top < out.height(); top += pageHeight, ++page)
            writePng(out.crop(0, top, out.width(), std::min(pageHeight, out.height() - top)), stem + "-" + std::to_string(page) + ".png");
    }
    std::printf("contact sheet: %s (%dx%d)\n", outPng.c_str(), out.width(), out.height());
    return true;
}

} // namespace resgen
