// Writes every picture, sprite sheet, font, sound and static-data file the game loads into one folder:
//   <out>/2048, <out>/1024           pictures without words
//   <out>/2048/<lang>, <out>/1024/<lang>   pictures with words, one folder per language
//   <out>                            fonts, sounds, static data
// The same inputs always give the same bytes; unchanged files are not rewritten.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Audio.h"
#include "ContactSheet.h"
#include "Files.h"
#include "Manifest.h"
#include "Sheet.h"
#include "Text.h"
#include "Texts.h"

using namespace resgen;

namespace {

bool writeStaticData(const std::string& out)
{
    bool ok = true;
    for (int l = 0; l < LangCount; ++l) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        std::map<std::string, std::string> sorted;
        for (const auto& e : textTable()) sorted[e.key] = e.text[l];
        for (const auto& kv : sorted)
            xml += "\t<key>" + xmlEscape(kv.first) + "</key>\n\t<string>" + xmlEscape(kv.second) + "</string>\n";
        xml += "</dict>\n</plist>\n";
        ok = writeFileIfChanged(out + "/static_data_" + kLangCodes[l] + ".plist", xml) && ok;
    }
    return ok;
}

bool copyFont(const std::string& from, const std::string& to)
{
    std::vector<uint8_t> bytes;
    if (!readFile(from, bytes)) {
        std::fprintf(stderr, "Failed to read font '%s'.\n", from.c_str());
        return false;
    }
    return writeFileIfChanged(to, bytes);
}

void usage()
{
    std::fprintf(stderr,
                 "usage: zx-resgen --out DIR --font FILE [--font FALLBACK...] [--espeak PROGRAM]\n"
                 "       zx-resgen --contact-sheet OUT.png [--resources DIR] [--lang CODE] [--pages HEIGHT]\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string out, espeak, contact;
    std::string resources = ZX_RESGEN_DEFAULT_RESOURCES;
    std::string lang = "en";
    int pageHeight = 0;
    std::vector<std::string> fonts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") out = next();
        else if (a == "--font") fonts.push_back(next());
        else if (a == "--espeak") espeak = next();
        else if (a == "--contact-sheet") contact = next();
        else if (a == "--resources") resources = next();
        else if (a == "--lang") lang = next();
        else if (a == "--pages") pageHeight = std::atoi(next().c_str());
        else {
            usage();
            return 2;
        }
    }
    if (fonts.empty()) {
        std::string defaults = ZX_RESGEN_DEFAULT_FONTS;
        size_t start = 0;
        while (start <= defaults.size()) {
            size_t end = defaults.find('|', start);
            if (end == std::string::npos) end = defaults.size();
            if (end > start) fonts.push_back(defaults.substr(start, end - start));
            start = end + 1;
        }
    }
    if ((out.empty() && contact.empty()) || fonts.empty()) {
        usage();
        return 2;
    }
    if (!initFonts(fonts)) return 1;

    if (!contact.empty()) {
        bool ok = writeContactSheet(resources, lang, contact, pageHeight);
        shutdownFonts();
        return ok ? 0 : 1;
    }

    auto t0 = std::chrono::steady_clock::now();
    bool ok = copyFont(fonts.front(), out + "/bradybun.ttf");
    ok = writeStaticData(out) && ok;

    int sheetCount = 0, frameCount = 0, pictureCount = 0;
    for (const SheetSpec& sheet : sheetManifest()) {
        bool per = sheet.perLanguage();
        // Pictures without words are drawn once and shared by every language.
        std::vector<Frame> shared(sheet.frames.size());
        for (size_t i = 0; i < sheet.frames.size(); ++i) {
            const FrameSpec& f = sheet.frames[i];
            if (f.perLanguage) continue;
            shared[i] = {f.name, f.draw(En), f.draw1024 ? f.draw1024() : Image(), f.trim};
        }
        for (int l = 0; l < (per ? LangCount : 1); ++l) {
            std::vector<Frame> frames = shared;
            for (size_t i = 0; i < sheet.frames.size(); ++i) {
                const FrameSpec& f = sheet.frames[i];
                if (f.perLanguage) frames[i] = {f.name, f.draw(static_cast<Lang>(l)), Image(), f.trim};
            }
            std::string sub = per ? std::string("/") + kLangCodes[l] : "";
            SheetStats big = writeSheet(out + "/2048" + sub, sheet.name, frames, false);
            SheetStats small = writeSheet(out + "/1024" + sub, sheet.name, frames, true);
            std::printf("sheet %-13s %-3s %3d frames  2048: %dx%d  1024: %dx%d\n", sheet.name.c_str(),
                        per ? kLangCodes[l] : "", big.frames, big.width, big.height, small.width, small.height);
            ++sheetCount;
            frameCount += big.frames;
        }
    }
    for (const PictureSpec& p : pictureManifest()) {
        bool jpg = p.file.size() > 4 && p.file.compare(p.file.size() - 4, 4, ".jpg") == 0;
        Image shared = p.perLanguage ? Image() : p.draw(En);
        for (int l = 0; l < (p.perLanguage ? LangCount : 1); ++l) {
            Image img = p.perLanguage ? p.draw(static_cast<Lang>(l)) : shared;
            std::string sub = p.perLanguage ? std::string("/") + kLangCodes[l] : "";
            Image half = img.downsample2();
            if (jpg) {
                ok = writeJpg(img, out + "/2048" + sub + "/" + p.file, 90) && ok;
                ok = writeJpg(half, out + "/1024" + sub + "/" + p.file, 90) && ok;
            } else {
                ok = writePng(img, out + "/2048" + sub + "/" + p.file) && ok;
                ok = writePng(half, out + "/1024" + sub + "/" + p.file) && ok;
            }
            ++pictureCount;
        }
    }
    ok = writeSounds(out, espeak) && ok;
    shutdownFonts();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("resgen: %d sheets (%d frames), %d pictures, sounds and static data in %.1f s\n", sheetCount,
                frameCount, pictureCount, secs);
    if (!ok) std::fprintf(stderr, "resgen: some files could not be written\n");
    return ok ? 0 : 1;
}
