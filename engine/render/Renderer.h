#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;
class GLProgram;

// GL blend factors as GL enum values (kept numeric so this header needs no GL include).
struct BlendFunc {
    unsigned src = 1;       // GL_ONE
    unsigned dst = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA

    static constexpr BlendFunc alphaPremultiplied() { return {1, 0x0303}; }
    static constexpr BlendFunc alphaNonPremultiplied() { return {0x0302, 0x0303}; }  // SRC_ALPHA
    static constexpr BlendFunc additive() { return {0x0302, 1}; }
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

struct QuadVertex {
    Vec2 position;  // design units, already transformed to world space
    Color4B color;
    Vec2 texCoord;
};

struct Quad {
    QuadVertex bl, br, tl, tr;
};

// Collects quads in draw order and issues one draw call per run of equal texture,
// program and blend state. Without GL (the null backend) it batches and counts the same
// way but touches no GL, so every scene also draws in logic tests with no context.
class Renderer {
public:
    explicit Renderer(bool useGL);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool usesGL() const { return useGL_; }

    // viewportPixels: the framebuffer size; designRect: the part of design space it shows.
    void beginFrame(const Size& viewportPixels, const Rect& designRect, const Color4F& clearColor = {0, 0, 0, 1});
    // texture null draws a plain colour; program null uses the default textured program.
    void addQuad(Texture2D* texture, GLProgram* program, const BlendFunc& blend, const Quad& quad);
    // Issues the pending batch now (clipping and render targets need the queue empty).
    void flush();
    void endFrame();

    // Figures of the last completed frame.
    int drawCalls() const { return lastDrawCalls_; }
    int quadsDrawn() const { return lastQuads_; }

private:
    struct Batch {
        Texture2D* texture = nullptr;
        GLProgram* program = nullptr;
        BlendFunc blend;
    };

    void issue();

    bool useGL_;
    Size viewport_;
    Rect designRect_;
    Batch current_;
    std::vector<Quad> pending_;
    int drawCalls_ = 0;
    int quads_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
};

} // namespace engine
