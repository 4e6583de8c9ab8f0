#include "Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace resgen {

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> old;
    if (readFile(path, old) && old == bytes) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "Failed to write '%s': cannot open.\n", path.c_str());
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::fprintf(stderr, "Failed to write '%s': %s.\n", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool writeFileIfChanged(const std::string& path, const std::string& text)
{
    return writeFileIfChanged(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace resgen
