#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace Tessaly {

// Plays an inner action in N jumps instead of smoothly: once the elapsed time passes each k/N of the inner
// duration, the inner action moves on by one N-th (at most one jump per frame). Done when the inner is.
class StepAction : public engine::ActionInterval {
public:
    static StepAction* create(engine::ActionInterval* inner, int steps);
    bool init(engine::ActionInterval* inner, int steps);

    StepAction* clone() const override;
    StepAction* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    void stop() override;

    engine::ActionInterval* getInnerAction() const { return inner_.get(); }
    int getSteps() const { return steps_; }

private:
    engine::RefPtr<engine::ActionInterval> inner_;
    int steps_ = 1;
    int nextStep_ = 1;
    float innerDuration_ = 0.f;
    float elapsedTime_ = 0.f;
};

} // namespace Tessaly
