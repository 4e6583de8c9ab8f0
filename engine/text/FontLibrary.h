#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace engine {

// Owns the FreeType library and every opened face for the life of the process. Resolves a label's font name
// to a file: through the resource search for file names, and to a free system font for "Helvetica" and
// "Arial". Also keeps the fallback faces used for glyphs the primary font lacks (Thai, symbols).
// Main-thread use; a mutex guards the tables anyway.
class FontLibrary {
public:
    static FontLibrary* getInstance();

    // Full path of the font for a label font name; "" (logged) when nothing usable exists.
    std::string resolveFontPath(const std::string& fontName);
    // Opened face for a full path (cached); null (logged once) when the file is no usable font.
    FT_Face faceForPath(const std::string& fullPath);
    // Faces tried in order when the primary has no glyph for a character.
    const std::vector<FT_Face>& fallbackFaces();

    // Path of the system sans-serif font standing in for "Helvetica"/"Arial"; "" when none is installed.
    static std::string systemSansPath();

private:
    FontLibrary();
    ~FontLibrary();

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::string, FT_Face> faces_;
    std::vector<std::string> failed_;
    std::vector<FT_Face> fallbacks_;
    bool fallbacksLoaded_ = false;
};

} // namespace engine
