/*
 * Checks and stores the description of one picture inside a texture. The short create describes an
 * unrotated, untrimmed picture and goes through the long one, which deletes the object when init
 * refuses it, so a caller gets either a filled-in frame or null.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/base/Log.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels)
{
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels)
{
    auto* frame = new SpriteFrame();
    if (!frame->init(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& originalSizeInPixels)
{
    if (!texture) {
        log("Failed to create sprite frame: no texture.");
        return false;
    }
    if (rectInPixels.size.width <= 0.f || rectInPixels.size.height <= 0.f) {
        log("Failed to create sprite frame: empty rectangle.");
        return false;
    }
    texture_ = texture;
    rect_ = rectInPixels;
    rotated_ = rotated;
    offset_ = offsetInPixels;
    // An original size with either side zero or negative counts as not given: a 40x30 rectangle
    // with an original size of {0,30} gets 40x30.
    originalSize_ = (originalSizeInPixels.width > 0.f && originalSizeInPixels.height > 0.f) ? originalSizeInPixels
                                                                                            : rectInPixels.size;
    return true;
}

Size SpriteFrame::getOriginalSizeInDesignUnits() const
{
    // At a content scale factor of 2, a 200x100 pixel original gives 100x50.
    return originalSize_ / Texture2D::getContentScaleFactor();
}

}  // namespace engine
