#pragma once

#include <cstdint>

#include "engine/scene/Action.h"
#include "engine/base/Geometry.h"

namespace engine {

// Base of the actions that last a while. To write your own: derive, call initWithDuration from your
// init, capture start values in startWithTarget (call the base first) and set the target's
// properties in update(progress). Time is measured on accumulated frame time: the action takes
// its first step on the frame after it was run and gets update(1) on the frame where its
// duration has elapsed (a 0.5 s action at 60 frames per second: frame 30).
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    ActionInterval* clone() const override { return nullptr; }
    ActionInterval* reverse() const override { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0.0;
};

class DelayTime : public ActionInterval {
public:
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
};

class MoveBy : public ActionInterval {
public:
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;
};

class MoveTo : public MoveBy {
public:
    MoveTo* clone() const override;
    MoveBy* reverse() const override { return nullptr; }
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;

private:
    Vec2 position_;
};

// Hops along the line to the end point: `jumps` arcs of the given height.
class JumpBy : public ActionInterval {
public:
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 end_;
    float height_ = 0.f;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    JumpTo* clone() const override;
    JumpBy* reverse() const override { return nullptr; }
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;

private:
    Vec2 endPosition_;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo* clone() const override;
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
public:
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;

private:
    float byX_ = 1.f, byY_ = 1.f;
};

// Turns linearly from the current angle to the given one (no wrap to the shorter way), so the
// end angle is exactly the one asked for.
class RotateTo : public ActionInterval {
public:
    RotateTo* clone() const override;
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    float start_ = 0.f;
    float end_ = 0.f;
};

class RotateBy : public RotateTo {
public:
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;

private:
    float by_ = 0.f;
};

// Turn about the vertical axis (Node::setRotationY) to the given angle.
class RotateYTo : public ActionInterval {
public:
    RotateYTo* clone() const override;
    static RotateYTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    float start_ = 0.f;
    float end_ = 0.f;
};

// From the current opacity to the given one.
class FadeTo : public ActionInterval {
public:
    FadeTo* clone() const override;
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    uint8_t start_ = 255;
    uint8_t end_ = 255;
};

// To opacity 255 from the current one.
class FadeIn : public FadeTo {
public:
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a fade-out
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
};

// To opacity 0 from the current one.
class FadeOut : public FadeTo {
public:
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a fade-in
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
};

class TintTo : public ActionInterval {
public:
    TintTo* clone() const override;
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool init(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    Color3B start_;
    Color3B end_;
};

// Hides and shows the target `times` times (each blink: hidden the first half, shown the second);
// the visibility it had is restored when the action stops.
class Blink : public ActionInterval {
public:
    Blink* clone() const override;
    Blink* reverse() const override;
    static Blink* create(float duration, int times);
    bool init(float duration, int times);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    int times_ = 1;
    bool originalVisible_ = true;
};

} // namespace engine
