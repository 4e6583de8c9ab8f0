#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

// A picture stretched to any size without stretching its borders: the corners keep their size, the edges
// stretch along one axis and the centre along both. Cap insets are in design units of the picture: either the
// centre rectangle (origin at the picture's top-left, y down) or the four border widths. When the size is
// smaller than two borders, the borders shrink to fit. Colour and opacity tint it as a sprite.
class Scale9Sprite : public Node {
public:
    // A zero capInsets rectangle splits the picture in thirds.
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());

    bool init() override;
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // The drawn size; setContentSize does the same.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // The picture's own size in design units.
    Size getOriginalSize() const;

    void setCapInsets(const Rect& centre);
    void setInsetLeft(float inset) { left_ = inset; }
    void setInsetTop(float inset) { top_ = inset; }
    void setInsetRight(float inset) { right_ = inset; }
    void setInsetBottom(float inset) { bottom_ = inset; }
    float getInsetLeft() const { return left_; }
    float getInsetTop() const { return top_; }
    float getInsetRight() const { return right_; }
    float getInsetBottom() const { return bottom_; }

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    std::string getFrameName() const { return frame_ ? frame_->getName() : std::string(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<SpriteFrame> frame_;
    float left_ = 0.f, top_ = 0.f, right_ = 0.f, bottom_ = 0.f;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
};

} // namespace engine
