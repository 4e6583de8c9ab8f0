#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"

namespace engine {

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

// Corners in order around the quad (bl, br, tr, tl): drawn as two triangles, or as one quad where GL has them.
struct Quad {
    QuadVertex bl, br, tr, tl;
};

// Collects quads in draw order and issues one draw call per run of equal texture, program and blend state.
// At a flush a run joins an earlier run of the same state when none of its quads overlaps a quad drawn between
// them, so interleaved sheets and labels that do not cover each other share draw calls and the picture stays
// the same. Quads that cannot change a pixel (wholly outside the view, or fully transparent under a blend that
// then keeps the framebuffer) are dropped once finished: when the next quad is asked for, or at the flush.
// Without GL (the null backend) it batches and counts the same way but touches no GL, so every scene also draws
// in logic tests with no context.
//
// Colours: textures hold premultiplied alpha, so textured quads use BlendFunc::alphaPremultiplied() and a
// vertex colour premultiplied by its opacity (see vertexColor). Untextured quads may use either blend.
class Renderer {
public:
    explicit Renderer(bool useGL);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool usesGL() const { return useGL_; }

    // viewportPixels: the framebuffer size; designRect: the part of design space it shows.
    // Draws into the framebuffer bound at this call and clears its colour. The stencil is left alone: each clip
    // clears the bit it uses before drawing its shape.
    void beginFrame(const Size& viewportPixels, const Rect& designRect, const Color4F& clearColor = {0, 0, 0, 1});
    // Where in the framebuffer the frame goes (pixels, origin bottom left), when it is not the whole of it: a
    // window keeps the frame's shape with bars around it. The whole framebuffer is still cleared. An empty
    // rectangle goes back to the whole framebuffer.
    void setViewportRect(const Rect& pixels) { viewportRect_ = pixels; }
    const Rect& getViewportRect() const { return viewportRect_; }
    // texture null draws a plain colour; program null uses the default textured program.
    void addQuad(Texture2D* texture, GLProgram* program, const BlendFunc& blend, const Quad& quad)
    {
        *allocQuad(texture, program, blend) = quad;
    }
    // The next quad of the batch, to be filled in place by the caller before it calls the renderer again.
    [[gnu::always_inline]] Quad* allocQuad(Texture2D* texture, GLProgram* program, const BlendFunc& blend)
    {
        // The caller's last quad is final now: judged while it is still at hand, and taken back if it cannot
        // change a pixel.
        if (count_ > judged_) {
            if (quadHidden(pending_[count_ - 1])) --count_;
            judged_ = count_;
        }
        if (texture != current_.texture.get() || program != current_.program.get() || blend != current_.blend ||
            runs_.empty()) {
            switchBatch(texture, program, blend);
        }
        if (count_ == pending_.size()) growPending();
        return &pending_[count_++];
    }
    // A filled convex polygon (fan from the first point), one colour, drawn in the same batches as quads.
    void addConvexPolygon(const Vec2* points, int count, const Color4B& color, const BlendFunc& blend);
    // Issues the pending batch now (clipping and render targets need the queue empty).
    void flush();
    void endFrame();
    bool inFrame() const { return inFrame_; }

    // Clipping scopes, nestable up to 8 deep. The caller draws the stencil between beginStencil and
    // beginClippedContent (only pixels with alpha above the threshold count; 1 = every drawn pixel), then the
    // clipped content, then endStencil. Inverted: the content shows where the stencil did not draw.
    void beginStencil(float alphaThreshold = 1.f, bool inverted = false);
    void beginClippedContent();
    void endStencil();
    int stencilDepth() const { return static_cast<int>(stencil_.size()); }

    // Off-screen targets (render textures): later quads go to framebuffer with the given pixel size, showing
    // designRect. popRenderTarget restores the framebuffer and viewport that were current at the push.
    // Both flush first; they also work outside beginFrame/endFrame.
    void pushRenderTarget(unsigned framebuffer, const Size& pixels, const Rect& designRect);
    void popRenderTarget();
    int renderTargetDepth() const { return static_cast<int>(targets_.size()); }
    // Clears the current target's colour.
    void clear(const Color4F& color);

    // Figures of the last completed frame.
    int drawCalls() const { return lastDrawCalls_; }
    int quadsDrawn() const { return lastQuads_; }
    // Bytes of the distinct textures the last completed frame drew from (their GL storage; four per pixel without GL).
    size_t textureBytesDrawn() const { return lastTextureBytes_; }
    // How the last completed frame's largest batch reached GL: primitive, program and texture storage, such as
    // "quads tex bgra" (desktop GL) or "tris mod rgba" (ES); "none" when nothing went to GL.
    std::string lastPath() const;
    // Figures since the last beginFrame (render textures drawn outside frames read these).
    int pendingDrawCalls() const { return drawCalls_; }

    // The design rect shown by the current target.
    const Rect& designRect() const;
    const Size& viewportPixels() const;

    // Vertex colour for a node colour and opacity: premultiplied by opacity for premultiplied textures.
    static Color4B vertexColor(const Color3B& color, unsigned char opacity, bool premultiplied)
    {
        if (!premultiplied || opacity == 255) return Color4B(color, opacity);
        auto mul = [opacity](unsigned char c) { return static_cast<unsigned char>((c * opacity + 127) / 255); };
        return Color4B(mul(color.r), mul(color.g), mul(color.b), opacity);
    }
    // The renderer between beginFrame and endFrame, if any (render textures flush it before switching target).
    static Renderer* active();
    // Frames ended by any renderer so far (what a frame still queued may draw is freed only after it).
    static unsigned framesEnded();

private:
    // Holds its texture and program: a node may let go of them before the batch is issued.
    struct Batch {
        RefPtr<Texture2D> texture;
        RefPtr<GLProgram> program;
        BlendFunc blend;
    };
    enum class StencilMode { Write, Content };
    struct StencilLevel {
        float alphaThreshold = 1.f;
        bool inverted = false;
        StencilMode mode = StencilMode::Write;
    };
    struct Target {
        unsigned framebuffer = 0;
        Size pixels;
        Rect designRect;
        int previousFramebuffer = 0;
        int previousViewport[4] = {0, 0, 0, 0};
        std::vector<StencilLevel> outerStencil;  // clips of the target underneath do not apply here
    };

    // 16-bit indices address at most 65536 vertices, four per quad.
    static constexpr size_t kMaxQuadsPerBatch = 16383;

    // Quads [begin, end) of pending_ drawn with one state; merged into `into` (an earlier run) or its own (-1).
    struct Run {
        Batch state;
        size_t begin = 0;
        size_t end = 0;
        Rect bounds;
        int into = -1;
    };

    void switchBatch(Texture2D* texture, GLProgram* program, const BlendFunc& blend);
    void growPending();
    // Quads that cannot change a pixel: wholly outside the view, or transparent under the current run's state.
    [[gnu::always_inline]] bool quadHidden(const Quad& q) const
    {
        const Vec2 &p0 = q.bl.position, &p1 = q.br.position, &p2 = q.tr.position, &p3 = q.tl.position;
        // Outside when all four corners lie beyond one edge; a shown quad fails each test at its first corner.
        if ((p0.x <= viewX0_ && p1.x <= viewX0_ && p2.x <= viewX0_ && p3.x <= viewX0_) ||
            (p0.x >= viewX1_ && p1.x >= viewX1_ && p2.x >= viewX1_ && p3.x >= viewX1_) ||
            (p0.y <= viewY0_ && p1.y <= viewY0_ && p2.y <= viewY0_ && p3.y <= viewY0_) ||
            (p0.y >= viewY1_ && p1.y >= viewY1_ && p2.y >= viewY1_ && p3.y >= viewY1_))
            return true;
        if (transparentMode_ == 1) return q.bl.color.a == 0 && q.br.color.a == 0 && q.tr.color.a == 0 && q.tl.color.a == 0;
        if (transparentMode_ == 2) return colourIsZero(q.bl.color) && colourIsZero(q.br.color) &&
                                          colourIsZero(q.tr.color) && colourIsZero(q.tl.color);
        return false;
    }
    static bool colourIsZero(const Color4B& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }
    void dropEmptyRuns();
    void mergeRuns();
    bool runsOverlap(const Run& a, const Run& b) const;
    void issue(const Batch& state, const Quad* quads, size_t count);
    bool batchIsPixelExact(const Batch& state, const Quad* quads, size_t count) const;
    bool glReady();
    void drawGL(const Batch& state, const Quad* quads, size_t count);
    void applyStencilState();
    GLProgram* splitTwin(GLProgram* program);
    void projection(float out[16]) const;

    struct GLState;

    bool useGL_;
    bool inFrame_ = false;
    Size viewport_;
    Rect viewportRect_;
    Rect designRect_;
    Batch current_;               // the state of the last run
    std::vector<Quad> pending_;  // grown, never shrunk: only the first count_ are queued
    size_t count_ = 0;
    size_t judged_ = 0;          // quads [0, judged_) were checked by quadHidden; only the last may not be
    // What quadHidden holds the current run to, set when a run starts (the view and stencil change only after
    // a flush, which starts a new run).
    float viewX0_ = 0, viewX1_ = 0, viewY0_ = 0, viewY1_ = 0;
    int transparentMode_ = 0;    // 0: transparent quads stay; 1: dropped when their alpha is 0; 2: when all is 0
    std::vector<Run> runs_;      // the queued runs in submission order
    std::vector<Quad> staging_;  // a merged run's quads, laid end to end for one draw
    std::vector<const Texture2D*> frameTextures_;
    size_t textureBytes_ = 0;
    size_t lastTextureBytes_ = 0;
    std::vector<Target> targets_;
    std::vector<StencilLevel> stencil_;
    GLState* gl_ = nullptr;
    int drawCalls_ = 0;
    int quads_ = 0;
    int lastDrawCalls_ = 0;
    int lastQuads_ = 0;
    // The path of the frame's largest batch so far, and of the last completed frame's.
    struct Path {
        size_t quads = 0;
        bool quadsPrimitive = false;
        const char* program = nullptr;  // "tex", "mod" or "own"
        const char* storage = nullptr;
    };
    Path path_;
    Path lastPathTaken_;
};

} // namespace engine
