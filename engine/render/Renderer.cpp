#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLObjects.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kMaxStencilLevels = 8;
// Vertex stream: batches are appended until it is full, then it is orphaned and refilled from the start, so a
// batch never waits for the GPU to finish reading an earlier one.
constexpr size_t kStreamQuads = 4 * 16384;
static_assert(sizeof(QuadVertex) == 20, "vertex layout is sent to GL as is");

Renderer* g_active = nullptr;
unsigned g_framesEnded = 0;

const char* kAlphaTestFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alpha_value;
void main()
{
    vec4 color = v_color * texture2D(u_texture, v_texCoord);
    if (color.a <= u_alpha_value) discard;
    gl_FragColor = color;
}
)";

// For batches whose every corner is opaque white: the texel as it is. With no colour to interpolate and
// multiply (and textures stored as BGRA), the software rasteriser fills such sprites along its span path.
const char* kUntintedFragment = ZX_FRAGMENT_PRECISION R"(varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// The same three for compressed pictures whose alpha is a second texture (unit 1, its green channel). The colour
// plane is premultiplied; compression may leave it a little above the alpha, which would brighten what is behind.
const char* kSplitDefaultFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_texture_alpha;
void main()
{
    float a = texture2D(u_texture_alpha, v_texCoord).g;
    gl_FragColor = v_color * vec4(min(texture2D(u_texture, v_texCoord).rgb, vec3(a)), a);
}
)";

const char* kSplitAlphaTestFragment = ZX_FRAGMENT_PRECISION R"(varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_texture_alpha;
uniform float u_alpha_value;
void main()
{
    float a = texture2D(u_texture_alpha, v_texCoord).g;
    vec4 color = v_color * vec4(min(texture2D(u_texture, v_texCoord).rgb, vec3(a)), a);
    if (color.a <= u_alpha_value) discard;
    gl_FragColor = color;
}
)";

const char* kSplitUntintedFragment = ZX_FRAGMENT_PRECISION R"(varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_texture_alpha;
void main()
{
    float a = texture2D(u_texture_alpha, v_texCoord).g;
    gl_FragColor = vec4(min(texture2D(u_texture, v_texCoord).rgb, vec3(a)), a);
}
)";

bool allOpaqueWhite(const Quad* quads, size_t count)
{
    const Color4B white(255, 255, 255, 255);
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (!(q.bl.color == white && q.br.color == white && q.tr.color == white && q.tl.color == white)) return false;
    }
    return true;
}

}  // namespace

// GL objects of one context; dropped without deleting when that context has gone.
struct Renderer::GLState {
    unsigned generation = 0;
    RefPtr<GLProgram> defaultProgram;
    RefPtr<GLProgram> alphaTestProgram;
    RefPtr<GLProgram> untintedProgram;
    // Their twins for textures with an alpha plane, built when the first such texture is drawn.
    RefPtr<GLProgram> splitDefaultProgram;
    RefPtr<GLProgram> splitAlphaTestProgram;
    RefPtr<GLProgram> splitUntintedProgram;
    GLuint white = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    size_t streamQuads = 0;  // capacity of the vertex stream
    size_t streamUsed = 0;   // quads written since it was last orphaned
    bool quads = false;      // the context draws GL_QUADS
};

Renderer::Renderer(bool useGL) : useGL_(useGL) {}

Renderer::~Renderer()
{
    if (g_active == this) g_active = nullptr;
    if (gl_) {
        GLObjects::release(GLObjects::Buffer, gl_->vbo, gl_->generation);
        GLObjects::release(GLObjects::Buffer, gl_->ibo, gl_->generation);
        GLObjects::release(GLObjects::Texture, gl_->white, gl_->generation);
        delete gl_;
    }
}

Renderer* Renderer::active() { return g_active; }

std::string Renderer::lastPath() const
{
    if (!lastPathTaken_.program) return "none";
    return std::string(lastPathTaken_.quadsPrimitive ? "quads " : "tris ") + lastPathTaken_.program + " " +
           lastPathTaken_.storage;
}

unsigned Renderer::framesEnded() { return g_framesEnded; }

bool Renderer::glReady()
{
    if (!useGL_ || !GLContext::isCurrent()) return false;
    if (gl_ && gl_->generation == GLContext::generation()) return true;
    if (!gl_) {
        gl_ = new GLState();
        gl_->defaultProgram = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(),
                                                           GLProgram::positionTextureColorFragmentSource());
        gl_->alphaTestProgram =
            GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), kAlphaTestFragment);
        gl_->untintedProgram =
            GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), kUntintedFragment);
        if (!gl_->defaultProgram || !gl_->alphaTestProgram || !gl_->untintedProgram)
            log("Failed to build the renderer's programs.");
    } else {
        // A new context: the buffers and the white texture died with the old one (their names are not ours to
        // delete); the programs keep their sources and are built again, if restoreAll has not done it yet.
        for (GLProgram* program : {gl_->defaultProgram.get(), gl_->alphaTestProgram.get(), gl_->untintedProgram.get(),
                                   gl_->splitDefaultProgram.get(), gl_->splitAlphaTestProgram.get(),
                                   gl_->splitUntintedProgram.get()})
            if (program) program->restoreGL();
        gl_->streamUsed = 0;
    }
    gl_->generation = GLContext::generation();
    gl_->quads = GLContext::isDesktop();

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &gl_->white);
    GLObjects::made(GLObjects::Texture);
    glBindTexture(GL_TEXTURE_2D, gl_->white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GLContext::textureStorageFormat(), GL_UNSIGNED_BYTE, white);

    std::vector<GLushort> indices(kMaxQuadsPerBatch * 6);
    for (size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        // bl, br, tl / br, tr, tl (corners 0, 1, 3 / 1, 2, 3)
        GLushort base = GLushort(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base; i[1] = GLushort(base + 1); i[2] = GLushort(base + 3);
        i[3] = GLushort(base + 1); i[4] = GLushort(base + 2); i[5] = GLushort(base + 3);
    }
    glGenBuffers(1, &gl_->ibo);
    GLObjects::made(GLObjects::Buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLushort)), indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gl_->vbo);
    GLObjects::made(GLObjects::Buffer);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    gl_->streamQuads = kStreamQuads;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gl_->streamQuads * sizeof(Quad)), nullptr, GL_STREAM_DRAW);
    // Every batch reads the same three attributes from the one vertex stream; nothing else uses attributes.
    glEnableVertexAttribArray(GLProgram::kVertexAttribPosition);
    glEnableVertexAttribArray(GLProgram::kVertexAttribColor);
    glEnableVertexAttribArray(GLProgram::kVertexAttribTexCoord);
    return true;
}

const Rect& Renderer::designRect() const { return targets_.empty() ? designRect_ : targets_.back().designRect; }

const Size& Renderer::viewportPixels() const { return targets_.empty() ? viewport_ : targets_.back().pixels; }

void Renderer::projection(float m[16]) const
{
    const Rect& r = designRect();
    float l = r.getMinX(), rt = r.getMaxX(), b = r.getMinY(), t = r.getMaxY();
    std::memset(m, 0, sizeof(float) * 16);
    float w = rt - l, h = t - b;
    if (w == 0.f || h == 0.f) return;
    m[0] = 2.f / w;
    m[5] = 2.f / h;
    m[10] = -1.f;
    m[12] = -(rt + l) / w;
    m[13] = -(t + b) / h;
    m[15] = 1.f;
}

void Renderer::beginFrame(const Size& viewportPixels, const Rect& designRect, const Color4F& clearColor)
{
    const bool placed = viewportRect_.size.width > 0 && viewportRect_.size.height > 0;
    viewport_ = placed ? viewportRect_.size : viewportPixels;
    designRect_ = designRect;
    count_ = 0;
    judged_ = 0;
    runs_.clear();
    targets_.clear();
    stencil_.clear();
    drawCalls_ = 0;
    quads_ = 0;
    frameTextures_.clear();
    textureBytes_ = 0;
    inFrame_ = true;
    g_active = this;
    if (!glReady()) return;
    GLObjects::deletePending();
    if (placed) {
        glViewport(GLint(viewportRect_.origin.x), GLint(viewportRect_.origin.y), GLsizei(viewport_.width),
                   GLsizei(viewport_.height));
    } else {
        glViewport(0, 0, GLsizei(viewportPixels.width), GLsizei(viewportPixels.height));
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    clear(clearColor);
}

void Renderer::clear(const Color4F& color)
{
    flush();
    if (!glReady()) return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::switchBatch(Texture2D* texture, GLProgram* program, const BlendFunc& blend)
{
    if (!runs_.empty()) {
        Run& last = runs_.back();
        last.end = count_;
        if (last.begin == last.end) runs_.pop_back();
    }
    current_.texture = texture;
    current_.program = program;
    current_.blend = blend;
    // A stencil shape counts every pixel it covers, and another program may not weigh its texels by the vertex
    // colour, so only default-program quads outside stencil writes are dropped for being transparent.
    constexpr unsigned kZero = 0, kOne = 1, kSrcAlpha = 0x0302, kOneMinusSrcAlpha = 0x0303;
    const bool stencilWrite = !stencil_.empty() && stencil_.back().mode == StencilMode::Write;
    const bool keepsDst = blend.dst == kOneMinusSrcAlpha || blend.dst == kOne;
    transparentMode_ = 0;
    if (!stencilWrite && !program && keepsDst) {
        if (blend.src == kSrcAlpha || blend.src == kZero) transparentMode_ = 1;
        else if (blend.src == kOne) transparentMode_ = 2;
    }
    const Rect& view = designRect();
    viewX0_ = view.getMinX();
    viewX1_ = view.getMaxX();
    viewY0_ = view.getMinY();
    viewY1_ = view.getMaxY();
    Run run;
    run.state = current_;
    run.begin = run.end = count_;
    runs_.push_back(std::move(run));
}

void Renderer::growPending() { pending_.resize(pending_.empty() ? 256 : pending_.size() * 2); }

void Renderer::addConvexPolygon(const Vec2* points, int count, const Color4B& color, const BlendFunc& blend)
{
    if (!points || count < 3) return;
    // Each fan triangle rides as a quad whose last two corners coincide, so polygons share the quad batches.
    for (int i = 1; i + 1 < count; ++i) {
        Quad q;
        q.bl = {points[0], color, Vec2(0.f, 0.f)};
        q.br = {points[i], color, Vec2(0.f, 0.f)};
        q.tl = {points[i + 1], color, Vec2(0.f, 0.f)};
        q.tr = q.tl;
        addQuad(nullptr, nullptr, blend, q);
    }
}

namespace {

// Bounds are compared with a small margin, so quads that only touch (or meet through rounding) keep their order.
constexpr float kOverlapMargin = 1.f / 64.f;
// How far back a run looks for a run to join, and the most quad pairs it compares, so a flush stays cheap.
constexpr int kMergeLookBack = 24;
constexpr size_t kMergeQuadChecks = 4096;

Rect quadBounds(const Quad& q)
{
    const float x0 = std::min(std::min(q.bl.position.x, q.br.position.x), std::min(q.tr.position.x, q.tl.position.x));
    const float x1 = std::max(std::max(q.bl.position.x, q.br.position.x), std::max(q.tr.position.x, q.tl.position.x));
    const float y0 = std::min(std::min(q.bl.position.y, q.br.position.y), std::min(q.tr.position.y, q.tl.position.y));
    const float y1 = std::max(std::max(q.bl.position.y, q.br.position.y), std::max(q.tr.position.y, q.tl.position.y));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool boundsOverlap(const Rect& a, const Rect& b)
{
    return a.getMinX() < b.getMaxX() + kOverlapMargin && b.getMinX() < a.getMaxX() + kOverlapMargin &&
           a.getMinY() < b.getMaxY() + kOverlapMargin && b.getMinY() < a.getMaxY() + kOverlapMargin;
}

Rect unite(const Rect& a, const Rect& b)
{
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

bool Renderer::runsOverlap(const Run& a, const Run& b) const
{
    if (!boundsOverlap(a.bounds, b.bounds)) return false;
    if ((a.end - a.begin) * (b.end - b.begin) > kMergeQuadChecks) return true;
    for (size_t i = a.begin; i < a.end; ++i) {
        const Rect qa = quadBounds(pending_[i]);
        if (!boundsOverlap(qa, b.bounds)) continue;
        for (size_t j = b.begin; j < b.end; ++j) {
            if (boundsOverlap(qa, quadBounds(pending_[j]))) return true;
        }
    }
    return false;
}

// Run i may be drawn at the end of an earlier run j of its state when it overlaps nothing queued between them.
// Runs only ever move earlier, so what lies between j and i is exactly what was submitted between them and
// still draws there (the quads of the runs merged into those are checked through their own runs).
void Renderer::mergeRuns()
{
    for (Run& run : runs_) {
        Rect bounds;
        for (size_t q = run.begin; q < run.end; ++q) {
            bounds = q == run.begin ? quadBounds(pending_[q]) : unite(bounds, quadBounds(pending_[q]));
        }
        run.bounds = bounds;
        run.into = -1;
    }
    std::vector<Rect> united(runs_.size());  // the bounds of a run with everything merged into it
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run& run = runs_[i];
        united[i] = run.bounds;
        int looked = 0;
        for (size_t j = i; j-- > 0 && looked < kMergeLookBack;) {
            const Run& earlier = runs_[j];
            if (earlier.into >= 0) continue;  // drawn with another run, checked through the runs below
            ++looked;
            if (earlier.state.texture.get() == run.state.texture.get() &&
                earlier.state.program.get() == run.state.program.get() &&
                earlier.state.blend == run.state.blend) {
                run.into = int(j);
                united[j] = unite(united[j], run.bounds);
                break;
            }
            // Everything drawn with `earlier` (its own quads and those merged into it) must stay below this run.
            bool blocked = false;
            if (boundsOverlap(run.bounds, united[j])) {
                for (size_t k = j; k < i && !blocked; ++k) {
                    if ((k == j || runs_[k].into == int(j)) && runsOverlap(run, runs_[k])) blocked = true;
                }
            }
            if (blocked) break;
        }
    }
}

void Renderer::dropEmptyRuns()
{
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const Run& r) { return r.begin == r.end; }), runs_.end());
}

void Renderer::flush()
{
    if (count_ == 0) {
        runs_.clear();
        judged_ = 0;
        return;
    }
    if (count_ > judged_ && quadHidden(pending_[count_ - 1])) --count_;
    runs_.back().end = count_;
    dropEmptyRuns();
    judged_ = 0;
    if (runs_.empty()) {
        count_ = 0;
        return;
    }
    if (runs_.size() == 1) {
        issue(runs_.front().state, pending_.data(), count_);
    } else {
        mergeRuns();
        for (size_t i = 0; i < runs_.size(); ++i) {
            if (runs_[i].into >= 0) continue;
            staging_.clear();
            for (size_t k = i; k < runs_.size(); ++k) {
                if (k == i || runs_[k].into == int(i)) {
                    staging_.insert(staging_.end(), pending_.begin() + long(runs_[k].begin),
                                    pending_.begin() + long(runs_[k].end));
                }
            }
            issue(runs_[i].state, staging_.data(), staging_.size());
        }
    }
    count_ = 0;
    runs_.clear();
}

void Renderer::endFrame()
{
    flush();
    if (glReady()) {
        // Leave a clean state for whoever draws next (a window's overlay, a screenshot).
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        // Hand the frame to the GPU now. Off screen nothing else would: no swap ever comes, and a software
        // rasteriser keeps every queued frame (and its memory) until something flushes.
        glFlush();
    }
    targets_.clear();
    stencil_.clear();
    current_ = Batch{};
    ++g_framesEnded;
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    lastTextureBytes_ = textureBytes_;
    lastPathTaken_ = path_;
    path_ = Path{};
    inFrame_ = false;
    if (g_active == this) g_active = nullptr;
}

void Renderer::issue(const Batch& state, const Quad* quads, size_t count)
{
    for (size_t done = 0; done < count; done += kMaxQuadsPerBatch) {
        const size_t n = std::min(kMaxQuadsPerBatch, count - done);
        if (glReady()) drawGL(state, quads + done, n);
        ++drawCalls_;
        quads_ += static_cast<int>(n);
    }
    const Texture2D* texture = state.texture.get();
    if (texture && std::find(frameTextures_.begin(), frameTextures_.end(), texture) == frameTextures_.end()) {
        frameTextures_.push_back(texture);
        const size_t held = texture->residentBytesOfTexture();
        textureBytes_ += held ? held : size_t(texture->getPixelsWide()) * size_t(texture->getPixelsHigh()) * 4;
    }
}

namespace {

bool nearWhole(float v)
{
    constexpr float kTolerance = 1.f / 256.f;  // of a pixel
    return std::fabs(v - std::round(v)) <= kTolerance;
}

}  // namespace

// True when every quad of the batch lays its texels one to one on framebuffer pixels, upright and on the pixel
// grid: each pixel centre then falls on a texel centre, where linear and nearest sampling give the same colour
// and nearest costs less.
bool Renderer::batchIsPixelExact(const Batch& state, const Quad* quads, size_t count) const
{
    const Texture2D* texture = state.texture.get();
    const Rect& design = designRect();
    const Size& pixels = viewportPixels();
    if (!texture || design.size.width <= 0.f || design.size.height <= 0.f) return false;
    const float px = pixels.width / design.size.width, py = pixels.height / design.size.height;
    const float ox = design.getMinX(), oy = design.getMinY();
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    for (size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        if (q.bl.position.y != q.br.position.y || q.tl.position.y != q.tr.position.y ||
            q.bl.position.x != q.tl.position.x || q.br.position.x != q.tr.position.x)
            return false;
        if (q.bl.texCoord.x != q.tl.texCoord.x || q.br.texCoord.x != q.tr.texCoord.x ||
            q.bl.texCoord.y != q.br.texCoord.y || q.tl.texCoord.y != q.tr.texCoord.y)
            return false;
        const float x0 = (q.bl.position.x - ox) * px, x1 = (q.br.position.x - ox) * px;
        const float y0 = (q.bl.position.y - oy) * py, y1 = (q.tl.position.y - oy) * py;
        const float u0 = q.bl.texCoord.x * tw, u1 = q.br.texCoord.x * tw;
        const float v0 = q.bl.texCoord.y * th, v1 = q.tl.texCoord.y * th;
        if (!nearWhole(x0) || !nearWhole(y0) || !nearWhole(u0) || !nearWhole(v0)) return false;
        if (std::fabs(std::fabs(x1 - x0) - std::fabs(u1 - u0)) > 1.f / 256.f ||
            std::fabs(std::fabs(y1 - y0) - std::fabs(v1 - v0)) > 1.f / 256.f)
            return false;
    }
    return true;
}

void Renderer::drawGL(const Batch& current, const Quad* quads, size_t count)
{
    bool stencilWrite = !stencil_.empty() && stencil_.back().mode == StencilMode::Write;
    bool alphaTest = stencilWrite && stencil_.back().alphaThreshold < 1.f;
    // Stencil shapes are drawn in the default way (or with the alpha test): their own effects do not matter.
    GLProgram* program = alphaTest ? gl_->alphaTestProgram.get()
                                   : (current.program && !stencilWrite ? current.program.get() : gl_->defaultProgram.get());
    if (program == gl_->defaultProgram.get() && gl_->untintedProgram && allOpaqueWhite(quads, count))
        program = gl_->untintedProgram.get();
    if (current.texture && current.texture->getAlphaName()) program = splitTwin(program);
    if (!program) return;
    if (alphaTest) program->setUniform("u_alpha_value", stencil_.back().alphaThreshold);
    float proj[16];
    projection(proj);
    program->applyForDraw(proj);

    glActiveTexture(GL_TEXTURE0);
    Texture2D* texture = current.texture.get();
    GLuint name = texture ? texture->getName() : 0;
    if (name) {
        texture->bindForDraw(batchIsPixelExact(current, quads, count));
    } else {
        glBindTexture(GL_TEXTURE_2D, gl_->white);
    }
    glBlendFunc(current.blend.src, current.blend.dst);

    glBindBuffer(GL_ARRAY_BUFFER, gl_->vbo);
    if (count > gl_->streamQuads) {
        gl_->streamQuads = count;
        gl_->streamUsed = gl_->streamQuads;  // orphaned below
    }
    if (gl_->streamUsed + count > gl_->streamQuads) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gl_->streamQuads * sizeof(Quad)), nullptr, GL_STREAM_DRAW);
        gl_->streamUsed = 0;
    }
    const size_t offset = gl_->streamUsed * sizeof(Quad);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(count * sizeof(Quad)), quads);
    gl_->streamUsed += count;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl_->ibo);
    const GLsizei stride = sizeof(QuadVertex);
    const char* base = reinterpret_cast<const char*>(offset);
    glVertexAttribPointer(GLProgram::kVertexAttribPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(QuadVertex, position));
    glVertexAttribPointer(GLProgram::kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(QuadVertex, color));
    glVertexAttribPointer(GLProgram::kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(QuadVertex, texCoord));
    if (count >= path_.quads) {
        path_.quads = count;
        path_.quadsPrimitive = gl_->quads;
        path_.program = program == gl_->untintedProgram.get() || program == gl_->splitUntintedProgram.get() ? "tex"
                        : program == gl_->defaultProgram.get() || program == gl_->splitDefaultProgram.get() ? "mod"
                                                                                                           : "own";
        path_.storage = texture && name ? texture->storageName() : "rgba";
    }
    if (gl_->quads) {
        // A software rasteriser fills a quad as one rectangle, where two triangles cost it twice the edge work.
        constexpr GLenum kQuads = 0x0007;  // GL_QUADS, desktop GL only
        glDrawArrays(kQuads, 0, GLsizei(count * 4));
    } else {
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

// The program that draws like `program` from a texture whose alpha is its own plane; a program of the caller's is
// kept (it is handed the alpha plane on unit 1 as u_texture_alpha).
GLProgram* Renderer::splitTwin(GLProgram* program)
{
    auto twin = [](RefPtr<GLProgram>& slot, const char* fragment) {
        if (!slot) {
            slot = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), fragment);
            if (slot) slot->setUniform("u_texture_alpha", 1);
        }
        return slot.get();
    };
    if (program == gl_->defaultProgram.get()) return twin(gl_->splitDefaultProgram, kSplitDefaultFragment);
    if (program == gl_->untintedProgram.get()) return twin(gl_->splitUntintedProgram, kSplitUntintedFragment);
    if (program == gl_->alphaTestProgram.get()) return twin(gl_->splitAlphaTestProgram, kSplitAlphaTestFragment);
    if (program) program->setUniform("u_texture_alpha", 1);
    return program;
}

// Level i owns stencil bit i. Content of level i is drawn where bits 0..i are all set, so nested clips
// intersect. An inverted level starts with its bit set everywhere and clears it where the stencil draws.
void Renderer::applyStencilState()
{
    if (!glReady()) return;
    if (stencil_.empty()) {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        return;
    }
    int level = static_cast<int>(stencil_.size()) - 1;
    if (level >= kMaxStencilLevels) return;  // logged at begin; deeper levels do not clip
    GLuint bit = 1u << level;
    GLuint upTo = (bit << 1) - 1;
    const StencilLevel& top = stencil_.back();
    glEnable(GL_STENCIL_TEST);
    if (top.mode == StencilMode::Write) {
        glStencilMask(bit);
        glStencilFunc(GL_NEVER, top.inverted ? 0 : bit, bit);
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    } else {
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, upTo, upTo);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

void Renderer::beginStencil(float alphaThreshold, bool inverted)
{
    flush();
    StencilLevel level;
    level.alphaThreshold = alphaThreshold;
    level.inverted = inverted;
    level.mode = StencilMode::Write;
    stencil_.push_back(level);
    int index = static_cast<int>(stencil_.size()) - 1;
    if (index >= kMaxStencilLevels) {
        log("Clipping nested deeper than %d levels does not clip.", kMaxStencilLevels);
        return;
    }
    if (!glReady()) return;
    glStencilMask(1u << index);
    glClearStencil(inverted ? 0xFF : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    applyStencilState();
}

void Renderer::beginClippedContent()
{
    flush();
    if (stencil_.empty()) return;
    stencil_.back().mode = StencilMode::Content;
    applyStencilState();
}

void Renderer::endStencil()
{
    flush();
    if (stencil_.empty()) return;
    // The bit is free for the next clip at this depth, which clears it first.
    stencil_.pop_back();
    applyStencilState();
}

void Renderer::pushRenderTarget(unsigned framebuffer, const Size& pixels, const Rect& designRect)
{
    flush();
    Target target;
    target.framebuffer = framebuffer;
    target.pixels = pixels;
    target.designRect = designRect;
    target.outerStencil.swap(stencil_);
    if (glReady()) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target.previousFramebuffer);
        glGetIntegerv(GL_VIEWPORT, target.previousViewport);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, GLsizei(pixels.width), GLsizei(pixels.height));
        glEnable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }
    targets_.push_back(std::move(target));
    applyStencilState();
}

void Renderer::popRenderTarget()
{
    flush();
    if (targets_.empty()) return;
    Target target = std::move(targets_.back());
    targets_.pop_back();
    stencil_.swap(target.outerStencil);
    if (glReady()) {
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target.previousFramebuffer));
        const int* v = target.previousViewport;
        glViewport(v[0], v[1], v[2], v[3]);
    }
    applyStencilState();
}

}  // namespace engine
