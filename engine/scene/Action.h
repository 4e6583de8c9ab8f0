#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something a node does over time, run by the ActionManager (Node::runAction). The manager calls
// startWithTarget once, step(dt) every frame until isDone(), then stop(). The target is borrowed:
// the manager keeps it alive while the action runs.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) {}
    // progress in [0, 1] (easings may overshoot); 1 means the end values exactly.
    virtual void update(float progress) {}
    virtual bool isDone() const { return true; }
    // A fresh, autoreleased action with the same parameters (not started, no tag); null when the
    // action cannot be copied.
    virtual Action* clone() const { return nullptr; }

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a known length; the part that Sequence, Spawn and Repeat compose.
class FiniteTimeAction : public Action {
public:
    FiniteTimeAction* clone() const override { return nullptr; }
    // The action played backwards (autoreleased), for the relative actions; null for absolute ones
    // ("to" actions), which have no start to go back to until they run.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

protected:
    float duration_ = 0.f;
};

} // namespace engine
