#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

// Runs actions per target node, driven by Director::mainLoop. Targets and actions are retained while
// an action of the target lives. Adding or removing actions (also of other targets) from inside an
// action's step is safe: an action added during update() takes its first step on the next frame,
// a removed one gets no further step.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target now (start values are taken here).
    void addAction(Action* action, Node* target, bool paused);
    // Removing stops the action (Action::stop) unless it already finished.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    size_t getNumberOfRunningActions() const;

    // The director calls this at the start of a frame: actions added from then on (input,
    // timers, other actions) take their first step on the next frame, so an action always runs
    // its full duration counted from the frame it was started in.
    void beginFrame();
    void update(float dt);

private:
    struct Slot {
        RefPtr<Action> action;  // null: removed, purged after update
        bool waiting = false;   // added during the current frame
    };
    struct TargetRecord {
        RefPtr<Node> target;
        std::vector<Slot> actions;
        bool paused = false;
    };

    TargetRecord* find(const Node* target) const;
    void removeAt(TargetRecord& record, size_t index);
    void purge();

    std::vector<std::unique_ptr<TargetRecord>> records_;
    std::unordered_map<const Node*, TargetRecord*> index_;
    bool updating_ = false;
    bool dirty_ = false;
    bool inFrame_ = false;
};

} // namespace engine
