#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Easing curves on progress t in [0, 1]; each maps 0 to 0 and 1 to 1 exactly.
namespace easing {
float backIn(float t);       // overshoot 1.70158 backwards first
float backOut(float t);      // overshoot 1.70158 past the end
float bounceIn(float t);
float bounceOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float easeIn(float t, float rate);   // t^rate
float easeOut(float t, float rate);  // t^(1/rate)
float easeInOut(float t, float rate);
} // namespace easing

// Runs the inner action with its progress passed through ease(); same duration.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;
    virtual float ease(float t) const = 0;
    ActionEase* clone() const override { return nullptr; }
    ActionEase* reverse() const override { return nullptr; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RefPtr<ActionInterval> inner_;
};

// Reverse: the mirrored curve (in <-> out) on the inner action's reverse.
#define ENGINE_DECLARE_EASE(Name)                   \
    class Name : public ActionEase {                \
    public:                                         \
        static Name* create(ActionInterval* action); \
        bool init(ActionInterval* action) { return initWithAction(action); } \
        float ease(float t) const override;         \
        Name* clone() const override;               \
        ActionEase* reverse() const override;       \
    };

ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)

#undef ENGINE_DECLARE_EASE

// Power-curve easings with a rate (2 = quadratic).
class EaseRate : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);

protected:
    float rate_ = 2.f;
};

// Reverse: the same curve on the inner action's reverse, In and Out at the inverted rate, InOut at the same.
#define ENGINE_DECLARE_EASE_RATE(Name)                          \
    class Name : public EaseRate {                              \
    public:                                                     \
        static Name* create(ActionInterval* action, float rate); \
        float ease(float t) const override;                     \
        Name* clone() const override;                           \
        Name* reverse() const override;                         \
    };

ENGINE_DECLARE_EASE_RATE(EaseIn)
ENGINE_DECLARE_EASE_RATE(EaseOut)
ENGINE_DECLARE_EASE_RATE(EaseInOut)

#undef ENGINE_DECLARE_EASE_RATE

} // namespace engine
