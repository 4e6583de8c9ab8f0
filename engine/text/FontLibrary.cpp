#include "engine/text/FontLibrary.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <sys/stat.h>

namespace engine {

namespace {

bool fileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Debian's font packages install to fixed places; ZX_FONT_DIR lets a port point elsewhere.
std::vector<std::string> fontFolders()
{
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("ZX_FONT_DIR")) folders.push_back(std::string(dir) + "/");
    folders.push_back("/usr/share/fonts/truetype/dejavu/");
    folders.push_back("/usr/share/fonts/truetype/tlwg/");
    folders.push_back("/usr/share/fonts/truetype/");
    folders.push_back("/usr/local/share/fonts/");
    return folders;
}

std::string findSystemFont(const std::vector<std::string>& fileNames)
{
    for (const std::string& folder : fontFolders()) {
        for (const std::string& name : fileNames) {
            if (fileExists(folder + name)) return folder + name;
        }
    }
    return "";
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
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
    for (auto& entry : faces_) FT_Done_Face(entry.second);
    if (library_) FT_Done_FreeType(library_);
}

std::string FontLibrary::systemSansPath()
{
    return findSystemFont({"DejaVuSans.ttf", "dejavu/DejaVuSans.ttf"});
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

FT_Face FontLibrary::faceForPath(const std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!library_ || fullPath.empty()) return nullptr;
    auto it = faces_.find(fullPath);
    if (it != faces_.end()) return it->second;
    if (std::find(failed_.begin(), failed_.end(), fullPath) != failed_.end()) return nullptr;

    FT_Face face = nullptr;
    if (FT_New_Face(library_, fullPath.c_str(), 0, &face) != 0 || !face || !FT_IS_SCALABLE(face)) {
        if (face) FT_Done_Face(face);
        failed_.push_back(fullPath);
        log("Failed to open font '%s': not a scalable font file.", fullPath.c_str());
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    faces_[fullPath] = face;
    return face;
}

const std::vector<FT_Face>& FontLibrary::fallbackFaces()
{
    if (!fallbacksLoaded_) {
        fallbacksLoaded_ = true;
        const std::vector<std::vector<std::string>> families = {
            {"DejaVuSans.ttf"},
            {"Loma.ttf", "Garuda.ttf", "Sawasdee.ttf", "Norasi.ttf", "Waree.ttf"},
        };
        for (const auto& family : families) {
            std::string path = findSystemFont(family);
            if (path.empty()) continue;
            if (FT_Face face = faceForPath(path)) fallbacks_.push_back(face);
        }
    }
    return fallbacks_;
}

} // namespace engine
