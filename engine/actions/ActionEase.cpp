/*
 * Bends the progress of an inner action without changing its length. ActionEase starts the inner
 * action together with itself, sends progress through ease() into the inner update(), and stops it
 * with itself; the inner action's own clock is not used. The curves are plain functions of
 * progress, and two macros generate the concrete classes by tying one curve to its create, clone
 * and reverse.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kBackOvershoot = 1.70158f;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
}

// Stays below 0 until t is about 0.63, so a move first backs away from its start: backIn(0.5) is
// about -0.088.
float backIn(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

// This is backIn turned around, 1 - backIn(1 - t), so it passes 1 before settling: backOut(0.5) is
// about 1.088.
float backOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}

float bounceIn(float t)
{
    return 1.f - bounceOut(1.f - t);
}

float bounceOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    if (t < 1.f / 2.75f) return 7.5625f * t * t;
    if (t < 2.f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// The formula alone gives 2^-10, about 0.001, at t = 0, so the check for 0 is what makes the start
// exact. In exponentialOut the check for 1 does the same for the end.
float exponentialIn(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return std::pow(2.f, 10.f * (t - 1.f));
}

float exponentialOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return 1.f - std::pow(2.f, -10.f * t);
}

float sineIn(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return 1.f - std::cos(t * kHalfPi);
}

float sineOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return std::sin(t * kHalfPi);
}

float sineInOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return -0.5f * (std::cos(kPi * t) - 1.f);
}

float easeIn(float t, float rate)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return std::pow(t, rate);
}

// The inverse function of easeIn at the same rate: with rate 2, 0.25 gives 0.5 here and 0.5 gives
// 0.25 there.
float easeOut(float t, float rate)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return std::pow(t, 1.f / rate);
}

float easeInOut(float t, float rate)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate);
    return 1.f - 0.5f * std::pow(2.f - t, rate);
}

} // namespace easing

bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action) return false;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float progress)
{
    // The end is exact whatever the curve's rounding.
    inner_->update(progress >= 1.f ? 1.f : ease(progress));
}

void ActionEase::stop()
{
    // Tested before the base stop clears target_, so a second stop() does not reach the inner
    // action.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

// Mirror must be the class whose curve is 1 - curve(1 - t); with another one the reversed inner
// action would not retrace the same path in time. EaseSineInOut is its own mirror.
#define ENGINE_DEFINE_EASE(Name, curve, Mirror)                 \
    Name* Name::create(ActionInterval* action)                  \
    {                                                           \
        return createAutoreleased<Name>(action);                \
    }                                                           \
    float Name::ease(float t) const { return easing::curve(t); } \
    Name* Name::clone() const                                   \
    {                                                           \
        ActionInterval* copy = inner_->clone();                 \
        return copy ? Name::create(copy) : nullptr;             \
    }                                                           \
    ActionEase* Name::reverse() const                           \
    {                                                           \
        ActionInterval* back = inner_->reverse();               \
        return back ? Mirror::create(back) : nullptr;           \
    }

ENGINE_DEFINE_EASE(EaseBackIn, backIn, EaseBackOut)
ENGINE_DEFINE_EASE(EaseBackOut, backOut, EaseBackIn)
ENGINE_DEFINE_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
ENGINE_DEFINE_EASE(EaseExponentialIn, exponentialIn, EaseExponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialOut, exponentialOut, EaseExponentialIn)
ENGINE_DEFINE_EASE(EaseSineIn, sineIn, EaseSineOut)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut, EaseSineIn)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut, EaseSineInOut)

#undef ENGINE_DEFINE_EASE

bool EaseRate::init(ActionInterval* action, float rate)
{
    rate_ = rate;
    return initWithAction(action);
}

// Power curves reverse to the same curve, In and Out with the inverted rate: near the way back, not exact.
#define ENGINE_DEFINE_EASE_RATE(Name, curve, backRate)            \
    Name* Name::create(ActionInterval* action, float rate)        \
    {                                                             \
        return createAutoreleased<Name>(action, rate);            \
    }                                                             \
    float Name::ease(float t) const { return easing::curve(t, rate_); } \
    Name* Name::clone() const                                     \
    {                                                             \
        ActionInterval* copy = inner_->clone();                   \
        return copy ? Name::create(copy, rate_) : nullptr;        \
    }                                                             \
    Name* Name::reverse() const                                   \
    {                                                             \
        ActionInterval* back = inner_->reverse();                 \
        return back ? Name::create(back, backRate) : nullptr;     \
    }

// backRate is pasted into reverse(), so rate_ is read from the action being reversed. For EaseIn
// at rate 2 the way back uses 0.5, which gives 0.707 at t = 0.5 where the exact mirror would give
// 0.75.
ENGINE_DEFINE_EASE_RATE(EaseIn, easeIn, 1.f / rate_)
ENGINE_DEFINE_EASE_RATE(EaseOut, easeOut, 1.f / rate_)
ENGINE_DEFINE_EASE_RATE(EaseInOut, easeInOut, rate_)

#undef ENGINE_DEFINE_EASE_RATE

} // namespace engine
