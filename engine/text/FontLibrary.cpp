/*
 * Turns font names and missing characters into opened FreeType faces, each paired with a HarfBuzz
 * face over the same file. Public calls that touch the tables take the mutex, then work through
 * the Locked helpers, which expect it to be held already. Faces are made in openLocked alone; it
 * files successes in byFile_ and failures in failed_, so a bad file is not tried again. The
 * fallback search asks the system lookup for candidates, opens them the same way and remembers the
 * outcome per weight and slant.
 */
#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/text/SystemFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

std::string lower(std::string s)
{
    // The lambda takes unsigned char because tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Near enough to count as the asked weight: regular and medium, semibold and bold, stay apart.
bool sameStyle(int weight, bool italic, int wantedWeight, bool wantedItalic)
{
    // 400 against 500 differs by 100 and matches; 400 against 700 differs by 300 and does not. A
    // different slant rules a face out at any weight.
    return std::abs(weight - wantedWeight) < 150 && italic == wantedItalic;
}

} // namespace

FontLibrary* FontLibrary::getInstance()
{
    // Built on the first call and destroyed at exit, which also ends the life of every face handed
    // out.
    static FontLibrary instance;
    return &instance;
}

FontLibrary::FontLibrary()
{
    // With library_ null, openLocked returns null for every path and the destructor has no library
    // to close.
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        log("Failed to initialise 'FreeType': FT_Init_FreeType returned an error.");
    }
}

FontLibrary::~FontLibrary()
{
    // The order matters: both faces of a font go before its bytes, which they may still read, and
    // the library goes last because closing it would free the faces that remain.
    for (auto& font : fonts_) {
        hb_face_destroy(font->shaping);
        FT_Done_Face(font->face);
    }
    if (library_) FT_Done_FreeType(library_);
}

SystemFonts& FontLibrary::systemLocked()
{
    // Made on first need, so a lookup set through setSystemFonts before then keeps the default one
    // from being built.
    if (!system_) system_ = makeSystemFonts();
    return *system_;
}

std::string FontLibrary::sansPathLocked()
{
    // A separate flag, because an empty path is a valid answer: a system without a sans-serif font
    // is asked only once.
    if (!sansKnown_) {
        sansPath_ = systemLocked().sans().path;
        sansKnown_ = true;
    }
    return sansPath_;
}

std::string FontLibrary::systemSansPath()
{
    FontLibrary* fonts = getInstance();
    // The mutex is not recursive, so code that already holds it must call sansPathLocked instead.
    std::lock_guard<std::mutex> lock(fonts->mutex_);
    return fonts->sansPathLocked();
}

void FontLibrary::setSystemFonts(std::unique_ptr<SystemFonts> fonts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    system_ = std::move(fonts);
    // The sans path and the fallback chains are answers of the old lookup, so they are forgotten.
    // The tables keyed by file stay valid.
    sansKnown_ = false;
    fallbacks_.clear();
}

std::string FontLibrary::resolveFontPath(const std::string& fontName)
{
    // The lowered copy serves only the comparison; the file search below gets the name as it was
    // written.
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
    // Face 0 is keyed by the bare path, face 2 of "a.ttc" by "a.ttc#2", so the faces of one
    // collection are cached apart.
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
        // Each step runs only if the one before succeeded. The blob comes last, so a failure
        // leaves at most a face to close, for example that of a bitmap-only font.
        opened = FT_New_Face(library_, path.c_str(), index, &face) == 0 && face && FT_IS_SCALABLE(face) &&
                 (blob = hb_blob_create_from_file_or_fail(path.c_str()));
    } else {
        // Neither library copies these bytes, so the vector must stay unchanged while the face is
        // open.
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
    // Lookups pass Unicode code points to FT_Get_Char_Index, which reads whichever character map
    // is selected.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    font->face = face;
    font->shaping = hb_face_create(blob, unsigned(index));
    // The HarfBuzz face holds its own reference to the blob, so the local one is dropped.
    hb_blob_destroy(blob);
    font->path = path;
    // The weight and slant the font itself declares, whatever lookup found it.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. Without a usable weight there, the
    // bold flag decides between 700 and 400.
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000) {
        font->weight = os2->usWeightClass;
    } else {
        font->weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    }
    font->italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    // Stays valid as fonts_ grows, since the vector moves only the owning pointers and not the
    // Font objects.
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
    // A primary face that was not opened here is treated as regular and upright.
    return findFallbackLocked(font ? font->weight : 400, font && font->italic, codePoint);
}

FT_Face FontLibrary::findFallbackLocked(int weight, bool italic, char32_t codePoint)
{
    // The first request for a style creates its empty chain. Map references are stable, so this
    // one survives the calls below.
    FallbackChain& chain = fallbacks_[{weight, italic}];
    // A face already in use first: the rest of a word stays in the face its first letter came from.
    for (FT_Face face : chain.faces) {
        if (FT_Get_Char_Index(face, FT_ULong(codePoint)) != 0) return face;
    }
    // Characters already known to be missing skip the system lookup, which would otherwise run
    // each time they are asked for.
    if (std::find(chain.missing.begin(), chain.missing.end(), codePoint) != chain.missing.end()) return nullptr;

    const std::vector<SystemFonts::Face> candidates = systemLocked().fallbacks(codePoint, weight, italic);
    Font* opened = nullptr;
    // Faces the lookup knows to have the character: the best ranked one of the asked weight and slant, else
    // the best ranked one.
    const SystemFonts::Face* chosen = nullptr;
    for (const SystemFonts::Face& candidate : candidates) {
        if (!candidate.covers) continue;
        if (!chosen) chosen = &candidate;
        // Asked for 700 upright with covering candidates 400 and then 700, the loop takes 400
        // first and replaces it with 700. A negative weight means unknown: it never matches here
        // but can still be the first choice.
        if (candidate.weight >= 0 && sameStyle(candidate.weight, candidate.italic, weight, italic)) {
            chosen = &candidate;
            break;
        }
    }
    if (chosen) {
        opened = openLocked(chosen->path, chosen->index);
    } else {
        // Faces it knows nothing about, in its fallback order (its nearest weight first): looked into one by one.
        for (const SystemFonts::Face& candidate : candidates) {
            Font* font = openLocked(candidate.path, candidate.index);
            if (font && FT_Get_Char_Index(font->face, FT_ULong(codePoint)) != 0) {
                opened = font;
                break;
            }
        }
    }

    // The opened font has the last word, whatever the lookup claimed; glyph index 0 means it lacks
    // the character.
    if (!opened || FT_Get_Char_Index(opened->face, FT_ULong(codePoint)) == 0) {
        chain.missing.push_back(codePoint);
        return nullptr;
    }
    if (std::find(chain.faces.begin(), chain.faces.end(), opened->face) == chain.faces.end()) chain.faces.push_back(opened->face);
    return opened->face;
}

} // namespace engine
