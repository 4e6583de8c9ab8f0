#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/HeadlessGLContext.h"

namespace zxtest {

// A real off-screen GL context (EGL surfaceless on Mesa). Tests that probe pixels skip, saying why, only when
// EGL truly cannot give one.
std::unique_ptr<engine::HeadlessGLContext> makeGL(int width, int height);

#define ZX_REQUIRE_GL(var, w, h)                                                             \
    auto var = ::zxtest::makeGL(w, h);                                                       \
    if (!var) GTEST_SKIP() << "no EGL context: " << ::zxtest::glFailureReason();

std::string glFailureReason();

// An RGBA picture of one colour, or four quadrant colours (top-left, top-right, bottom-left, bottom-right), as
// PNG bytes.
std::vector<unsigned char> solidPNG(int width, int height, engine::Color4B color);
std::vector<unsigned char> quadrantsPNG(int width, int height, engine::Color4B tl, engine::Color4B tr,
                                        engine::Color4B bl, engine::Color4B br);
std::vector<unsigned char> encodePNG(const std::vector<unsigned char>& rgba, int width, int height);
// Writes bytes to a file (fixtures for the file-based loaders).
void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);
void writeFile(const std::string& path, const std::string& text);

// A fresh temporary folder that is the only resource search path while it lives.
class ResourceFolder {
public:
    ResourceFolder();
    ~ResourceFolder();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Colour channels within tolerance (blending and filtering round).
::testing::AssertionResult colorNear(const engine::Color4B& actual, const engine::Color4B& expected, int tolerance = 3);

} // namespace zxtest
