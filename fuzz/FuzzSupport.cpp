/*
 * Gives the fuzz targets a common process setup and a way to end an input. setUpEngine has to run
 * first: the other file helpers build their paths on the folder name it stores in g_folder.
 */
#include "FuzzSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fuzz {

namespace {
std::string g_folder;
}

void setUpEngine()
{
    // Targets call this for every input; a filled folder name means the work is done.
    if (!g_folder.empty()) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "zx-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    // The closing slash lets callers append a bare file name.
    g_folder = std::string(buffer.data()) + "/";
    // Gone when the run ends normally; a crashing run leaves it for a look.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    engine::FileUtils::getInstance()->setWritablePath(g_folder);
    engine::setLogSink([](const std::string&) {});
    // Addresses in fuzzed answers name any host: every request goes to a loopback port nobody serves.
    setenv("http_proxy", "http://127.0.0.1:9", 1);
    setenv("https_proxy", "http://127.0.0.1:9", 1);
    setenv("HTTPS_PROXY", "http://127.0.0.1:9", 1);
    setenv("ALL_PROXY", "http://127.0.0.1:9", 1);
    // These variables list hosts that bypass the proxy, so an inherited value would let requests
    // out.
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
}

const std::string& writableFolder() { return g_folder; }

std::string writeFile(const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = g_folder + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

void endFrame()
{
    engine::MainThreadQueue::instance().drain();
    engine::AutoreleasePool::instance().drain();
}

void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    // abort skips the atexit handler, which is why the folder survives a failed check.
    std::abort();
}

} // namespace fuzz
