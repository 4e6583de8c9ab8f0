#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
typedef struct hb_face_t hb_face_t;

namespace engine {

class SystemFonts;

// Owns the FreeType library and every opened face for the life of the process. Resolves a label's font name
// to a file: through the resource search for file names, and to the system's sans-serif font (asked of the
// system's font lookup: fontconfig on the desktop, the font list on the phone) for "Helvetica" and "Arial".
// For characters a label's font lacks it finds a system font through the same lookup, of the same weight and
// slant where one exists, and keeps using it for every character it has, so a Thai word never mixes faces.
// Main-thread use; a mutex guards the tables anyway.
class FontLibrary {
public:
    static FontLibrary* getInstance();

    // Full path of the font for a label font name; "" (logged) when nothing usable exists.
    std::string resolveFontPath(const std::string& fontName);
    // Opened face for a full path (cached); null (logged once) when the file is no usable font.
    FT_Face faceForPath(const std::string& fullPath);
    // The HarfBuzz face of an opened face (the same file), for shaping; null for a face not opened here.
    hb_face_t* shapingFace(FT_Face face);
    // File of an opened face; "" for a face not opened here.
    std::string pathOf(FT_Face face);
    // A face that has the character, for text set in `primary`, which lacks it; null when no installed font
    // has it.
    FT_Face fallbackFor(FT_Face primary, char32_t codePoint);

    // Path of the system sans-serif font standing in for "Helvetica"/"Arial"; "" when none is installed.
    static std::string systemSansPath();
    // Replaces the system's font lookup (the build's own by default); faces opened already stay open.
    void setSystemFonts(std::unique_ptr<SystemFonts> fonts);

private:
    struct Font {
        FT_Face face = nullptr;
        hb_face_t* shaping = nullptr;
        std::string path;
        std::vector<unsigned char> bytes;  // a font read from an archive: FreeType and HarfBuzz read it in place
        int weight = 400;  // OpenType's scale, from the font's own tables
        bool italic = false;
    };
    // Fallbacks of one weight and slant, in the order they were found, and the characters none has.
    struct FallbackChain {
        std::vector<FT_Face> faces;
        std::vector<char32_t> missing;
    };

    FontLibrary();
    ~FontLibrary();
    Font* openLocked(const std::string& path, int index);
    Font* fontLocked(FT_Face face);
    FT_Face findFallbackLocked(int weight, bool italic, char32_t codePoint);
    SystemFonts& systemLocked();
    std::string sansPathLocked();

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::unique_ptr<SystemFonts> system_;
    bool sansKnown_ = false;
    std::string sansPath_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::map<std::string, Font*> byFile_;
    std::vector<std::string> failed_;
    std::map<std::pair<int, bool>, FallbackChain> fallbacks_;
};

} // namespace engine
