#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <utility>

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

namespace {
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
    RefPtr<SpriteFrame> keep(frame);
    frame_ = frame;
    texture_ = frame->getTexture();
    offsetInPixels_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

std::string Sprite::getFrameName() const { return frame_ ? frame_->getName() : std::string(); }

void Sprite::setTexture(Texture2D* texture)
{
    if (texture == texture_.get()) return;
    frame_ = nullptr;
    offsetInPixels_ = Vec2();
    fileName_.clear();
    texture_ = texture;
    if (!texture) return;
    float w = float(texture->getPixelsWide()), h = float(texture->getPixelsHigh());
    float needW = rectRotated_ ? rect_.size.height : rect_.size.width;
    float needH = rectRotated_ ? rect_.size.width : rect_.size.height;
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
    rect_ = rectInPixels;
    rectRotated_ = rotated;
    untrimmedInPixels_ = (untrimmedSizeInPixels.width > 0.f && untrimmedSizeInPixels.height > 0.f)
                             ? untrimmedSizeInPixels
                             : rectInPixels.size;
    updateContentSizeFromRect();
}

void Sprite::updateContentSizeFromRect()
{
    setContentSize(untrimmedInPixels_ / Texture2D::getContentScaleFactor());
}

Quad Sprite::buildQuad(const AffineTransform& nodeToWorld) const
{
    const float scale = Texture2D::getContentScaleFactor();
    const Size untrimmed = untrimmedInPixels_ / scale;
    const float qw = rect_.size.width / scale;
    const float qh = rect_.size.height / scale;
    // A trimmed picture sits at its offset inside the untrimmed box.
    float x0 = (untrimmed.width - qw) / 2.f + offsetInPixels_.x / scale;
    float y0 = (untrimmed.height - qh) / 2.f + offsetInPixels_.y / scale;
    if (flippedX_) x0 = untrimmed.width - (x0 + qw);
    if (flippedY_) y0 = untrimmed.height - (y0 + qh);
    const float x1 = x0 + qw, y1 = y0 + qh;

    TextureRegion region(texture_.get(), rect_, rectRotated_);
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
    bool premultiplied = !texture_ || texture_->hasPremultipliedAlpha();
    Color4B color = Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacity(), premultiplied);
    Quad quad;
    quad.bl = {nodeToWorld.apply(Vec2(x0, y0)), color, bl};
    quad.br = {nodeToWorld.apply(Vec2(x1, y0)), color, br};
    quad.tl = {nodeToWorld.apply(Vec2(x0, y1)), color, tl};
    quad.tr = {nodeToWorld.apply(Vec2(x1, y1)), color, tr};
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    // A sprite with a rectangle but no picture is a plain block of its colour.
    if (!texture_ && (rect_.size.width <= 0.f || rect_.size.height <= 0.f)) return;
    renderer.addQuad(texture_.get(), program_.get(), blend_, buildQuad(nodeToWorld));
}

}  // namespace engine
