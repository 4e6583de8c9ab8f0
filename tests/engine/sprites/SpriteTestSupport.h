#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/GLTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace zxtest {

// The test sheet "sheet.plist" + "sheet.png" (64 x 64 pixels):
//   "red.png"   {{0,0},{16,16}}  solid red
//   "quad.png"  {{16,0},{16,16}} quadrants: top-left red, top-right green, bottom-left blue, bottom-right white
//   "rot.png"   {{32,0},{16,8}}  the same quadrants 16 x 8 upright, stored turned clockwise (8 x 16 block)
//   "nine.png"  {{0,16},{30,30}} 10-pixel red corners, green edges, blue centre
//   "trim.png"  {{48,0},{10,10}} red, trimmed from 20 x 20 with offset (3,-2)
//   "bad.png"   a rectangle outside the picture (skipped on load)
void writeTestSheet(const ResourceFolder& folder);

const engine::Color4B kRed(255, 0, 0, 255);
const engine::Color4B kGreen(0, 255, 0, 255);
const engine::Color4B kBlue(0, 0, 255, 255);
const engine::Color4B kWhite(255, 255, 255, 255);
const engine::Color4B kBlack(0, 0, 0, 255);

// A director drawing through a real GL renderer into a frame where one design unit is one pixel.
class DrawingTest : public ::testing::Test {
protected:
    static constexpr int kW = 200;
    static constexpr int kH = 400;

    void SetUp() override;
    void TearDown() override;
    // Runs content as the scene for one frame (drawn). Null gl_: skipped by the caller's ZX_NEED_GL.
    void show(engine::Node* content);
    void frame();
    engine::Color4B at(int x, int y) { return gl_->pixelAt(x, y); }

    ResourceFolder folder_;
    std::unique_ptr<engine::HeadlessGLContext> gl_;
    std::unique_ptr<engine::Renderer> renderer_;
};

#define ZX_NEED_GL() \
    if (!gl_) GTEST_SKIP() << "no EGL context: " << ::zxtest::glFailureReason();

} // namespace zxtest
