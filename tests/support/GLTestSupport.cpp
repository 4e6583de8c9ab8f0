/*
 * Gives rendering tests an off-screen GL context, small PNG pictures, a temporary resource folder
 * and a colour comparison. makeGL() gathers the log lines written while the context is created,
 * and glFailureReason() returns them when a test has to skip. The picture helpers all end in
 * encodePNG(), whose bytes can be used from memory or stored with writeFile(). ResourceFolder
 * resets the shared FileUtils at both ends of its life, so two of them should not overlap.
 */
#include "support/GLTestSupport.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zxtest {

namespace {
// Log text of the latest makeGL() call, joined without separators.
std::string g_reason;
}

std::unique_ptr<engine::HeadlessGLContext> makeGL(int width, int height)
{
    // Cleared first, so the reason never includes lines from an earlier attempt.
    g_reason.clear();
    engine::setLogSink([](const std::string& line) {
        g_reason += line;
        std::fprintf(stderr, "%s\n", line.c_str());
    });
    auto context = engine::HeadlessGLContext::create(width, height);
    // Capture ends here, so what is logged while the context is in use does not end up in the
    // reason.
    engine::setLogSink(nullptr);
    return context;
}

std::string glFailureReason() { return g_reason.empty() ? "unknown" : g_reason; }

std::vector<unsigned char> encodePNG(const std::vector<unsigned char>& rgba, int width, int height)
{
    std::vector<unsigned char> out;
    // The encoder hands its output to the callback, which appends it to out. The last argument is
    // the row stride in bytes: four per pixel, with no padding between rows.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<unsigned char>*>(context);
            auto* p = static_cast<unsigned char*>(data);
            bytes->insert(bytes->end(), p, p + size);
        },
        &out, width, height, 4, rgba.data(), width * 4);
    return out;
}

std::vector<unsigned char> quadrantsPNG(int width, int height, engine::Color4B tl, engine::Color4B tr,
                                        engine::Color4B bl, engine::Color4B br)
{
    std::vector<unsigned char> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer halves give the extra row or column of an odd size to the bottom or right:
            // at width 5, columns 0 and 1 are left and 2 to 4 are right.
            bool top = y < height / 2;
            bool left = x < width / 2;
            engine::Color4B c = top ? (left ? tl : tr) : (left ? bl : br);
            // Four bytes per pixel, rows from the top: at width 4, pixel (1, 2) starts at byte (2
            // * 4 + 1) * 4 = 36.
            unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return encodePNG(rgba, width, height);
}

std::vector<unsigned char> solidPNG(int width, int height, engine::Color4B color)
{
    return quadrantsPNG(width, height, color, color, color, color);
}

void writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

ResourceFolder::ResourceFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "engine-render-XXXXXX").string();
    // mkdtemp() rewrites its argument, so it gets a mutable copy ending in a NUL.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path_ = buffer.data();
    // The reset comes before the new path is set, so that it cannot undo it.
    engine::FileUtils::getInstance()->resetForTests();
    engine::FileUtils::getInstance()->setSearchPaths({path_});
}

ResourceFolder::~ResourceFolder()
{
    engine::FileUtils::getInstance()->resetForTests();
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

::testing::AssertionResult colorNear(const engine::Color4B& a, const engine::Color4B& e, int tolerance)
{
    // The limit is inclusive: with tolerance 3, 100 matches 103 but not 104.
    auto near = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    if (near(a.r, e.r) && near(a.g, e.g) && near(a.b, e.b) && near(a.a, e.a)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(a.r) << "," << int(a.g) << "," << int(a.b) << ","
                                         << int(a.a) << "), want (" << int(e.r) << "," << int(e.g) << ","
                                         << int(e.b) << "," << int(e.a) << ")";
}

} // namespace zxtest
