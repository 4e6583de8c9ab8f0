/*
 * Draws one sprite frame as a three by three grid whose outer rows and columns keep their size
 * while the middle ones stretch. The frame and four border widths are the stored state; the grid
 * is worked out afresh on each draw from them and the node's content size, so resizing or changing
 * an inset needs no further call. The factories build a frame where needed and share one helper
 * for creation and failure.
 */
#include "engine/sprites/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureRegion.h"

#include <algorithm>

namespace engine {

namespace {
Scale9Sprite* make(SpriteFrame* frame, const Rect& capInsets)
{
    auto* sprite = new Scale9Sprite();
    // A failed init is deleted directly, because the object is handed to the autorelease pool only
    // after it succeeds.
    if (!sprite->initWithSpriteFrame(frame, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}
}  // namespace

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Failed to create nine-slice sprite '%s': no picture.", file.c_str());
        return nullptr;
    }
    // Wraps the whole picture in a frame; the rectangle is in texture pixels, not design units.
    SpriteFrame* frame =
        SpriteFrame::create(texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    return make(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    return make(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    return make(frame, capInsets);
}

bool Scale9Sprite::init()
{
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets)
{
    if (!frame) {
        log("Failed to create nine-slice sprite: no sprite frame.");
        return false;
    }
    if (!init()) return false;
    // The frame must come first: setCapInsets measures the borders against the frame's original
    // size.
    setSpriteFrame(frame);
    setCapInsets(capInsets);
    return true;
}

Size Scale9Sprite::getOriginalSize() const
{
    return frame_ ? frame_->getRect().size / Texture2D::getContentScaleFactor() : Size();
}

// Only the first frame sets the content size. Later ones are drawn at the size the node already
// has and with the insets already set, even if their picture differs in size. Null is ignored.
void Scale9Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) return;
    bool first = !frame_;
    frame_ = frame;
    if (first) setContentSize(getOriginalSize());
}

// Turns the centre rectangle into border widths. For a 30 by 30 picture and a centre at (10,8)
// sized 12 by 16, left is 10, top 8, right 30 - 22 = 8 and bottom 30 - 24 = 6. An empty centre
// gives 10 on each side.
void Scale9Sprite::setCapInsets(const Rect& centre)
{
    Size original = getOriginalSize();
    if (centre.size.width <= 0.f || centre.size.height <= 0.f) {
        left_ = right_ = original.width / 3.f;
        top_ = bottom_ = original.height / 3.f;
        return;
    }
    left_ = centre.getMinX();
    top_ = centre.getMinY();
    right_ = std::max(0.f, original.width - centre.getMaxX());
    bottom_ = std::max(0.f, original.height - centre.getMaxY());
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    if (!frame_ || !frame_->getTexture()) return;
    const float scale = Texture2D::getContentScaleFactor();
    const Size original = getOriginalSize();
    const float w = contentSize_.width, h = contentSize_.height;
    if (w <= 0.f || h <= 0.f) return;

    // Limits the borders to the picture: left is served first and right gets at most what remains,
    // and likewise bottom before top.
    float left = std::min(left_, original.width), right = std::min(right_, original.width - left);
    float bottom = std::min(bottom_, original.height), top = std::min(top_, original.height - bottom);
    // Borders wider than the node shrink together.
    float fitX = (left + right > w && left + right > 0.f) ? w / (left + right) : 1.f;
    // With top and bottom 10 and a height of 10 the factor is 0.5, so the rows fall at 0, 5, 5 and
    // 10 and the middle one has no height.
    float fitY = (top + bottom > h && top + bottom > 0.f) ? h / (top + bottom) : 1.f;

    // Node space columns and rows (y up) and picture space ones (pixels, y down).
    const float xs[4] = {0.f, left * fitX, w - right * fitX, w};
    const float ys[4] = {0.f, bottom * fitY, h - top * fitY, h};
    const float pw = original.width * scale, ph = original.height * scale;
    const float us[4] = {0.f, left * scale, pw - right * scale, pw};
    // Runs from the picture's bottom up to 0, so that row 0, the lowest in node space, takes the
    // picture's lowest strip. These use the unshrunk borders: a shrunken border still shows its
    // whole strip.
    const float vs[4] = {ph, ph - bottom * scale, top * scale, 0.f};

    Texture2D* texture = frame_->getTexture();
    TextureRegion region(texture, frame_->getRect(), frame_->isRotated());
    Color4B color = Renderer::vertexColor(getDisplayedColor(), getDisplayedOpacity(), texture->hasPremultipliedAlpha());
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Drops cells with no area, such as the middle row when the borders fill the node.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            Quad q;
            q.bl = {nodeToWorld.apply(Vec2(xs[col], ys[row])), color, region.texCoord(us[col], vs[row])};
            q.br = {nodeToWorld.apply(Vec2(xs[col + 1], ys[row])), color, region.texCoord(us[col + 1], vs[row])};
            q.tl = {nodeToWorld.apply(Vec2(xs[col], ys[row + 1])), color, region.texCoord(us[col], vs[row + 1])};
            q.tr = {nodeToWorld.apply(Vec2(xs[col + 1], ys[row + 1])), color,
                    region.texCoord(us[col + 1], vs[row + 1])};
            renderer.addQuad(texture, nullptr, blend_, q);
        }
    }
}

}  // namespace engine
