#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fcfreetype.h>
#include <hb.h>

#include <algorithm>

namespace engine {

namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// fontconfig's configuration, loaded on first use and released at exit.
struct Fontconfig {
    Fontconfig() : ready(FcInit() == FcTrue)
    {
        if (!ready) log("Failed to initialise 'fontconfig': no font configuration; only resource fonts can be used.");
    }
    ~Fontconfig()
    {
        if (ready) FcFini();
    }
    bool ready;
};

bool fontconfigReady()
{
    static Fontconfig fontconfig;
    return fontconfig.ready;
}

int patternInt(FcPattern* pattern, const char* object, int otherwise)
{
    int value = 0;
    return FcPatternGetInteger(pattern, object, 0, &value) == FcResultMatch ? value : otherwise;
}

std::string patternFile(FcPattern* pattern)
{
    FcChar8* file = nullptr;
    return FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file ? reinterpret_cast<char*>(file) : "";
}

// A scalable sans-serif pattern of the weight and slant, configured as fontconfig would for a lookup.
FcPattern* sansPattern(int weight, int slant, const FcCharSet* charset)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pattern) return nullptr;
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (charset) FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

} // namespace

FontLibrary* FontLibrary::getInstance()
{
    static FontLibrary instance;
    return &instance;
}

FontLibrary::FontLibrary()
{
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        log("Failed to initialise 'FreeType': FT_Init_FreeType returned an error.");
    }
}

FontLibrary::~FontLibrary()
{
    for (auto& font : fonts_) {
        hb_face_destroy(font->shaping);
        FT_Done_Face(font->face);
    }
    if (library_) FT_Done_FreeType(library_);
}

std::string FontLibrary::systemSansPath()
{
    static const std::string path = [] {
        std::string found;
        if (!fontconfigReady()) return found;
        FcPattern* pattern = sansPattern(FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, nullptr);
        FcResult result = FcResultNoMatch;
        FcPattern* match = pattern ? FcFontMatch(nullptr, pattern, &result) : nullptr;
        FcBool scalable = FcFalse;
        if (match && FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
            found = patternFile(match);
        }
        if (match) FcPatternDestroy(match);
        if (pattern) FcPatternDestroy(pattern);
        return found;
    }();
    return path;
}

std::string FontLibrary::resolveFontPath(const std::string& fontName)
{
    std::string key = lower(fontName);
    if (key == "helvetica" || key == "arial" || key.empty()) {
        std::string path = systemSansPath();
        if (path.empty()) log("Failed to find font '%s': no system sans-serif font is installed.", fontName.c_str());
        return path;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
    if (!path.empty()) return path;
    // A missing resource font still gives readable text rather than an empty label.
    path = systemSansPath();
    log("Failed to find font '%s': not in the resource search paths, using '%s'.", fontName.c_str(), path.c_str());
    return path;
}

FontLibrary::Font* FontLibrary::openLocked(const std::string& path, int index)
{
    if (!library_ || path.empty()) return nullptr;
    const std::string key = index == 0 ? path : path + "#" + std::to_string(index);
    auto it = byFile_.find(key);
    if (it != byFile_.end()) return it->second;
    if (std::find(failed_.begin(), failed_.end(), key) != failed_.end()) return nullptr;

    // A file of this machine is mapped by FreeType (a system font can be large); a resource inside an archive
    // is read whole through the resource seam and kept with the face.
    auto font = std::make_unique<Font>();
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    bool opened = false;
    if (FileUtils::getInstance()->isPlainFile(path)) {
        opened = FT_New_Face(library_, path.c_str(), index, &face) == 0 && face && FT_IS_SCALABLE(face) &&
                 (blob = hb_blob_create_from_file_or_fail(path.c_str()));
    } else {
        font->bytes = FileUtils::getInstance()->getDataFromFile(path);
        opened = !font->bytes.empty() &&
                 FT_New_Memory_Face(library_, font->bytes.data(), FT_Long(font->bytes.size()), index, &face) == 0 &&
                 face && FT_IS_SCALABLE(face) &&
                 (blob = hb_blob_create_or_fail(reinterpret_cast<const char*>(font->bytes.data()),
                                                unsigned(font->bytes.size()), HB_MEMORY_MODE_READONLY, nullptr,
                                                nullptr));
    }
    if (!opened) {
        if (face) FT_Done_Face(face);
        failed_.push_back(key);
        log("Failed to open font '%s': not a scalable font file.", path.c_str());
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->face = face;
    font->shaping = hb_face_create(blob, unsigned(index));
    hb_blob_destroy(blob);
    font->path = path;
    if (FcPattern* query = FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path.c_str()), unsigned(index), nullptr)) {
        font->weight = patternInt(query, FC_WEIGHT, -1);
        font->slant = patternInt(query, FC_SLANT, FC_SLANT_ROMAN);
        FcPatternDestroy(query);
    }
    Font* raw = font.get();
    fonts_.push_back(std::move(font));
    byFile_[key] = raw;
    return raw;
}

FontLibrary::Font* FontLibrary::fontLocked(FT_Face face)
{
    for (auto& font : fonts_) {
        if (font->face == face) return font.get();
    }
    return nullptr;
}

FT_Face FontLibrary::faceForPath(const std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Font* font = openLocked(fullPath, 0);
    return font ? font->face : nullptr;
}

hb_face_t* FontLibrary::shapingFace(FT_Face face)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Font* font = fontLocked(face);
    return font ? font->shaping : nullptr;
}

std::string FontLibrary::pathOf(FT_Face face)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Font* font = fontLocked(face);
    return font ? font->path : "";
}

FT_Face FontLibrary::fallbackFor(FT_Face primary, char32_t codePoint)
{
    std::lock_guard<std::mutex> lock(mutex_);
    Font* font = fontLocked(primary);
    const int weight = font && font->weight >= 0 ? font->weight : FC_WEIGHT_REGULAR;
    const int slant = font ? font->slant : FC_SLANT_ROMAN;
    return findFallbackLocked(weight, slant, codePoint);
}

FT_Face FontLibrary::findFallbackLocked(int weight, int slant, char32_t codePoint)
{
    FallbackChain& chain = fallbacks_[{weight, slant}];
    // A face already in use first: the rest of a word stays in the face its first letter came from.
    for (FT_Face face : chain.faces) {
        if (FT_Get_Char_Index(face, FT_ULong(codePoint)) != 0) return face;
    }
    if (std::find(chain.missing.begin(), chain.missing.end(), codePoint) != chain.missing.end()) return nullptr;
    if (!fontconfigReady()) return nullptr;

    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, FcChar32(codePoint));
    FcPattern* pattern = sansPattern(weight, slant, charset);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = pattern ? FcFontSort(nullptr, pattern, FcFalse, nullptr, &result) : nullptr;
    // fontconfig ranks the family above the weight; of the fonts that have the character, take the best
    // ranked one of the asked weight, else the best ranked one.
    FcPattern* best = nullptr;
    FcPattern* sameWeight = nullptr;
    for (int i = 0; sorted && i < sorted->nfont && !sameWeight; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcCharSet* has = nullptr;
        FcBool scalable = FcFalse;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, FcChar32(codePoint)))
            continue;
        if (FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
        if (!best) best = candidate;
        if (patternInt(candidate, FC_WEIGHT, -1) == weight && patternInt(candidate, FC_SLANT, FC_SLANT_ROMAN) == slant)
            sameWeight = candidate;
    }
    FcPattern* chosen = sameWeight ? sameWeight : best;
    Font* opened = chosen ? openLocked(patternFile(chosen), patternInt(chosen, FC_INDEX, 0)) : nullptr;
    if (sorted) FcFontSetDestroy(sorted);
    if (pattern) FcPatternDestroy(pattern);
    FcCharSetDestroy(charset);

    if (!opened || FT_Get_Char_Index(opened->face, FT_ULong(codePoint)) == 0) {
        chain.missing.push_back(codePoint);
        return nullptr;
    }
    if (std::find(chain.faces.begin(), chain.faces.end(), opened->face) == chain.faces.end()) chain.faces.push_back(opened->face);
    return opened->face;
}

} // namespace engine
