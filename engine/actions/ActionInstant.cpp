/*
 * Actions that do their whole work in one update() and ignore the progress value. Run alone,
 * step() marks the action done and calls update(); inside a Sequence, Spawn or Repeat, update() is
 * called directly and step() is not used. A callback or a removal may release the action or its
 * node, so those methods take references before calling out.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt)
{
    // Set before update(), so code called from there already sees isDone() as true.
    done_ = true;
    update(1.f);
}

template <bool Visible>
SetVisibility<Visible>* SetVisibility<Visible>::create()
{
    return createAutoreleased<SetVisibility>();
}

template <bool Visible>
void SetVisibility<Visible>::update(float progress)
{
    if (target_) target_->setVisible(Visible);
}

Place* Place::create(const Vec2& position)
{
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position)
{
    position_ = position;
    return true;
}

void Place::update(float progress)
{
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(Ref* retained, std::function<void()> fn)
{
    return createAutoreleased<CallFunc>(retained, std::move(fn));
}

bool CallFunc::init(Ref* retained, std::function<void()> fn)
{
    retained_ = retained;
    fn_ = std::move(fn);
    return true;
}

void CallFunc::update(float progress)
{
    if (!fn_) return;
    // Keep ourselves alive: the call may stop the action that holds us.
    RefPtr<CallFunc> keep(this);
    // Runs a local copy, so fn_ may be replaced during the call.
    std::function<void()> fn = fn_;
    fn();
}

CallFuncN* CallFuncN::create(Ref* retained, std::function<void(Node*)> fn)
{
    return createAutoreleased<CallFuncN>(retained, std::move(fn));
}

bool CallFuncN::init(Ref* retained, std::function<void(Node*)> fn)
{
    retained_ = retained;
    fn_ = std::move(fn);
    return true;
}

// The node is retained as well, since the function may remove it. Without a target the function
// still runs and gets null.
void CallFuncN::update(float progress)
{
    if (!fn_) return;
    RefPtr<CallFuncN> keep(this);
    RefPtr<Node> node(target_);
    std::function<void(Node*)> fn = fn_;
    fn(node.get());
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup)
{
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float progress)
{
    if (!target_) return;
    // Leaving the parent may drop the last reference to the node, so it is held until the call
    // returns.
    RefPtr<Node> node(target_);
    node->removeFromParentAndCleanup(cleanup_);
}

} // namespace engine

// Copies and reverses.
namespace engine {

template <bool Visible>
SetVisibility<Visible>* SetVisibility<Visible>::clone() const { return create(); }
template <bool Visible>
ActionInstant* SetVisibility<Visible>::reverse() const { return SetVisibility<!Visible>::create(); }
// The header declares these two extern, so their code must be generated here, after the member
// definitions.
template class SetVisibility<true>;
template class SetVisibility<false>;
Place* Place::clone() const { return Place::create(position_); }
// The copy retains the same object and gets its own copy of the function.
CallFunc* CallFunc::clone() const { return CallFunc::create(retained_.get(), fn_); }
CallFuncN* CallFuncN::clone() const { return CallFuncN::create(retained_.get(), fn_); }
RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

} // namespace engine
