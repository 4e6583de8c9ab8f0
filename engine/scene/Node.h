#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Touch;

// Element of the scene graph. A node owns (retains) its children; the parent pointer is borrowed.
// Positions are in the parent's space, in design units; y grows upwards. Rotation is in degrees,
// positive turns clockwise on screen. Colour and opacity cascade: what is shown is the node's own
// value times its ancestors' (getDisplayedColor / getDisplayedOpacity).
// Timers and actions of a node run only while it is on the stage (running) and not paused.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // Children. Children stay ordered by local z; equal z keep the order they were added in.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // cleanup stops the child's actions and timers (recursively); without it they resume when the
    // child is added again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Gives the child a new z and puts it in front of every sibling of that z, as if newly added.
    virtual void reorderChild(Node* child, int localZOrder);

    // Properties.
    // Inline: nodes in motion call it every frame.
    void setPosition(const Vec2& position)
    {
        position_ = position;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position is where the node's bottom-left corner goes (rotation and scale still
    // pivot on the anchor). Layers and scenes set it.
    void setIgnoreAnchorPointForPosition(bool ignore)
    {
        ignoreAnchorPointForPosition_ = ignore;
        transformDirty_ = true;
    }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale)
    {
        scaleX_ = scaleY_ = scale;
        transformDirty_ = true;
    }
    virtual void setScaleX(float scaleX)
    {
        scaleX_ = scaleX;
        transformDirty_ = true;
    }
    virtual void setScaleY(float scaleY)
    {
        scaleY_ = scaleY;
        transformDirty_ = true;
    }
    // Uniform scale (the x scale when they differ).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees)
    {
        rotation_ = degrees;
        transformDirty_ = true;
    }
    float getRotation() const { return rotation_; }
    // Turn about the node's vertical axis through the anchor, drawn orthographically: local x is
    // scaled by cos(angle) (90 degrees shows edge-on, 180 mirrors).
    virtual void setRotationY(float degrees)
    {
        rotationY_ = degrees;
        transformDirty_ = true;
    }
    float getRotationY() const { return rotationY_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    // Whether this node's colour / opacity pass on to its descendants (default true).
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    // Also reorders the node among its siblings when it has a parent.
    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Opaque pointer for the owner's bookkeeping; not owned.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }
    // Retained object for the owner's bookkeeping.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return userObject_; }
    // On the stage: the node is (under) the running scene and entered.
    bool isRunning() const { return running_; }

    // Stage lifecycle. Overrides must call the base version.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and timers and those of all its descendants.
    virtual void cleanup();

    // Geometry. The node-to-parent transform is kept until a property it depends on changes.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Node space relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // Axis-aligned bounds of the content rectangle, in the parent's space.
    Rect getBoundingBox() const;

    // Actions (run through the director's action manager).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers (through the director's scheduler).
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0.f, unsigned repeat = kRepeatForever, float delay = 0.f)
    {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, Scheduler::keyFor(fn), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay)
    {
        schedule(fn, 0.f, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float))
    {
        unschedule(Scheduler::keyFor(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const
    {
        return isScheduled(Scheduler::keyFor(fn));
    }
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key)
    {
        schedule(std::move(callback), key, 0.f, 0, delay);
    }
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Every timer and the per-frame update.
    void unscheduleAllCallbacks();
    // Pause or resume this node's timers and actions (not its children's). Timers and actions started
    // while paused wait for resume() too.
    void pause();
    void resume();

    // Drawing.
    // Skips invisible nodes; draws children with z < 0, then itself, then the other children.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}

    // Calls fn for this node and its descendants in visit order (back to front), visible or not.
    void walkInVisitOrder(const std::function<void(Node*)>& fn);

protected:
    // Inside draw(): the displayed colour and opacity, worked out once per visit (the walk up the ancestors is
    // skipped when none of them tints or fades).
    Color3B drawColor() const { return plainAncestry_ ? color_ : getDisplayedColor(); }
    uint8_t drawOpacity() const { return plainAncestry_ ? opacity_ : getDisplayedOpacity(); }

    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);

    // What every frame's visit reads comes first, so a node's walk touches few cache lines.
    std::vector<Node*> children_;  // retained, ordered by (z, arrival)
    Node* parent_ = nullptr;

private:
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    // Set by visit: no ancestor passes a colour other than white or an opacity other than full down to this node.
    bool plainAncestry_ = false;

protected:
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    float rotation_ = 0.f;
    float rotationY_ = 0.f;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool visible_ = true;
    bool running_ = false;
    bool paused_ = false;
    bool ignoreAnchorPointForPosition_ = false;
    bool cascadeColor_ = true;
    bool cascadeOpacity_ = true;
    int localZOrder_ = 0;
    unsigned long long arrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;
    Ref* userObject_ = nullptr;

private:
    bool ancestryIsPlain() const;
    AffineTransform unturnedTransform() const;
};

} // namespace engine
