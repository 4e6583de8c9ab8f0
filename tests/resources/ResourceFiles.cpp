/*
 * Finds and reads files of the resource tree for the resource tests. locate turns a resolution, a
 * language and a name into a path, or an empty string when no folder has the file; the readers
 * take that path, so callers check it or what the reader gives back.
 */
#include "ResourceFiles.h"

#include <filesystem>
#include <fstream>

#include "engine/io/PropertyList.h"

namespace restest {

const char* const kLanguages[4] = {"en", "bh", "th", "ml"};
const char* const kResolutions[2] = {"2048", "1024"};

std::string locate(const std::string& res, const std::string& lang, const std::string& name)
{
    const std::string root = ZX_RESOURCE_DIR;
    for (const std::string& dir : {root + "/" + res + "/" + lang, root + "/" + res, root}) {
        std::string p = dir + "/" + name;
        if (std::filesystem::is_regular_file(p)) return p;
    }
    return "";
}

bool readBytes(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool pngSize(const std::string& path, int& w, int& h)
{
    std::vector<unsigned char> b;
    // 24 bytes reach the end of the size fields: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then width at 16 and height at 20, high byte first.
    if (!readBytes(path, b) || b.size() < 24) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return true;
}

engine::ValueDict readPlist(const std::string& path)
{
    engine::ValueDict d;
    engine::PropertyList::readFile(path, d);
    return d;
}

} // namespace restest
