#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"

namespace engine {

// The actions one after another. Each starts (takes its start values) when the one before it
// ends; instant actions run on the frame the one before them ends.
class Sequence : public ActionInterval {
public:
    Sequence* clone() const override;
    Sequence* reverse() const override;
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    bool stopped_ = false;
};

// The actions together, all started at once; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    Spawn* clone() const override;
    Spawn* reverse() const override;
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
    bool stopped_ = false;
};

// The action `times` times in a row, restarted from the target's state each time.
class Repeat : public ActionInterval {
public:
    Repeat* clone() const override;
    Repeat* reverse() const override;
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
    bool stopped_ = false;
};

// The action again and again until stopped; time left over at the end of a round goes into the
// next one.
class RepeatForever : public Action {
public:
    RepeatForever* clone() const override;
    // Null when the inner action has no reverse.
    RepeatForever* reverse() const;
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<ActionInterval> inner_;
};

// Runs the action on another node (retained) while this one runs on its own target.
class TargetedAction : public ActionInterval {
public:
    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    RefPtr<Node> forced_;
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace engine
