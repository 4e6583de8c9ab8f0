/*
 * Writes generated files while keeping a record of every path this process has asked for, so that
 * leftovers of earlier runs can be deleted afterwards. The record is shared by all threads and
 * guarded by a mutex. removeUnwritten() compares the folder with it, and so must run after the
 * last write.
 */
#include "Files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace resgen {

namespace {
std::mutex writtenMutex;
std::set<std::string> written;

// Paths are stored in canonical form because the folder scan looks them up in the same form;
// "out/../out/a.png" and "out/a.png" count as one file.
void remember(const std::string& path)
{
    std::lock_guard<std::mutex> lock(writtenMutex);
    written.insert(std::filesystem::weakly_canonical(path).string());
}
} // namespace

bool readFile(const std::string& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Recorded before the comparison, so a file left alone as unchanged still counts as wanted.
    remember(path);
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
    // The bytes go to a temporary name first and the stream is closed by the end of its block, so
    // the target is replaced in one step rather than rewritten in place.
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

namespace resgen {

int removeUnwritten(const std::string& dir, const std::string& keep)
{
    std::error_code ec;
    std::vector<std::filesystem::path> stale;
    // Only in a folder an earlier run stamped, and only our kinds of file: a mistyped --out never loses work.
    if (!std::filesystem::exists(std::filesystem::path(dir) / keep)) return 0;
    static const std::set<std::string> ours = {".png", ".jpg", ".plist", ".mp3", ".ttf"};
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string p = std::filesystem::weakly_canonical(it->path()).string();
        if (!ours.count(it->path().extension().string())) continue;
        std::lock_guard<std::mutex> lock(writtenMutex);
        if (!written.count(p)) stale.push_back(it->path());
    }
    // Deletion waits until the scan is over, so the iterator does not walk a folder that is
    // changing under it.
    for (const auto& p : stale) std::filesystem::remove(p, ec);
    return static_cast<int>(stale.size());
}

} // namespace resgen
