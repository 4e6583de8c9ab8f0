/*
 * Drives an inner action in equal jumps, keeping its own clock to decide when the next jump is due
 * and leaving the inner action to decide the end.
 */
#include "platform/StepAction.h"

#include <algorithm>

namespace Tessaly {

StepAction* StepAction::create(engine::ActionInterval* inner, int steps)
{
    return engine::createAutoreleased<StepAction>(inner, steps);
}

bool StepAction::init(engine::ActionInterval* inner, int steps)
{
    if (!inner) return false;
    inner_ = inner;
    // Fewer than one jump would never move the inner action.
    steps_ = std::max(1, steps);
    innerDuration_ = inner->getDuration();
    return initWithDuration(innerDuration_);
}

StepAction* StepAction::clone() const
{
    engine::ActionInterval* copy = inner_ ? inner_->clone() : nullptr;
    return copy ? create(copy, steps_) : nullptr;
}

StepAction* StepAction::reverse() const
{
    engine::ActionInterval* back = inner_ ? inner_->reverse() : nullptr;
    return back ? create(back, steps_) : nullptr;
}

void StepAction::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    nextStep_ = 1;
    elapsedTime_ = 0.f;
    inner_->startWithTarget(target);
}

void StepAction::step(float dt)
{
    elapsedTime_ += dt;
    elapsed_ = elapsedTime_;
    // With an inner duration of 2 s and 4 steps, jumps of 0.5 s fall due once the clock passes
    // 0.5, 1, 1.5 and 2 s. After a long frame the overdue jumps follow one per frame.
    if (elapsedTime_ > innerDuration_ * nextStep_ / steps_) {
        ++nextStep_;
        inner_->step(innerDuration_ / steps_);
    }
}

bool StepAction::isDone() const
{
    return inner_->isDone();
}

void StepAction::stop()
{
    inner_->stop();
    engine::ActionInterval::stop();
}

} // namespace Tessaly
