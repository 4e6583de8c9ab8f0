/*
 * Builds a folder tree laid out like a phone's font setup from the fonts fontconfig finds on this
 * machine. makeFontListRoot() asks installed() for four files, differing in weight and in whether
 * a Thai letter is needed, links each into the font folder and then writes the XML list that names
 * the links. The four look-ups finish before anything is written to disk. A failure returns false
 * with the reason in why, and may leave folders and earlier links behind.
 */
#include "support/FontListFixture.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <fstream>

namespace zxtest {

namespace {

// The installed scalable, upright file of that weight (fontconfig's scale) for the pattern, with the
// character if given; "" when there is none.
std::string installed(const char* name, int weight, FcChar32 character)
{
    // The pattern, the charset and the sorted set are owned here and released at the end; the
    // fonts and strings read out of the set are borrowed from it.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* charset = nullptr;
    if (character) {
        charset = FcCharSetCreate();
        FcCharSetAddChar(charset, character);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    }
    // Both substitutions must come before FcFontSort(), which expects a pattern already completed
    // by the configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::string file;
    // Sorting ranks by closeness and does not drop a mismatch, so candidates are checked against
    // the request: asking for bold (200) skips a regular face (80) even if it ranks first. The
    // loop ends at the first file that passes.
    for (int i = 0; sorted && i < sorted->nfont && file.empty(); ++i) {
        FcPattern* font = sorted->fonts[i];
        int fontWeight = -1, slant = -1, index = -1;
        FcChar8* path = nullptr;
        FcCharSet* has = nullptr;
        if (FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight) != FcResultMatch || fontWeight != weight) continue;
        if (FcPatternGetInteger(font, FC_SLANT, 0, &slant) != FcResultMatch || slant != FC_SLANT_ROMAN) continue;
        // A link stands for a whole file and the list gives no face index, so only the first face
        // of a collection will do.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch || index != 0) continue;
        if (character && (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch ||
                          !FcCharSetHasChar(has, character)))
            continue;
        // Copied into the string because path points into the set destroyed below.
        if (FcPatternGetString(font, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<char*>(path);
    }
    if (sorted) FcFontSetDestroy(sorted);
    if (charset) FcCharSetDestroy(charset);
    FcPatternDestroy(pattern);
    return file;
}

} // namespace

bool makeFontListRoot(const std::string& root, FontListRoot& out, std::string& why)
{
    namespace fs = std::filesystem;
    if (FcInit() != FcTrue) {
        why = "fontconfig does not start";
        return false;
    }
    // Done with fontconfig when this returns; whoever asks it next starts it again.
    struct Finish {
        ~Finish() { FcFini(); }
    } finish;
    struct Entry {
        const char* name;
        std::string installed;
        std::string* listed;
    };
    constexpr FcChar32 kThaiKoKai = 0x0E01;
    Entry entries[] = {
        {"Sans-Regular.ttf", installed("sans-serif", FC_WEIGHT_REGULAR, 0), &out.sansRegular},
        {"Sans-Bold.ttf", installed("sans-serif", FC_WEIGHT_BOLD, 0), &out.sansBold},
        {"Thai-Regular.ttf", installed("sans-serif", FC_WEIGHT_REGULAR, kThaiKoKai), &out.thaiRegular},
        {"Thai-Bold.ttf", installed("sans-serif", FC_WEIGHT_BOLD, kThaiKoKai), &out.thaiBold},
    };
    out.root = root;
    out.fontFolder = root + "/fonts";
    out.fontsXml = root + "/etc/fonts.xml";
    std::error_code error;
    fs::create_directories(out.fontFolder, error);
    fs::create_directories(root + "/etc", error);
    for (Entry& entry : entries) {
        if (entry.installed.empty()) {
            why = std::string("no installed font for ") + entry.name + " (run scripts/setup.sh)";
            return false;
        }
        *entry.listed = out.fontFolder + "/" + entry.name;
        // An old link has to go first, since create_symlink() fails on a name that exists. The
        // link call overwrites error, so the test below judges the link alone.
        fs::remove(*entry.listed, error);
        fs::create_symlink(entry.installed, *entry.listed, error);
        if (error) {
            why = "cannot link " + *entry.listed + ": " + error.message();
            return false;
        }
    }
    // The temporary stream closes at the end of the statement, so the list is written out before
    // the return.
    std::ofstream(out.fontsXml) << R"(<?xml version="1.0" encoding="utf-8"?>
<familyset version="23">
    <!-- The system's default family first; the others in fallback order. -->
    <family name="sans-serif">
        <font weight="400" style="normal">Sans-Regular.ttf</font>
        <font weight="700" style="normal">Sans-Bold.ttf</font>
    </family>
    <alias name="arial" to="sans-serif" />
    <family lang="und-Thai">
        <font weight="400" style="normal">Thai-Regular.ttf
            <axis tag="wght" stylevalue="400" />
        </font>
        <font weight="700" style="normal">Thai-Bold.ttf</font>
    </family>
</familyset>
)";
    return true;
}

} // namespace zxtest
