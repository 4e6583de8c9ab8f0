/*
 * Asks fontconfig for the fonts used to draw words and returns their file paths, main face first
 * and Thai face second when it is there. findFace() does one lookup and needs the library
 * initialised, so findFonts() brackets its calls with FcInit() and FcFini(). An empty list means
 * no drawing font, and a list of one means no Thai face.
 */
#include "Fonts.h"

#include <cstdio>

#include <fontconfig/fontconfig.h>

namespace resgen {

namespace {

// The file of the installed face of exactly that family and weight; "" when it is not installed (fontconfig
// would otherwise answer with its nearest other font).
std::string findFace(const char* family, int weight)
{
    std::string path;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitution steps have to come before FcFontMatch(), which expects a completed
    // pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* matched = nullptr;
        int matchedWeight = -1, slant = -1;
        // Family, weight and slant are compared again on the answer, since a match is returned for
        // missing fonts too. A request for Loma answered with another family fails here and leaves
        // path empty.
        bool exact = FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                     FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family)) == 0 &&
                     FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight) == FcResultMatch && matchedWeight == weight &&
                     FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch && slant == FC_SLANT_ROMAN;
        // The file string belongs to the match, so it is copied into path before the match is
        // destroyed.
        if (exact && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

} // namespace

std::vector<std::string> findFonts()
{
    std::vector<std::string> fonts;
    if (!FcInit()) {
        std::fprintf(stderr, "Failed to initialise 'fontconfig': no font configuration.\n");
        return fonts;
    }
    std::string main = findFace("DejaVu Sans", FC_WEIGHT_BOLD);
    if (main.empty()) {
        std::fprintf(stderr, "Failed to find font 'DejaVu Sans Bold': not installed (package fonts-dejavu-core).\n");
        // From here on each return has to close what FcInit() opened.
        FcFini();
        return fonts;
    }
    fonts.push_back(main);
    std::string thai = findFace("Loma", FC_WEIGHT_BOLD);
    if (thai.empty()) {
        std::fprintf(stderr, "resgen: Loma Bold not installed (package fonts-tlwg-loma-ttf): Thai words on pictures will be missing\n");
    } else {
        fonts.push_back(thai);
    }
    FcFini();
    return fonts;
}

} // namespace resgen
