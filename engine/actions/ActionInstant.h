#pragma once

#include <functional>

#include "engine/scene/Action.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Node;

// Happens at once, on its first step (inside a Sequence: on the frame the action before it ends).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override { return nullptr; }
    // Instant actions are their own reverse unless they say otherwise.
    ActionInstant* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

// Shows (Visible) or hides the target: Show and Hide, each the other's reverse.
template <bool Visible>
class SetVisibility : public ActionInstant {
public:
    SetVisibility* clone() const override;
    ActionInstant* reverse() const override;
    static SetVisibility* create();
    bool init() { return true; }
    void update(float progress) override;
};

extern template class SetVisibility<true>;
extern template class SetVisibility<false>;
using Show = SetVisibility<true>;
using Hide = SetVisibility<false>;

class Place : public ActionInstant {
public:
    Place* clone() const override;
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float progress) override;

private:
    Vec2 position_;
};

// Calls a function once. A member function's target is retained while the action lives.
class CallFunc : public ActionInstant {
public:
    CallFunc* clone() const override;
    template <class Target, class T>
    static CallFunc* create(Target* target, void (T::*fn)())
    {
        T* self = static_cast<T*>(target);
        return create(static_cast<Ref*>(target), [self, fn] { (self->*fn)(); });
    }
    static CallFunc* create(std::function<void()> fn) { return create(nullptr, std::move(fn)); }
    static CallFunc* create(Ref* retained, std::function<void()> fn);
    bool init(Ref* retained, std::function<void()> fn);
    void update(float progress) override;

private:
    RefPtr<Ref> retained_;
    std::function<void()> fn_;
};

// Calls a function with the node that runs the action.
class CallFuncN : public ActionInstant {
public:
    CallFuncN* clone() const override;
    template <class Target, class T>
    static CallFuncN* create(Target* target, void (T::*fn)(Node*))
    {
        T* self = static_cast<T*>(target);
        return create(static_cast<Ref*>(target), [self, fn](Node* node) { (self->*fn)(node); });
    }
    static CallFuncN* create(std::function<void(Node*)> fn) { return create(nullptr, std::move(fn)); }
    static CallFuncN* create(Ref* retained, std::function<void(Node*)> fn);
    bool init(Ref* retained, std::function<void(Node*)> fn);
    void update(float progress) override;

private:
    RefPtr<Ref> retained_;
    std::function<void(Node*)> fn_;
};

// Removes the node that runs it from its parent.
class RemoveSelf : public ActionInstant {
public:
    RemoveSelf* clone() const override;
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float progress) override;

private:
    bool cleanup_ = true;
};

} // namespace engine
