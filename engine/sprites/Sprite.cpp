/*
 * Turns a texture, a rectangle of it or a sprite frame into one quad per draw. The create
 * functions run an init through make, and each init that takes a picture ends in setTextureRect,
 * which stores the pixel rectangle, marks the geometry stale and sets the content size. Corners
 * and texture coordinates are worked out at the next draw and kept in mutable members, so later
 * draws only apply the node's transform. Code that changes the rectangle, the trim offset or a
 * flip has to set geometryDirty_, or the old quad goes on being drawn.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <utility>

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

namespace {
// A sprite whose init fails is deleted here, as nobody else has seen it, and the caller gets null.
// A good one is autoreleased, so a caller that wants to keep it must retain it or add it to a
// parent.
template <class F>
Sprite* make(F&& init)
{
    auto* sprite = new Sprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Sprite* Sprite::create(const std::string& file)
{
    return make([&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return make([&](Sprite* s) { return s->initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture)
{
    return make([&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated)
{
    return make([&](Sprite* s) { return s->initWithTexture(texture, rectInPixels, rotated); });
}

Sprite* Sprite::createWithImageData(const unsigned char* data, size_t size)
{
    return make([&](Sprite* s) { return s->initWithImageData(data, size); });
}

bool Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Failed to create sprite '%s': no picture.", file.c_str());
        return false;
    }
    if (!initWithTexture(texture)) return false;
    // Set only after the texture is accepted, so a failed load leaves no file name behind.
    fileName_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return false;
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log("Failed to create sprite: no sprite frame.");
        return false;
    }
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture)
{
    if (!texture) {
        log("Failed to create sprite: no texture.");
        return false;
    }
    return initWithTexture(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated)
{
    if (!texture) {
        log("Failed to create sprite: no texture.");
        return false;
    }
    if (!init()) return false;
    texture_ = texture;
    setTextureRect(rectInPixels, rotated, rectInPixels.size);
    return true;
}

bool Sprite::initWithImageData(const unsigned char* data, size_t size)
{
    Texture2D* texture = Texture2D::createWithData(data, size, "image bytes");
    return texture && initWithTexture(texture);
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    // Keeps the frame alive to the end of the call: assigning frame_ lets go of the old frame, and
    // the lines below still read from the new one.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = frame;
    texture_ = frame->getTexture();
    // The three-argument setTextureRect does not touch the offset, so it is set here; the
    // one-argument form would clear it.
    offsetInPixels_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    // An unknown name gives null, which the overload above ignores, so the current picture stays.
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

std::string Sprite::getFrameName() const { return frame_ ? frame_->getName() : std::string(); }

void Sprite::setTexture(Texture2D* texture)
{
    // Setting the same texture again returns before the frame, offset and file name are cleared.
    if (texture == texture_.get()) return;
    frame_ = nullptr;
    offsetInPixels_ = Vec2();
    fileName_.clear();
    texture_ = texture;
    geometryDirty_ = true;
    // With no texture the rectangle and content size stay, and draw then shows a plain block of
    // that size.
    if (!texture) return;
    float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    // A rotated rectangle takes up its size turned: 30x50 upright needs 50 pixels across and 30
    // down. At x = 100 it fits a texture 150 wide, while one 128 wide is shown whole instead.
    float needW = rectRotated_ ? rect_.size.height : rect_.size.width;
    float needH = rectRotated_ ? rect_.size.width : rect_.size.height;
    // The width test fails for a sprite that never had a rectangle, so its first texture is shown
    // whole.
    bool fits = rect_.size.width > 0.f && rect_.origin.x + needW <= w && rect_.origin.y + needH <= h;
    if (fits) {
        setTextureRect(rect_, rectRotated_, untrimmedInPixels_);
    } else {
        setTextureRect(Rect(0, 0, w, h), false, Size(w, h));
    }
}

void Sprite::setTextureRect(const Rect& rectInPixels)
{
    offsetInPixels_ = Vec2();
    setTextureRect(rectInPixels, false, rectInPixels.size);
}

void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSizeInPixels)
{
    geometryDirty_ = true;
    rect_ = rectInPixels;
    rectRotated_ = rotated;
    // If either untrimmed side is zero or less, the rectangle's own size is used and the picture
    // counts as untrimmed.
    untrimmedInPixels_ = (untrimmedSizeInPixels.width > 0.f && untrimmedSizeInPixels.height > 0.f)
                             ? untrimmedSizeInPixels
                             : rectInPixels.size;
    updateContentSizeFromRect();
}

void Sprite::updateContentSizeFromRect()
{
    // Based on the untrimmed size, so frames trimmed differently from equal originals give the
    // same content size and do not shift the node.
    setContentSize(untrimmedInPixels_ / Texture2D::getContentScaleFactor());
}

// Const because it only refills the mutable cache. The scale and texture recorded here are what
// writeQuad compares to decide whether the cache still holds.
void Sprite::updateGeometry() const
{
    const float scale = Texture2D::getContentScaleFactor();
    geometryDirty_ = false;
    geometryScale_ = scale;
    geometryTexture_ = texture_.get();
    // Example at scale 1: a 40x60 rectangle from a 100x100 original with offset (10, -5) starts at
    // x = 30 + 10 = 40 and y = 20 - 5 = 15, so it covers 40..80 by 15..75.
    const Size untrimmed = untrimmedInPixels_ / scale;
    const float qw = rect_.size.width / scale;
    const float qh = rect_.size.height / scale;
    // A trimmed picture sits at its offset inside the untrimmed box.
    float x0 = (untrimmed.width - qw) / 2.f + offsetInPixels_.x / scale;
    float y0 = (untrimmed.height - qh) / 2.f + offsetInPixels_.y / scale;
    // Mirrors the trimmed box inside the untrimmed one: in that example x0 becomes 100 - (40 + 40)
    // = 20. The picture itself is mirrored by the swaps below; both halves are needed.
    if (flippedX_) x0 = untrimmed.width - (x0 + qw);
    if (flippedY_) y0 = untrimmed.height - (y0 + qh);
    x0_ = x0;
    y0_ = y0;
    x1_ = x0 + qw;
    y1_ = y0 + qh;

    TextureRegion region(texture_.get(), rect_, rectRotated_);
    // Texture points run y down from the upright picture's top-left, while node corners run y up,
    // so y = 0 here belongs to the corners at y1_.
    Vec2 tl = region.texCoord(0.f, 0.f);
    Vec2 tr = region.texCoord(rect_.size.width, 0.f);
    Vec2 bl = region.texCoord(0.f, rect_.size.height);
    Vec2 br = region.texCoord(rect_.size.width, rect_.size.height);
    if (flippedX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flippedY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    uvBL_ = bl;
    uvBR_ = br;
    uvTL_ = tl;
    uvTR_ = tr;
}

inline void Sprite::writeQuad(Quad& quad, const AffineTransform& m, const Color4B& color) const
{
    // The scale factor is shared by all sprites and changing it marks none of them dirty, so it is
    // compared on each write.
    if (geometryDirty_ || geometryScale_ != Texture2D::getContentScaleFactor() || geometryTexture_ != texture_.get())
        updateGeometry();
    // The same arithmetic as AffineTransform::apply on each corner, with the shared products taken once.
    const float ax0 = m.a * x0_, ax1 = m.a * x1_, bx0 = m.b * x0_, bx1 = m.b * x1_;
    const float cy0 = m.c * y0_, cy1 = m.c * y1_, dy0 = m.d * y0_, dy1 = m.d * y1_;
    quad.bl.position = Vec2(ax0 + cy0 + m.tx, bx0 + dy0 + m.ty);
    quad.br.position = Vec2(ax1 + cy0 + m.tx, bx1 + dy0 + m.ty);
    quad.tl.position = Vec2(ax0 + cy1 + m.tx, bx0 + dy1 + m.ty);
    quad.tr.position = Vec2(ax1 + cy1 + m.tx, bx1 + dy1 + m.ty);
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    quad.bl.texCoord = uvBL_;
    quad.br.texCoord = uvBR_;
    quad.tl.texCoord = uvTL_;
    quad.tr.texCoord = uvTR_;
}

Quad Sprite::buildQuad(const AffineTransform& nodeToWorld) const
{
    // No texture counts as premultiplied, which agrees with the default blend.
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    Quad quad;
    writeQuad(quad, nodeToWorld, Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacity(), premultiplied));
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // A sprite with a rectangle but no picture is a plain block of its colour.
    if (!texture_ && (rect_.size.width <= 0.f || rect_.size.height <= 0.f)) return;
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    Color4B color = Renderer::vertexColor(drawColor(), drawOpacity(), premultiplied);
    // Fills the renderer's own slot in place, so no quad is built and copied.
    writeQuad(*renderer.allocQuad(texture_.get(), program_.get(), blend_), nodeToWorld, color);
}

}  // namespace engine
