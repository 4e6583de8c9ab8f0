// The phone's font lookup: Android lists its system fonts in fonts.xml, a family at a time, in the order the
// system falls back through them. No fontconfig there.
#include "engine/text/SystemFonts.h"

#include "engine/base/Log.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

std::string trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

class FontListFonts : public SystemFonts {
public:
    FontListFonts(const std::string& fontsXml, const std::string& fontFolder)
    {
        pugi::xml_document document;
        const pugi::xml_parse_result parsed = document.load_file(fontsXml.c_str());
        if (!parsed) {
            log("Failed to read the system's font list '%s': %s; only resource fonts can be used.", fontsXml.c_str(),
                parsed.description());
            return;
        }
        std::string folder = fontFolder;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        // Newer lists wrap the families in <familyset>; older ones hold them at the top.
        pugi::xml_node set = document.child("familyset");
        if (!set) set = document;
        for (pugi::xml_node family : set.children("family")) {
            Family entry;
            entry.name = family.attribute("name").as_string();
            for (pugi::xml_node font : family.children("font")) {
                // The file is the element's own text, beside <axis> children on newer lists.
                std::string file;
                for (pugi::xml_node part : font.children()) {
                    if (part.type() == pugi::node_pcdata) file += part.value();
                }
                file = trimmed(file);
                if (file.empty() || file.find('/') != std::string::npos) continue;
                Face face;
                face.path = folder + file;
                face.index = font.attribute("index").as_int(0);
                face.weight = font.attribute("weight").as_int(400);
                face.italic = std::string(font.attribute("style").as_string("normal")) == "italic";
                entry.faces.push_back(face);
            }
            if (!entry.faces.empty()) families_.push_back(std::move(entry));
        }
        if (families_.empty()) log("Failed to find a font in the system's font list '%s'.", fontsXml.c_str());
    }

    Face sans() override
    {
        const Family* chosen = nullptr;
        for (const Family& family : families_) {
            if (family.name == "sans-serif") chosen = &family;
        }
        // Without a family of that name the first family is the system's default.
        if (!chosen && !families_.empty()) chosen = &families_.front();
        if (!chosen) return Face{};
        return nearest(*chosen, 400, false);
    }

    std::vector<Face> fallbacks(char32_t, int weight, bool italic) override
    {
        // The list does not say which characters a font has: every family in fallback order, its face nearest
        // to the weight and slant first, for the caller to look into.
        std::vector<Face> faces;
        for (const Family& family : families_) {
            Face best = nearest(family, weight, italic);
            faces.push_back(best);
            for (const Face& face : family.faces) {
                if (face.path != best.path || face.index != best.index) faces.push_back(face);
            }
        }
        return faces;
    }

private:
    struct Family {
        std::string name;
        std::vector<Face> faces;
    };

    static Face nearest(const Family& family, int weight, bool italic)
    {
        const Face* best = &family.faces.front();
        auto cost = [&](const Face& face) { return std::abs(face.weight - weight) + (face.italic != italic ? 1000 : 0); };
        for (const Face& face : family.faces) {
            if (cost(face) < cost(*best)) best = &face;
        }
        return *best;
    }

    std::vector<Family> families_;
};

} // namespace

std::unique_ptr<SystemFonts> makeFontListFonts(const std::string& fontsXml, const std::string& fontFolder)
{
    return std::make_unique<FontListFonts>(fontsXml, fontFolder);
}

} // namespace engine
