// Writes every picture, sprite sheet, font, sound and static-data file the game loads into one folder:
//   <out>/2048, <out>/1024           pictures without words
//   <out>/2048/<lang>, <out>/1024/<lang>   pictures with words, one folder per language
//   <out>                            fonts, sounds, static data
// The same inputs always give the same bytes; unchanged files are not rewritten.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Audio.h"
#include "Files.h"
#include "Fonts.h"
#include "Manifest.h"
#include "Sheet.h"
#include "Text.h"
#include "Texts.h"

using namespace resgen;

namespace {

// Builds one property list per language, taking the text at index l of each table row. Keys and
// texts go through xmlEscape, since a raw & or < in them would break the XML.
bool writeStaticData(const std::string& out)
{
    bool ok = true;
    for (int l = 0; l < LangCount; ++l) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        // The map sorts by key, so the order of rows in the table does not change the bytes
        // written. If a key occurs twice, the later row's text wins.
        std::map<std::string, std::string> sorted;
        for (const auto& e : textTable()) sorted[e.key] = e.text[l];
        for (const auto& kv : sorted)
            xml += "\t<key>" + xmlEscape(kv.first) + "</key>\n\t<string>" + xmlEscape(kv.second) + "</string>\n";
        xml += "</dict>\n</plist>\n";
        // The write stands left of && so that it still runs for the remaining languages after one
        // has failed.
        ok = writeFileIfChanged(out + "/static_data_" + kLangCodes[l] + ".plist", xml) && ok;
    }
    return ok;
}

// The font is read whole before the target is written, so a failed read leaves the target as it
// was.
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
                 "usage: zx-resgen --out DIR [--font FILE [--font FALLBACK...]] [--espeak PROGRAM]\n");
}

} // namespace

// Returns 2 for unusable arguments, 1 when the fonts cannot be set up or a failed write was noted,
// and 0 otherwise.
int main(int argc, char** argv)
{
    std::string out;
    std::string espeak = ZX_RESGEN_DEFAULT_ESPEAK;
    std::vector<std::string> fonts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Taking a value moves i on, so the loop does not see that value as an option. An option
        // at the very end yields an empty string; for --out that leads to the usage text.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--out") out = next();
        else if (a == "--font") fonts.push_back(next());
        else if (a == "--espeak") espeak = next();
        else {
            usage();
            return 2;
        }
    }
    // The order of the fonts matters: the first one is also copied into the output, the others
    // serve only initFonts().
    if (fonts.empty()) fonts = findFonts();
    if (out.empty() || fonts.empty()) {
        usage();
        return 2;
    }
    if (!initFonts(fonts)) return 1;

    auto t0 = std::chrono::steady_clock::now();
    bool ok = copyFont(fonts.front(), out + "/bradybun.ttf");
    ok = writeStaticData(out) && ok;

    // One job per sheet and language and per picture; they write different files, so they run side by side.
    std::vector<std::function<std::string()>> jobs;
    // Atomic because jobs on several threads add to them. The plain counters below change only on
    // this thread while the jobs are queued.
    std::atomic<int> frameCount{0}, failures{0};
    int sheetCount = 0, pictureCount = 0;
    // Frames without words in a sheet with words are drawn once, by whichever language job needs them first.
    struct SharedFrame {
        std::once_flag once;
        Image picture;
    };
    // Keyed by the address of the definition, so the manifest must keep its entries in place until
    // all jobs are done. The map is filled before a thread starts and only looked up afterwards,
    // so it needs no lock.
    std::map<const FrameDef*, std::unique_ptr<SharedFrame>> shared;
    for (const SheetDef& sheet : sheetManifest())
        for (const FrameDef& f : sheet.frames) shared[&f] = std::make_unique<SharedFrame>();
    for (const SheetDef& sheet : sheetManifest()) {
        bool per = sheet.perLanguage();
        for (int l = 0; l < (per ? LangCount : 1); ++l) {
            ++sheetCount;
            // per and l are captured by value, because they are gone by the time the job runs; the
            // references point to things that outlive the pool.
            jobs.push_back([&sheet, per, l, &out, &frameCount, &shared] {
                std::vector<Frame> frames;
                for (const FrameDef& f : sheet.frames) {
                    Image picture;
                    if (f.perLanguage) {
                        picture = f.draw(static_cast<Lang>(l));
                    } else {
                        SharedFrame& sf = *shared.at(&f);
                        // A second language job arriving during the drawing waits here until the
                        // picture is complete. It is then copied, not moved, because the other
                        // languages still need it.
                        std::call_once(sf.once, [&] { sf.picture = f.draw(En); });
                        picture = sf.picture;
                    }
                    frames.push_back({f.name, std::move(picture), f.draw1024 ? f.draw1024() : Image(), f.trim});
                }
                std::string sub = per ? std::string("/") + kLangCodes[l] : "";
                SheetStats big = writeSheet(out + "/2048" + sub, sheet.name, frames, false);
                SheetStats small = writeSheet(out + "/1024" + sub, sheet.name, frames, true);
                // Only the large sheet is counted, so a frame written in both sizes counts once
                // per job.
                frameCount += big.frames;
                char line[160];
                std::snprintf(line, sizeof line, "sheet %-13s %-3s %3d frames  2048: %dx%d  1024: %dx%d\n", sheet.name.c_str(),
                              per ? kLangCodes[l] : "", big.frames, big.width, big.height, small.width, small.height);
                return std::string(line);
            });
        }
    }
    for (const PictureDef& p : pictureManifest()) {
        for (int l = 0; l < (p.perLanguage ? LangCount : 1); ++l) {
            ++pictureCount;
            jobs.push_back([&p, l, &out, &failures] {
                // The length test comes first because size() - 4 would wrap around for a shorter
                // name.
                bool jpg = p.file.size() > 4 && p.file.compare(p.file.size() - 4, 4, ".jpg") == 0;
                Image img = p.draw(static_cast<Lang>(l));
                std::string sub = p.perLanguage ? std::string("/") + kLangCodes[l] : "";
                Image half = img.downsample2();
                // If the large file fails, && skips the small one, and the picture counts as one
                // failure.
                bool done = jpg ? writeJpg(img, out + "/2048" + sub + "/" + p.file, 90) &&
                                      writeJpg(half, out + "/1024" + sub + "/" + p.file, 90)
                                : writePng(img, out + "/2048" + sub + "/" + p.file) &&
                                      writePng(half, out + "/1024" + sub + "/" + p.file);
                if (!done) ++failures;
                return std::string();
            });
        }
    }
    jobs.push_back([&out, &espeak, &failures] {
        if (!writeSounds(out, espeak)) ++failures;
        return std::string();
    });
    // Each job has its own slot, so workers store results without a lock and the report prints in
    // queue order, whichever job ends first.
    std::vector<std::string> reports(jobs.size());
    std::atomic<size_t> nextJob{0};
    // hardware_concurrency() may return 0 when the number is unknown. So 0 gives 1 worker, 2 gives
    // 2 and 16 gives 4.
    unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // The atomic increment hands each index to one worker only; a worker stops when it
            // draws an index past the end.
            for (size_t j; (j = nextJob++) < jobs.size();) reports[j] = jobs[j]();
        });
    // Nothing below may move above the joins: the reports and counters are final only then, and
    // the jobs hold references to locals of main.
    for (auto& t : pool) t.join();
    for (const auto& r : reports) std::fputs(r.c_str(), stdout);
    ok = failures == 0 && ok;
    // Skipped after a noted failure, so such a run deletes nothing from the output folder.
    if (ok) {
        int removed = removeUnwritten(out, ".generated");
        if (removed) std::printf("resgen: removed %d files no longer generated\n", removed);
    }
    shutdownFonts();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("resgen: %d sheets (%d frames), %d pictures, sounds and static data in %.1f s\n", sheetCount,
                frameCount.load(), pictureCount, secs);
    if (!ok) std::fprintf(stderr, "resgen: some files could not be written\n");
    return ok ? 0 : 1;
}
