/*
 * Actions that run for a set time, such as moving, scaling or fading a node. step() adds up frame
 * time, turns it into progress and calls update(), which writes a value between the stored start
 * and end to the target. Start values are read in startWithTarget(), not at creation, so an action
 * fits the state the node has when its turn comes; the relative kinds work out their end there
 * too. Frames are computed from those stored ends, so rounding errors do not build up. When a
 * composite calls update() directly, the clock here stands still.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

// t is not limited to [0, 1]: from 10 to 20, an overshoot of 1.1 gives 21. At t = 1 rounding can
// miss the end slightly, which is why the update() methods set the end value themselves.
float lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// An overshooting easing can leave the byte range, and casting such a float is undefined, so it is
// clamped: 0 to 255 at 1.1 gives about 280 and becomes 255.
uint8_t lerpByte(uint8_t from, uint8_t to, float t)
{
    float value = std::round(lerp(from, to, t));
    return static_cast<uint8_t>(std::clamp(value, 0.f, 255.f));
}

} // namespace

// A negative duration becomes 0, and the first step then finishes the action.
bool ActionInterval::initWithDuration(float duration)
{
    duration_ = std::max(0.f, duration);
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

// For a length of 0.5, an elapsed 0.125 gives progress 0.25. With length 0 isDone() is true at
// once, so the division is not reached.
void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    // The frame that reaches the duration (within float slack) gets exactly 1.
    float progress = isDone() ? 1.f : static_cast<float>(elapsed_ / duration_);
    update(progress);
}

// The same test picks progress 1 in step(), so the frame that makes this true is also the one that
// sends the end value.
bool ActionInterval::isDone() const
{
    return elapsed_ + kTimeEpsilon >= duration_;
}

DelayTime* DelayTime::create(float duration)
{
    return createAutoreleased<DelayTime>(duration);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta)
{
    delta_ = delta;
    return initWithDuration(duration);
}

// From (10, 0) with a delta of (20, 10) the end is (30, 10), and progress 0.25 gives (15, 2.5).
// Position changes made elsewhere during the move are overwritten by the next update.
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void MoveBy::update(float progress)
{
    if (!target_) return;
    // Exact equality is meant: values above 1 come from easings and must go past the end.
    if (progress == 1.f) {
        target_->setPosition(end_);
    } else {
        target_->setPosition(Vec2(lerp(start_.x, end_.x, progress), lerp(start_.y, end_.y, progress)));
    }
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position)
{
    position_ = position;
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    delta_ = position_ - start_;
    // Set from position_ rather than start_ + delta_, which could be off by rounding.
    end_ = position_;
}

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps)
{
    delta_ = delta;
    height_ = height;
    jumps_ = std::max(1, jumps);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void JumpBy::update(float progress)
{
    if (!target_) return;
    if (progress == 1.f) {
        target_->setPosition(end_);
        return;
    }
    // Each hop is a parabola peaking at `height` halfway through it.
    float hop = std::fmod(progress * jumps_, 1.f);
    // With 2 jumps, progress 0.25 is hop 0.5, and 4 * 0.5 * 0.5 = 1 lifts by the full height_; the
    // lift is added to the straight move.
    float lift = height_ * 4.f * hop * (1.f - hop);
    target_->setPosition(
        Vec2(lerp(start_.x, end_.x, progress), lerp(start_.y, end_.y, progress) + lift));
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps)
{
    endPosition_ = position;
    return JumpBy::init(duration, Vec2(), height, jumps);
}

// The base start must come first: it fills start_, and its provisional end_ is then replaced.
void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    delta_ = endPosition_ - start_;
    end_ = endPosition_;
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY)
{
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress)
{
    if (!target_) return;
    if (progress == 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
    } else {
        target_->setScaleX(lerp(startX_, endX_, progress));
        target_->setScaleY(lerp(startY_, endY_, progress));
    }
}

ScaleBy* ScaleBy::create(float duration, float scale)
{
    return createAutoreleased<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY)
{
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

// The factors are kept apart from the ends, which a start overwrites; clone() and reverse() need
// the factors.
bool ScaleBy::init(float duration, float scaleX, float scaleY)
{
    byX_ = scaleX;
    byY_ = scaleY;
    return ScaleTo::init(duration, scaleX, scaleY);
}

// A node at scale 2 with factor 1.5 ends at 3; started again from there, it goes to 4.5.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees)
{
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees)
{
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// Plain interpolation, not the shorter way round: from 350 to 10 it turns back and is at 180 in
// the middle.
void RotateTo::update(float progress)
{
    if (!target_) return;
    target_->setRotation(progress == 1.f ? end_ : lerp(start_, end_, progress));
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees)
{
    by_ = degrees;
    return RotateTo::init(duration, degrees);
}

// From 350 by 20 this aims at 370, so the turn keeps its direction past 360.
void RotateBy::startWithTarget(Node* target)
{
    RotateTo::startWithTarget(target);
    end_ = start_ + by_;
}

RotateYTo* RotateYTo::create(float duration, float degrees)
{
    return createAutoreleased<RotateYTo>(duration, degrees);
}

bool RotateYTo::init(float duration, float degrees)
{
    end_ = degrees;
    return initWithDuration(duration);
}

void RotateYTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getRotationY();
}

void RotateYTo::update(float progress)
{
    if (!target_) return;
    target_->setRotationY(progress == 1.f ? end_ : lerp(start_, end_, progress));
}

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity)
{
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

// From 255 to 0, progress 0.5 is 127.5, which is rounded to 128.
void FadeTo::update(float progress)
{
    if (!target_) return;
    target_->setOpacity(progress == 1.f ? end_ : lerpByte(start_, end_, progress));
}

FadeIn* FadeIn::create(float duration)
{
    return createAutoreleased<FadeIn>(duration);
}

FadeOut* FadeOut::create(float duration)
{
    return createAutoreleased<FadeOut>(duration);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return createAutoreleased<TintTo>(duration, r, g, b);
}

bool TintTo::init(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    end_ = Color3B(r, g, b);
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

// The channels move independently: from (0, 100, 200) to (100, 100, 0), progress 0.25 gives (25,
// 100, 150).
void TintTo::update(float progress)
{
    if (!target_) return;
    if (progress == 1.f) {
        target_->setColor(end_);
        return;
    }
    target_->setColor(Color3B(lerpByte(start_.r, end_.r, progress), lerpByte(start_.g, end_.g, progress),
                              lerpByte(start_.b, end_.b, progress)));
}

Blink* Blink::create(float duration, int times)
{
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, int times)
{
    times_ = std::max(1, times);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float progress)
{
    if (!target_) return;
    if (progress == 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // A blink is hidden in its first half and shown in its second: with 2 blinks, progress 0.1 is
    // phase 0.2, hidden, and 0.3 is phase 0.6, shown.
    float phase = std::fmod(progress * times_, 1.f);
    target_->setVisible(phase >= 0.5f);
}

// Puts visibility back even when the action is cut short in a hidden half; target_ is tested
// before the base stop clears it.
void Blink::stop()
{
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

} // namespace engine

// Copies and reverses.
namespace engine {

DelayTime* DelayTime::clone() const { return DelayTime::create(duration_); }
DelayTime* DelayTime::reverse() const { return clone(); }
MoveBy* MoveBy::clone() const { return MoveBy::create(duration_, delta_); }
// Built from the stored delta, so it works before the action has run; it moves back from wherever
// the node is when it starts.
MoveBy* MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }
MoveTo* MoveTo::clone() const { return MoveTo::create(duration_, position_); }
JumpBy* JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }
JumpBy* JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }
JumpTo* JumpTo::clone() const { return JumpTo::create(duration_, endPosition_, height_, jumps_); }
ScaleTo* ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }
ScaleBy* ScaleBy::clone() const { return ScaleBy::create(duration_, byX_, byY_); }
// A factor of 2 reverses to 0.5; a factor of 0 has no inverse, so the result is null.
ScaleBy* ScaleBy::reverse() const
{
    if (byX_ == 0.f || byY_ == 0.f) return nullptr;
    return ScaleBy::create(duration_, 1.f / byX_, 1.f / byY_);
}
RotateTo* RotateTo::clone() const { return RotateTo::create(duration_, end_); }
RotateBy* RotateBy::clone() const { return RotateBy::create(duration_, by_); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(duration_, -by_); }
RotateYTo* RotateYTo::clone() const { return RotateYTo::create(duration_, end_); }
FadeTo* FadeTo::clone() const { return FadeTo::create(duration_, end_); }
FadeIn* FadeIn::clone() const { return FadeIn::create(duration_); }
// Gives the opposite fade of the same length, without using the opacity recorded at the start.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }
FadeOut* FadeOut::clone() const { return FadeOut::create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }
TintTo* TintTo::clone() const { return TintTo::create(duration_, end_.r, end_.g, end_.b); }
Blink* Blink::clone() const { return Blink::create(duration_, times_); }
Blink* Blink::reverse() const { return clone(); }

} // namespace engine
