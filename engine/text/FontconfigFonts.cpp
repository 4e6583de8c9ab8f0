// The desktop's font lookup (ZX_FONT_LOOKUP=fontconfig): fontconfig's configuration of the installed fonts.
#include "engine/text/SystemFonts.h"

#include "engine/base/Log.h"

#include <fontconfig/fontconfig.h>

namespace engine {

namespace {

// fontconfig's configuration, loaded on first use and released at exit.
struct Fontconfig {
    Fontconfig() : ready(FcInit() == FcTrue)
    {
        if (!ready) log("Failed to initialise 'fontconfig': no font configuration; only resource fonts can be used.");
    }
    ~Fontconfig()
    {
        // FcFini is paired with a successful FcInit only.
        if (ready) FcFini();
    }
    bool ready;
};

bool fontconfigReady()
{
    // One shared instance, so a failed start is logged once and not tried again.
    static Fontconfig fontconfig;
    return fontconfig.ready;
}

int patternInt(FcPattern* pattern, const char* object, int otherwise)
{
    int value = 0;
    // The fallback value is used when the property is absent or is not stored as an integer.
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : otherwise;
}

std::string patternFile(FcPattern* pattern)
{
    FcChar8* file = nullptr;
    // The string belongs to the pattern, so it is copied out before the caller destroys the
    // pattern.
    return FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file ? reinterpret_cast<char*>(file) : "";
}

bool scalable(FcPattern* pattern)
{
    FcBool value = FcFalse;
    // A font that does not state the property counts as not scalable.
    return FcPatternGetBool(pattern, FC_SCALABLE, 0, &value) == FcResultMatch && value;
}

SystemFonts::Face faceOf(FcPattern* pattern, bool covers)
{
    SystemFonts::Face face;
    face.path = patternFile(pattern);
    face.index = patternInt(pattern, FC_INDEX, 0);
    const int weight = patternInt(pattern, FC_WEIGHT, -1);
    // fontconfig has its own weight scale, where 80 is regular and 200 bold; these become 400 and
    // 700. An absent weight stays -1, for unknown.
    face.weight = weight < 0 ? -1 : FcWeightToOpenType(weight);
    // Oblique counts as italic too.
    face.italic = patternInt(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    face.covers = covers;
    return face;
}

// A scalable sans-serif pattern of the weight and slant, configured as fontconfig would for a lookup.
FcPattern* sansPattern(int weight, bool italic, const FcCharSet* charset)
{
    // The caller owns the returned pattern and must destroy it.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) return nullptr;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // The pattern takes its own reference, so the caller still destroys its set.
    if (charset) FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    // Runs after the properties are added, so that configuration rules can react to them; the
    // default substitution then fills in what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

class FontconfigFonts : public SystemFonts {
public:
    Face sans() override
    {
        Face found;
        if (!fontconfigReady()) return found;
        FcPattern* pattern = sansPattern(400, false, nullptr);
        FcResult result = FcResultNoMatch;
        FcPattern* match = pattern ? FcFontMatch(nullptr, pattern, &result) : nullptr;
        // A match is only the nearest font and may ignore the scalable request, so it is checked.
        // No character was asked about, hence covers is false.
        if (match && scalable(match)) found = faceOf(match, false);
        if (match) FcPatternDestroy(match);
        if (pattern) FcPatternDestroy(pattern);
        return found;
    }

    std::vector<Face> fallbacks(char32_t codePoint, int weight, bool italic) override
    {
        std::vector<Face> faces;
        if (!fontconfigReady()) return faces;
        FcCharSet* charset = FcCharSetCreate();
        FcCharSetAddChar(charset, FcChar32(codePoint));
        FcPattern* pattern = sansPattern(weight, italic, charset);
        FcResult result = FcResultNoMatch;
        // FcFalse turns trimming off: fonts that add no new characters stay in the list, which
        // leaves the caller other weights of a family to choose from.
        FcFontSet* sorted = pattern ? FcFontSort(nullptr, pattern, FcFalse, nullptr, &result) : nullptr;
        // In fontconfig's ranking (family above weight), the scalable fonts that have the character.
        for (int i = 0; sorted && i < sorted->nfont; ++i) {
            FcPattern* candidate = sorted->fonts[i];
            FcCharSet* has = nullptr;
            // Sorting ranks fonts by closeness but does not filter them, so each one is tested for
            // the character. The character set is borrowed from the candidate and not released
            // here.
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, FcChar32(codePoint)) || !scalable(candidate))
                continue;
            faces.push_back(faceOf(candidate, true));
        }
        // The set owns its candidates, and faceOf has already copied what is needed from them.
        if (sorted) FcFontSetDestroy(sorted);
        if (pattern) FcPatternDestroy(pattern);
        FcCharSetDestroy(charset);
        return faces;
    }
};

} // namespace

std::unique_ptr<SystemFonts> makeSystemFonts()
{
    return std::make_unique<FontconfigFonts>();
}

} // namespace engine
