#include "engine/actions/ActionEase.h"

#include <cmath>

namespace engine {

namespace easing {

namespace {
constexpr float kBackOvershoot = 1.70158f;
constexpr float kHalfPi = 1.57079632679f;
constexpr float kPi = 3.14159265359f;
}

float backIn(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

float backOut(float t)
{
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    t -= 1.f;
    return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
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
    if (target_) inner_->stop();
    ActionInterval::stop();
}

#define ENGINE_DEFINE_EASE(Name, curve)                     \
    Name* Name::create(ActionInterval* action)              \
    {                                                       \
        return createAutoreleased<Name>(action);            \
    }                                                       \
    float Name::ease(float t) const { return easing::curve(t); }

ENGINE_DEFINE_EASE(EaseBackIn, backIn)
ENGINE_DEFINE_EASE(EaseBackOut, backOut)
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut)
ENGINE_DEFINE_EASE(EaseExponentialIn, exponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, exponentialOut)
ENGINE_DEFINE_EASE(EaseSineIn, sineIn)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut)

#undef ENGINE_DEFINE_EASE

bool EaseRate::init(ActionInterval* action, float rate)
{
    rate_ = rate;
    return initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    return createAutoreleased<EaseIn>(action, rate);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    return createAutoreleased<EaseOut>(action, rate);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate)
{
    return createAutoreleased<EaseInOut>(action, rate);
}

} // namespace engine
