/*
 * Keeps a retained child list sorted by z, carries stage entry and exit down the subtree, and
 * draws the tree back to front. Setters only mark the node-to-parent transform dirty; the next
 * getNodeToParentTransform or visit that needs it rebuilds it. Actions and timers live in the
 * director's action manager and scheduler, filed under the node as target, and start paused unless
 * the node is running and not paused. onEnter ends with resume and onExit begins with pause, which
 * ties them to the stage. A visit hands its children a colour shortcut through two file-level
 * variables, so two visits must not run on different threads at once.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {

// insertChild stamps the next value on a child at each insertion, reorders included, so a larger
// stamp means a later insertion.
unsigned long long g_arrival = 0;

// The node whose children are being visited, and whether its children's ancestry is plain: lets each child
// know its displayed colour without walking up the tree.
const Node* g_visiting = nullptr;
// Describes only the children of g_visiting. visit checks that its parent is that node before
// relying on it.
bool g_visitingPlain = true;

// Exact values at multiples of 90 degrees, so 180-degree turns map points exactly.
void sinCosDegrees(float degrees, double& s, double& c)
{
    // fmod keeps the sign of its input, hence the correction below: -90 stays -90 and becomes 270,
    // while 450 becomes 90.
    double wrapped = std::fmod(static_cast<double>(degrees), 360.0);
    if (wrapped < 0) wrapped += 360.0;
    if (wrapped == 0.0) { s = 0; c = 1; return; }
    if (wrapped == 90.0) { s = 1; c = 0; return; }
    if (wrapped == 180.0) { s = 0; c = -1; return; }
    if (wrapped == 270.0) { s = -1; c = 0; return; }
    double radians = wrapped * M_PI / 180.0;
    s = std::sin(radians);
    c = std::cos(radians);
}

} // namespace

Node* Node::create()
{
    return createAutoreleased<Node>();
}

Node::Node() = default;

Node::~Node()
{
    // A child may outlive this node if something else retains it, so its borrowed parent pointer
    // is cleared before the list's reference is given up. No exit or cleanup handler runs here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    if (userObject_) userObject_->release();
}

bool Node::init()
{
    return true;
}

void Node::addChild(Node* child)
{
    // Keeps the z and tag the child already has. A null child is passed on so that the
    // three-argument version logs it.
    addChild(child, child ? child->localZOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder)
{
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    if (!child) {
        log("Failed to add child to '%s': the child is null.", name_.c_str());
        return;
    }
    if (child->parent_) {
        log("Failed to add child to '%s': the child already has a parent.", name_.c_str());
        return;
    }
    if (child == this) {
        log("Failed to add child to '%s': a node cannot be its own child.", name_.c_str());
        return;
    }
    // The child is retained, tagged, parented and in the list before its handlers run, so onEnter
    // sees it in its final place.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, localZOrder);
    // Under a parent that is off the stage nothing is called yet; the parent's own onEnter brings
    // the child in later.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder)
{
    child->localZOrder_ = localZOrder;
    child->arrival_ = ++g_arrival;
    // After every sibling with z <= the new z: stable for equal z.
    auto it = std::upper_bound(children_.begin(), children_.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->localZOrder_; });
    // The search needs children_ sorted by z. With siblings at z 0, 0, 1, a new child of z 0 goes
    // in at index 2, behind its equals and before the 1.
    children_.insert(it, child);
}

void Node::removeChild(Node* child, bool cleanup)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::detachChild(size_t index, bool cleanup)
{
    Node* child = children_[index];
    // Exit handlers and cleanup run while the child still has its parent, so they can reach the
    // rest of the tree.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit handlers may have changed the children; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Comes last because this may be the final reference and destroy the child.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Works from the back and reads the size afresh each round, since exit handlers may change the
    // list. It calls detachChild directly, so an override of removeChild is not run.
    while (!children_.empty()) {
        detachChild(children_.size() - 1, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const
{
    // With duplicate tags the first in z order wins, which is the one furthest back.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder)
{
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The list's reference moves with the child, so there is no retain or release. The child is
    // not exited or entered either, and its actions and timers carry on.
    children_.erase(it);
    insertChild(child, localZOrder);
}

void Node::setLocalZOrder(int localZOrder)
{
    // Under a parent the change must go through the list: writing the field alone would leave
    // children_ unsorted and break insertChild's search and visit's split at z 0.
    if (parent_) {
        parent_->reorderChild(this, localZOrder);
    } else {
        localZOrder_ = localZOrder;
    }
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    anchorPoint_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size)
{
    contentSize_ = size;
    transformDirty_ = true;  // the anchor is a share of the size
}

uint8_t Node::getDisplayedOpacity() const
{
    unsigned value = opacity_;
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each step rounds down: 128 under a parent of 128 gives 16384 / 255 = 64. The node's own
        // cascade flag plays no part, only its ancestors' flags.
        if (p->cascadeOpacity_) value = value * p->opacity_ / 255;
    }
    return static_cast<uint8_t>(value);
}

Color3B Node::getDisplayedColor() const
{
    unsigned r = color_.r, g = color_.g, b = color_.b;
    for (const Node* p = parent_; p; p = p->parent_) {
        // Skips this ancestor's colour only; those above it still count.
        if (!p->cascadeColor_) continue;
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return Color3B(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b));
}

void Node::setUserObject(Ref* object)
{
    // Retaining first keeps the object alive when the same one is set again.
    if (object) object->retain();
    if (userObject_) userObject_->release();
    userObject_ = object;
}

void Node::onEnter()
{
    // Set before the children are entered, so a child added by a handler is entered at once by
    // addChild.
    running_ = true;
    // Copy: a child's handler may add or remove siblings.
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Passes over a child that an earlier handler removed, or one that has already been
        // entered.
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart()
{
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit()
{
    // The node's own timers and actions stop before its children leave, the reverse of onEnter,
    // where the node resumes last.
    pause();
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> children = children_;
    for (Node* child : children) child->retain();
    for (Node* child : children) {
        // Has no parent check, unlike the stage handlers: a child in the copy is cleaned up even
        // if it has since been removed.
        child->cleanup();
        child->release();
    }
}

// Unturned, as most nodes are: no products but the scale's.
inline AffineTransform Node::unturnedTransform() const
{
    const float ax = anchorPoint_.x * contentSize_.width, ay = anchorPoint_.y * contentSize_.height;
    float px = position_.x, py = position_.y;
    if (ignoreAnchorPointForPosition_) {
        px += ax;
        py += ay;
    }
    // The translation puts the scaled anchor on the position. Size 100 x 50, anchor (0.5, 0.5),
    // scale 2, position (200, 100): tx = 200 - 2 * 50 = 100 and ty = 100 - 2 * 25 = 50, so the
    // centre lands on (200, 100).
    return AffineTransform{scaleX_, 0.f, 0.f, scaleY_, px - scaleX_ * ax, py - scaleY_ * ay};
}

const AffineTransform& Node::getNodeToParentTransform() const
{
    // The cache is mutable, so const callers fill it too. The reference returned is to the cache
    // itself and shows later rebuilds.
    if (!transformDirty_) return transform_;
    transformDirty_ = false;
    if (rotation_ == 0.f && rotationY_ == 0.f) {
        transform_ = unturnedTransform();
        return transform_;
    }
    double s = 0, c = 1;
    if (rotation_ != 0.f) sinCosDegrees(rotation_, s, c);
    double turn = 1;
    double unused;
    // Only the cosine is used, as a factor on the x scale: 0 at 90 degrees, -1 at 180.
    if (rotationY_ != 0.f) sinCosDegrees(rotationY_, unused, turn);
    // Clockwise on screen with y up: x' = c*x + s*y, y' = -s*x + c*y.
    double sx = scaleX_ * turn;
    double sy = scaleY_;
    // At 90 degrees and scale 1, a = 0, b = -1, cc = 1, d = 0: local (1, 0) maps to (0, -1), a
    // clockwise quarter turn.
    double a = c * sx, b = -s * sx, cc = s * sy, d = c * sy;
    Vec2 anchor = getAnchorPointInPoints();
    double px = position_.x, py = position_.y;
    if (ignoreAnchorPointForPosition_) {
        px += anchor.x;
        py += anchor.y;
    }
    AffineTransform& t = transform_;
    t.a = static_cast<float>(a);
    t.b = static_cast<float>(b);
    t.c = static_cast<float>(cc);
    t.d = static_cast<float>(d);
    // Subtracts where the turned and scaled anchor would land, so the anchor stays at (px, py)
    // whatever the rotation.
    t.tx = static_cast<float>(px - (a * anchor.x + cc * anchor.y));
    t.ty = static_cast<float>(py - (b * anchor.x + d * anchor.y));
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Each parent goes on the left, so a point passes through the node's own transform first
        // and the root's last.
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Shifts the origin to the anchor: a world point lying on the anchor gives (0, 0).
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const
{
    AffineTransform t = getNodeToParentTransform();
    // All four corners are needed because a rotation or a negative scale can make any of them the
    // extreme. A 100 x 50 node turned by 90 degrees gives a box 50 wide and 100 high.
    Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(contentSize_.width, 0)),
                       t.apply(Vec2(0, contentSize_.height)),
                       t.apply(Vec2(contentSize_.width, contentSize_.height))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Action* Node::runAction(Action* action)
{
    if (!action) {
        log("Failed to run action on '%s': the action is null.", name_.c_str());
        return nullptr;
    }
    // An action started off the stage or while paused is added paused and waits for resume, which
    // onEnter also calls.
    Director::getInstance()->getActionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions()
{
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    // An action running on another target is left alone.
    if (action && action->getTarget() == this) Director::getInstance()->getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    // The callback holds a bare this and takes no reference to the node. It calls the virtual
    // update, so a subclass's override runs.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !running_ || paused_,
                                                            [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate()
{
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay)
{
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, key, interval, repeat, delay,
                                                      !running_ || paused_);
}

void Node::unschedule(const std::string& key)
{
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void Node::pause()
{
    // The flag is kept here as well so that actions and timers started later also begin paused.
    paused_ = true;
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume()
{
    // onEnter comes through here too, so a pause made before the node enters the stage does not
    // outlast entry.
    paused_ = false;
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

bool Node::ancestryIsPlain() const
{
    // Must apply the same cascade rules as getDisplayedColor and getDisplayedOpacity, since a true
    // result lets drawing skip them. The node's own colour and opacity are not looked at.
    for (const Node* p = parent_; p; p = p->parent_) {
        if (p->cascadeColor_ && p->color_ != Color3B::white()) return false;
        if (p->cascadeOpacity_ && p->opacity_ != 255) return false;
    }
    return true;
}

// The parent holds the node through the whole visit (drawing never changes the tree), so no count is taken.
void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // Leaves out the whole subtree, and a dirty transform stays dirty until it is next needed.
    if (!visible_) return;
    AffineTransform world;
    if (transformDirty_ && rotation_ == 0.f && rotationY_ == 0.f) {
        // A moved, unturned node (every frame for anything in motion): worked out and used field by field in
        // registers. Copied as a whole, the fresh stores would be read back wider than written, and stall.
        const AffineTransform& p = parentToWorld;
        const float sx = scaleX_, sy = scaleY_;
        const float ax = anchorPoint_.x * contentSize_.width, ay = anchorPoint_.y * contentSize_.height;
        float px = position_.x, py = position_.y;
        if (ignoreAnchorPointForPosition_) {
            px += ax;
            py += ay;
        }
        // The same sums as unturnedTransform; a change to one must be made in the other, or a node
        // would be drawn somewhere other than where its geometry methods put it.
        const float tx = px - sx * ax, ty = py - sy * ay;
        transform_.a = sx;
        transform_.b = 0.f;
        transform_.c = 0.f;
        transform_.d = sy;
        transform_.tx = tx;
        transform_.ty = ty;
        transformDirty_ = false;
        // The parent's transform times the local one, with the terms for the local b and c dropped
        // because both are zero.
        world = AffineTransform{p.a * sx, p.b * sx, p.c * sy, p.d * sy, p.a * tx + p.c * ty + p.tx,
                                p.b * tx + p.d * ty + p.ty};
    } else {
        world = parentToWorld.concat(getNodeToParentTransform());
    }
    // The shortcut holds only when the parent is the node being visited now. A root, or a tree
    // visited from inside another node's draw, walks its ancestors instead.
    plainAncestry_ = g_visiting && g_visiting == parent_ ? g_visitingPlain : ancestryIsPlain();
    if (children_.empty()) {
        // A leaf (most sprites) passes nothing down; whatever its draw visits restores the walk's state itself.
        draw(renderer, world);
        return;
    }
    const Node* outer = g_visiting;
    const bool outerPlain = g_visitingPlain;
    g_visiting = this;
    // This node keeps the chain plain only if it passes on nothing that tints or fades. Opacity
    // 128 with the opacity cascade off still leaves its children plain.
    g_visitingPlain = plainAncestry_ && (!cascadeColor_ || color_ == Color3B::white()) &&
                      (!cascadeOpacity_ || opacity_ == 255);
    size_t i = 0;
    // The list is sorted, so children below zero come first. The index carries on into the second
    // loop: with z -1, 0, 2 the order is the first child, this node, then the other two.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world);
    }
    const bool childrenPlain = g_visitingPlain;
    draw(renderer, world);
    g_visiting = this;  // a draw may visit other trees (render textures)
    g_visitingPlain = childrenPlain;
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world);
    }
    // Puts back the parent's state, which its next child will read.
    g_visiting = outer;
    g_visitingPlain = outerPlain;
}

void Node::walkInVisitOrder(const std::function<void(Node*)>& fn)
{
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) {
        children_[i]->walkInVisitOrder(fn);
    }
    // Placed between the two loops to match visit. fn should leave the child lists being walked
    // unchanged, since adding or removing a child shifts the index and could skip or repeat one.
    fn(this);
    for (; i < children_.size(); ++i) {
        children_[i]->walkInVisitOrder(fn);
    }
}

} // namespace engine
