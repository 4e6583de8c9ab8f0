#pragma once

#include <memory>
#include <set>
#include <vector>

namespace engine {

class Node;
class Scene;
class Touch;

// Receiver of single touches. Returning true from onTouchBegan claims the touch: the handler then
// gets that touch's moved, ended or cancelled events.
class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual bool onTouchBegan(Touch* touch) { return false; }
    virtual void onTouchMoved(Touch* touch) {}
    virtual void onTouchEnded(Touch* touch) {}
    virtual void onTouchCancelled(Touch* touch) {}
};

// Delivers touches to targeted handlers: lower priority number first; at equal priority the
// handler whose owner node is front-most in the running scene (later in visit order: higher z,
// later sibling, deeper) first, then the one registered later. A handler that claims a touch and
// swallows keeps it from every handler after it. Handlers added during a dispatch get the next
// event; a handler removed during a dispatch (or mid-touch) gets nothing more. Handlers are
// borrowed: remove them before they die.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();

    // owner: the node that decides the front-most order (may be null: behind every node).
    // Adding a handler again replaces its priority, swallowing and owner.
    void addTargetedHandler(TouchHandler* handler, int priority, bool swallows, Node* owner);
    void removeHandler(TouchHandler* handler);
    void removeAllHandlers();
    bool hasHandler(const TouchHandler* handler) const;
    size_t handlerCount() const;

    // Called by the director with its running scene (for the front-most order).
    void dispatchBegan(Touch* touch, Scene* scene);
    void dispatchMoved(Touch* touch, Scene* scene);
    void dispatchEnded(Touch* touch, Scene* scene);
    void dispatchCancelled(Touch* touch, Scene* scene);

private:
    struct Entry {
        TouchHandler* handler = nullptr;
        int priority = 0;
        bool swallows = false;
        Node* owner = nullptr;
        unsigned long long order = 0;
        bool removed = false;
        std::set<int> claimed;
    };
    enum class Phase { Moved, Ended, Cancelled };

    std::vector<std::shared_ptr<Entry>> ordered(Scene* scene) const;
    void dispatchClaimed(Touch* touch, Scene* scene, Phase phase);

    std::vector<std::shared_ptr<Entry>> entries_;
    unsigned long long nextOrder_ = 0;
};

} // namespace engine
