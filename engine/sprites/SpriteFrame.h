#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One picture inside a texture (usually a sprite sheet): the rectangle in texture pixels, whether it is stored
// turned 90 degrees clockwise, and the untrimmed size and offset. Holds its texture.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    // offset: centre of the trimmed rect relative to the centre of the original, in pixels, y up.
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                               const Size& originalSizeInPixels);

    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    // In texture pixels; the size is the picture's upright size even when it is stored rotated.
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // Untrimmed size in design units (pixels / content scale factor).
    Size getOriginalSizeInDesignUnits() const;

    // The name it is registered under in the frame cache ("" for a frame made by hand).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace engine
