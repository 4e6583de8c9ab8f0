/*
 * Combines actions by turning one progress value into start, update and stop calls on the inner
 * actions. Sequence, Spawn and Repeat scale progress to seconds and work out which part or round
 * that time falls in, while TargetedAction hands it on unchanged. RepeatForever has no length, so
 * it steps its inner action with real time. A call into a part may stop the whole group, so the
 * loops test stopped_ or target_ before going on. startWithTarget must run before update: it
 * resets this state, which also lets one object run again.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

namespace engine {

// Composites drive their parts through update(progress) on the composite's own clock, so an
// outer easing or repeat bends the whole group.

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createAutoreleased<Sequence>(actions);
}

// Durations 1, 2 and 0 give starts 0, 1 and 3 and a total of 3; an empty list gives a total of 0.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    actions_.clear();
    starts_.clear();
    double total = 0;
    // Null entries are skipped, so a list may end with nullptr.
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(static_cast<float>(total));
}

// Starts no part yet: update() starts the first one too.
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    stopped_ = false;
}

// Walks on from current_ through as many parts as the time covers, so a long frame skips none.
// With parts of 1 and 2 seconds, progress 0.5 is t = 1.5: the first part gets update(1) and
// stop(), then the second starts and gets (1.5 - 1) / 2 = 0.25.
void Sequence::update(float progress)
{
    bool end = progress >= 1.f;
    // An easing may send progress below 0, which counts as time 0.
    double t = end ? duration_ : std::max(0.0, static_cast<double>(progress) * duration_);
    while (current_ < actions_.size() && !stopped_) {
        FiniteTimeAction* action = actions_[current_].get();
        double start = starts_[current_];
        if (!currentStarted_) {
            // Not applied at the end, since rounding the total to float could leave the last start
            // just beyond t.
            if (!end && t + kTimeEpsilon < start) break;
            // Set before the call, so a stop() coming from inside the part's start finds it
            // running and stops it.
            currentStarted_ = true;
            action->startWithTarget(target_);
            if (stopped_) return;
        }
        double length = action->getDuration();
        // A part of length 0 takes this branch as soon as it starts, so the division below does
        // not see a zero length.
        if (end || t + kTimeEpsilon >= start + length) {
            action->update(1.f);
            if (stopped_) return;
            action->stop();
            if (stopped_) return;
            current_++;
            currentStarted_ = false;
            continue;
        }
        action->update(static_cast<float>((t - start) / length));
        break;
    }
}

// Stops the part in progress; finished parts got their stop() in update() and later ones have not
// started. currentStarted_ is cleared first, so a nested call does not stop the part twice.
void Sequence::stop()
{
    if (!stopped_ && currentStarted_ && current_ < actions_.size()) {
        currentStarted_ = false;
        actions_[current_]->stop();
    }
    stopped_ = true;
    ActionInterval::stop();
}

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    actions_.clear();
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    stopped_ = false;
    // Parts count as finished until their own start, so a stop() from inside one start leaves the
    // ones after it alone.
    finished_.assign(actions_.size(), true);
    for (size_t i = 0; i < actions_.size(); ++i) {
        finished_[i] = false;
        actions_[i]->startWithTarget(target);
        if (stopped_) return;
    }
}

// Runs the unfinished parts on one clock, scaled to their own lengths. With parts of 1 and 2
// seconds, progress 0.75 is t = 1.5: the first gets update(1) and stop() and is passed over from
// then on, the second gets 1.5 / 2 = 0.75.
void Spawn::update(float progress)
{
    bool end = progress >= 1.f;
    double t = end ? duration_ : std::max(0.0, static_cast<double>(progress) * duration_);
    for (size_t i = 0; i < actions_.size() && !stopped_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        double length = action->getDuration();
        if (end || t + kTimeEpsilon >= length) {
            finished_[i] = true;
            action->update(1.f);
            if (stopped_) return;
            action->stop();
        } else {
            action->update(static_cast<float>(t / length));
        }
    }
}

void Spawn::stop()
{
    if (!stopped_) {
        stopped_ = true;
        for (size_t i = 0; i < actions_.size() && i < finished_.size(); ++i) {
            if (!finished_[i]) {
                finished_[i] = true;
                actions_[i]->stop();
            }
        }
    }
    ActionInterval::stop();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times)
{
    if (!action) return false;
    inner_ = action;
    times_ = std::max(1u, times);
    return initWithDuration(action->getDuration() * static_cast<float>(times_));
}

// Unlike in Sequence, the first round starts here; update() starts the later ones when their time
// comes.
void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    done_ = 0;
    stopped_ = false;
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

// With a 0.5 second action three times, progress 0.5 is t = 0.75: round one ends at 0.5 with
// update(1) and stop(), then round two starts and gets (0.75 - 0.5) / 0.5 = 0.5. An action of
// length 0 runs its remaining rounds in one update.
void Repeat::update(float progress)
{
    bool end = progress >= 1.f;
    double t = end ? duration_ : std::max(0.0, static_cast<double>(progress) * duration_);
    double length = inner_->getDuration();
    while (done_ < times_ && !stopped_) {
        if (!innerRunning_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (stopped_) return;
        }
        double roundEnd = (done_ + 1) * length;
        if (end || t + kTimeEpsilon >= roundEnd) {
            inner_->update(1.f);
            if (stopped_) return;
            innerRunning_ = false;
            inner_->stop();
            done_++;
            continue;
        }
        inner_->update(static_cast<float>((t - done_ * length) / length));
        break;
    }
}

void Repeat::stop()
{
    if (!stopped_ && innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    stopped_ = true;
    ActionInterval::stop();
}

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    Node* target = target_;
    inner_->step(dt);
    if (target_ != target || !target_) return;  // stopped from inside the step
    if (!inner_->isDone()) return;
    double length = inner_->getDuration();
    // Read before the restart, which sets elapsed back to 0. isDone() allows a little slack, so
    // the difference may be just below 0.
    double over = std::max(0.0, inner_->getElapsed() - length);
    // Whole rounds missed in a long frame are dropped: with a length of 0.5, an excess of 1.2
    // becomes 0.2.
    if (length > 0 && over > length) over = std::fmod(over, length);
    inner_->stop();
    inner_->startWithTarget(target_);
    if (over > 0) inner_->step(static_cast<float>(over));
}

void RepeatForever::stop()
{
    if (target_) inner_->stop();
    Action::stop();
}

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action)
{
    if (!target || !action) return false;
    forced_ = target;
    inner_ = action;
    return initWithDuration(action->getDuration());
}

// The base keeps the node this action runs on, which stop() uses as the running mark; the inner
// action works on forced_.
void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(forced_.get());
}

void TargetedAction::update(float progress)
{
    inner_->update(progress);
}

void TargetedAction::stop()
{
    if (target_) inner_->stop();
    ActionInterval::stop();
}

} // namespace engine

// Copies and reverses. A composite can be reversed only when every part can.
namespace engine {

// One part that cannot be copied makes the whole result null; the copies made so far are
// autoreleased and need no clean-up here.
Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return nullptr;
        parts.push_back(copy);
    }
    return Sequence::create(parts);
}

// Reverses both the order and the parts: A then B becomes B back, then A back.
Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> parts;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* back = (*it)->reverse();
        if (!back) return nullptr;
        parts.push_back(back);
    }
    return Sequence::create(parts);
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) {
        FiniteTimeAction* copy = action->clone();
        if (!copy) return nullptr;
        parts.push_back(copy);
    }
    return Spawn::create(parts);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> parts;
    for (const auto& action : actions_) {
        FiniteTimeAction* back = action->reverse();
        if (!back) return nullptr;
        parts.push_back(back);
    }
    return Spawn::create(parts);
}

Repeat* Repeat::clone() const
{
    FiniteTimeAction* copy = inner_->clone();
    return copy ? Repeat::create(copy, times_) : nullptr;
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* back = inner_->reverse();
    return back ? Repeat::create(back, times_) : nullptr;
}

RepeatForever* RepeatForever::clone() const
{
    ActionInterval* copy = inner_->clone();
    return copy ? RepeatForever::create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* back = inner_->reverse();
    return back ? RepeatForever::create(back) : nullptr;
}

TargetedAction* TargetedAction::clone() const
{
    FiniteTimeAction* copy = inner_->clone();
    return copy ? TargetedAction::create(forced_.get(), copy) : nullptr;
}

TargetedAction* TargetedAction::reverse() const
{
    FiniteTimeAction* back = inner_->reverse();
    return back ? TargetedAction::create(forced_.get(), back) : nullptr;
}

} // namespace engine
