#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// An off-screen GL ES 2.0 context with no display (EGL surfaceless platform) rendering into a framebuffer of a
// chosen pixel size with colour and stencil. Current on creation; destroying it makes no context current.
class HeadlessGLContext {
public:
    // Null and a log line when EGL or the framebuffer cannot be set up.
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Size frameSize() const { return Size(float(width_), float(height_)); }
    bool makeCurrent();
    // Binds the frame's framebuffer (the renderer's default target).
    void bindFramebuffer();
    unsigned framebuffer() const { return fbo_; }

    // Whole frame, RGBA, top row first (as a picture reads).
    std::vector<unsigned char> readPixels();
    // One pixel; x from the left, y from the bottom (design space orientation).
    Color4B pixelAt(int x, int y);
    bool saveScreenshotPNG(const std::string& path);

private:
    HeadlessGLContext() = default;
    bool init(int width, int height);

    int width_ = 0;
    int height_ = 0;
    void* display_ = nullptr;
    void* context_ = nullptr;
    unsigned fbo_ = 0;
    unsigned color_ = 0;
    unsigned depthStencil_ = 0;
};

} // namespace engine
