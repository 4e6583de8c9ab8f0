#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

// Full-screen node (content size = visible size; positioned by its bottom-left corner, pivoting
// about its centre) that can take touches and the back key. Input registration follows the stage:
// an enabled layer is registered while it is running and unregistered when it leaves.
class Layer : public Node, public TouchHandler {
public:
    static Layer* create();
    ~Layer() override;
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Lower numbers get touches first. Default 0.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // Default true: a claimed touch reaches no handler after this one.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Adds this layer to the dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();

    bool onTouchBegan(Touch* touch) override { return false; }
    void onTouchMoved(Touch* touch) override {}
    void onTouchEnded(Touch* touch) override {}
    void onTouchCancelled(Touch* touch) override {}

    // The back key goes to the front-most running layer that enabled it, and to no other.
    void setBackKeyEnabled(bool enabled);
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    virtual void onBackKeyPressed() {}

    void onEnter() override;
    void onExit() override;

private:
    void unregisterInput();

    bool touchEnabled_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool backKeyEnabled_ = false;
    bool touchRegistered_ = false;
};

} // namespace engine
