/*
 * Redirects a renderer into a texture-backed framebuffer and shows that texture through a child
 * sprite. begin() picks a renderer and pushes the canvas as its target, visitNode() and clear()
 * draw with that same renderer, and end() pops it and copies the pixels into kept_. The
 * framebuffer is built on demand by ensureFramebuffer(), which ties it to a context generation.
 * After a context loss, restoreGL() recreates the texture and refills it from kept_.
 */
#include "engine/sprites/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>

#include <algorithm>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) { return createAutoreleased<RenderTexture>(width, height); }

RenderTexture::RenderTexture() : GLRestorable(Stage::RenderTargets) {}

RenderTexture::~RenderTexture() { releaseGL(); }

bool RenderTexture::init(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("Failed to create render texture '%dx%d': empty size.", width, height);
        return false;
    }
    if (!Node::init()) return false;
    const float scale = Texture2D::getContentScaleFactor();
    // Rounds to the nearest pixel and keeps at least one: at scale 0.5, 101 units give 51 pixels;
    // at scale 0.25, 1 unit would round to 0 and becomes 1.
    int pw = std::max(1, int(width * scale + 0.5f)), ph = std::max(1, int(height * scale + 0.5f));
    texture_ = Texture2D::createEmpty(pw, ph);
    if (!texture_) return false;
    sizeInUnits_ = Size(float(width), float(height));
    // Having no current context is not a failure here: the framebuffer is then left for a later
    // begin() to build.
    if (!ensureFramebuffer() && GLContext::isCurrent()) return false;
    sprite_ = Sprite::createWithTexture(texture_.get());
    if (!sprite_) return false;
    // The framebuffer's first row is the canvas's bottom; pictures read top row first.
    sprite_->setFlippedY(true);
    addChild(sprite_.get());
    // Goes through begin() and end(), so when drawn with GL it also fills kept_ with the blank
    // canvas.
    if (GLContext::isCurrent()) clear(0, 0, 0, 0);
    return true;
}

bool RenderTexture::ensureFramebuffer()
{
    if (!GLContext::isCurrent() || !texture_ || !texture_->getName()) return false;
    if (framebuffer_ && generation_ == GLContext::generation()) return true;
    // Names from another generation are dropped without deleting them: in the current context the
    // same numbers may belong to other objects.
    framebuffer_ = stencil_ = 0;
    GLint previous = 0;
    // The caller may be in the middle of drawing to another target, so its binding is saved here
    // and put back on success and failure alike.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0, rb = 0;
    glGenFramebuffers(1, &fbo);
    GLObjects::made(GLObjects::Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->getName(), 0);
    // A stencil so clipping nodes work inside the canvas too.
    glGenRenderbuffers(1, &rb);
    GLObjects::made(GLObjects::Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, texture_->getPixelsWide(), texture_->getPixelsHigh());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Some drivers refuse a stencil-only attachment; a canvas without clipping still draws.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &rb);
        GLObjects::deleted(GLObjects::Renderbuffer);
        rb = 0;
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glDeleteFramebuffers(1, &fbo);
        GLObjects::deleted(GLObjects::Framebuffer);
        if (rb) {
            glDeleteRenderbuffers(1, &rb);
            GLObjects::deleted(GLObjects::Renderbuffer);
        }
        log("Failed to create render texture: framebuffer incomplete (0x%x).", unsigned(status));
        return false;
    }
    // The members are set once the framebuffer is known to be complete, so a failed attempt leaves
    // zeros and the next call tries again.
    framebuffer_ = fbo;
    stencil_ = rb;
    generation_ = GLContext::generation();
    return true;
}

void RenderTexture::releaseGL()
{
    GLObjects::release(GLObjects::Framebuffer, framebuffer_, generation_);
    GLObjects::release(GLObjects::Renderbuffer, stencil_, generation_);
    framebuffer_ = stencil_ = 0;
}

void RenderTexture::restoreGL()
{
    // A texture that still has a name needs no rebuilding.
    if (!texture_ || texture_->getName() != 0 || !GLContext::isCurrent()) return;
    const int w = texture_->getPixelsWide(), h = texture_->getPixelsHigh();
    // The texture must exist first, since ensureFramebuffer() attaches it by name and gives up
    // when the name is 0.
    if (!texture_->initEmpty(w, h)) return;
    framebuffer_ = stencil_ = 0;  // of the lost context
    // Four bytes per pixel: a 64x32 canvas needs 8192. kept_ is already in GL's row order, so it
    // uploads from row 0 without flipping.
    if (kept_.size() == size_t(w) * size_t(h) * 4) {
        texture_->uploadRows(kept_.data(), 0, h);
        ensureFramebuffer();
    } else if (ensureFramebuffer()) {
        // Never drawn with GL: transparent, as a new canvas is.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
}

Renderer& RenderTexture::renderer()
{
    // The renderer already at work comes first, then the director's, then a private one without GL
    // that is made once and reused.
    if (Renderer* r = Renderer::active()) return *r;
    if (Renderer* r = Director::getInstance()->getRenderer()) return *r;
    if (!fallback_) fallback_.reset(new Renderer(false));
    return *fallback_;
}

void RenderTexture::begin()
{
    // Calls don't nest: a second begin() is ignored, and the first end() closes the canvas.
    if (drawing_) return;
    drawing_ = true;
    Renderer* r = &renderer();
    bool gl = r->usesGL() && GLContext::isCurrent();
    if (gl && !ensureFramebuffer()) {
        // Never let canvas drawing land on the screen.
        if (!fallback_) fallback_.reset(new Renderer(false));
        r = fallback_.get();
        gl = false;
    }
    // Remembered so that end() pops the target from the renderer it was pushed on, even if
    // renderer() would pick another by then.
    drawingWith_ = r;
    r->pushRenderTarget(gl ? framebuffer_ : 0, texture_->getContentSizeInPixels(), Rect(Vec2(), sizeInUnits_));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // If the canvas is already open, begin() does nothing and the clear still applies to it.
    // Colour (1, 0.5, 0) at alpha 0.5 is stored as (0.5, 0.25, 0, 0.5).
    begin();
    // Straight colour in, premultiplied pixels kept, as every texture holds.
    drawingWith_->clear(Color4F(r * a, g * a, b * a, a));
}

void RenderTexture::visitNode(Node* node)
{
    if (!drawing_ || !node) return;
    // Starting from identity leaves out the transforms of the node's ancestors, so its own
    // position is read as canvas units.
    node->visit(*drawingWith_, AffineTransform::identity());
}

void RenderTexture::end()
{
    if (!drawing_) return;
    // Worked out before drawingWith_ is reset. The fallback renderer put nothing in the texture,
    // so there is nothing to read back after it.
    const bool gl = drawingWith_ != fallback_.get() && drawingWith_->usesGL() && GLContext::isCurrent();
    drawingWith_->popRenderTarget();
    drawingWith_ = nullptr;
    drawing_ = false;
    // Kept for a new context: a lost context takes the texture's pixels with it, and nothing else holds them.
    if (gl && ensureFramebuffer()) {
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        kept_.resize(size_t(texture_->getPixelsWide()) * size_t(texture_->getPixelsHigh()) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // glReadPixels waits for the GPU and copies the whole canvas at each end(), so several
        // nodes are cheaper drawn within one begin()/end() pair than in one pair each.
        glReadPixels(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh(), GL_RGBA, GL_UNSIGNED_BYTE,
                     kept_.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    }
}

void RenderTexture::clear(float r, float g, float b, float a)
{
    if (drawing_) {
        drawingWith_->clear(Color4F(r * a, g * a, b * a, a));
        return;
    }
    // Outside a drawing, the clear opens and closes the canvas itself, so kept_ is brought up to
    // date as well.
    beginWithClear(r, g, b, a);
    end();
}

std::vector<unsigned char> RenderTexture::readPixels()
{
    // Reads the framebuffer itself, not kept_, and can build it first if it doesn't exist yet in
    // this context.
    if (!ensureFramebuffer()) return {};
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    std::vector<unsigned char> pixels = readFramebufferPixels(texture_->getPixelsWide(), texture_->getPixelsHigh());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

}  // namespace engine
