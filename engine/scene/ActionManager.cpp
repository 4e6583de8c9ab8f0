/*
 * Steps the actions of each target once per frame and stops them when they finish or are removed.
 * Actions are grouped in one record per target, and a map finds the record for a node. While an
 * update or a bulk removal runs, a removed action only leaves an empty slot and marks the manager
 * dirty, so positions held by the running loops stay valid; purge closes the gaps afterwards.
 * beginFrame opens a period in which new actions are marked as waiting, and the end of update
 * closes it.
 */
#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
    purge();
}

// The record lives behind a unique_ptr, so the returned pointer survives growth of records_, but
// not a purge that drops the record.
ActionManager::TargetRecord* ActionManager::find(const Node* target) const
{
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::beginFrame()
{
    inFrame_ = true;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) return;
    TargetRecord* record = find(target);
    if (!record) {
        records_.push_back(std::make_unique<TargetRecord>());
        record = records_.back().get();
        record->target = target;
        // The paused argument counts only for a new record; a target that already has one keeps
        // its current state.
        record->paused = paused;
        index_[target] = record;
    }
    for (const Slot& slot : record->actions) {
        if (slot.action.get() == action) return;  // already running on this target
    }
    // Retained before starting: startWithTarget may run game code.
    RefPtr<Action> keep(action);
    // The slot is stored before the start call, so code run by startWithTarget can already find or
    // remove this action.
    record->actions.push_back(Slot{keep, inFrame_});
    action->startWithTarget(target);
}

// Outside an update or bulk removal this purges at once and may destroy the record, so callers
// must not touch it afterwards.
void ActionManager::removeAt(TargetRecord& record, size_t index)
{
    // The local reference keeps the action alive through stop. The slot is emptied first, so a
    // removal made from inside stop no longer finds the action here.
    RefPtr<Action> action = std::move(record.actions[index].action);
    record.actions[index].action = nullptr;
    dirty_ = true;
    // A target means started and not stopped yet: stop it now, even mid-step.
    if (action && action->getTarget()) action->stop();
    if (!updating_) purge();
}

void ActionManager::removeAction(Action* action)
{
    if (!action) return;
    for (size_t r = 0; r < records_.size(); ++r) {
        TargetRecord& record = *records_[r];
        for (size_t i = 0; i < record.actions.size(); ++i) {
            if (record.actions[i].action.get() == action) {
                // Returns right after the removal, because the record and the list being walked
                // may have changed.
                removeAt(record, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    TargetRecord* record = find(target);
    if (!record) return;
    for (size_t i = 0; i < record->actions.size(); ++i) {
        Action* action = record->actions[i].action.get();
        // Only the first match in the order of adding is removed; others with the same tag keep
        // running. Emptied slots are skipped.
        if (action && action->getTag() == tag) {
            removeAt(*record, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    TargetRecord* record = find(target);
    if (!record) return;
    // Keep the target alive while its actions stop (stop may release the last other reference).
    RefPtr<Node> keep(record->target);
    // The former value is restored, not simply false: when called from within update, the purge
    // must still wait for update to end.
    bool wasUpdating = updating_;
    updating_ = true;  // defer the purge until every slot is cleared
    for (size_t i = 0; i < record->actions.size(); ++i) {
        if (record->actions[i].action) removeAt(*record, i);
        record = find(target);
        if (!record) break;
    }
    updating_ = wasUpdating;
    if (!updating_) purge();
}

void ActionManager::removeAllActions()
{
    bool wasUpdating = updating_;
    updating_ = true;
    // Both sizes are read afresh on each pass, so an action that a stop call adds to this record
    // or a later one is removed too.
    for (size_t r = 0; r < records_.size(); ++r) {
        for (size_t i = 0; i < records_[r]->actions.size(); ++i) {
            if (records_[r]->actions[i].action) removeAt(*records_[r], i);
        }
    }
    updating_ = wasUpdating;
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    TargetRecord* record = find(target);
    if (!record) return nullptr;
    for (const Slot& slot : record->actions) {
        if (slot.action && slot.action->getTag() == tag) return slot.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    TargetRecord* record = find(target);
    if (!record) return 0;
    // Emptied slots are left out, so the count is right even before the purge.
    return static_cast<size_t>(std::count_if(record->actions.begin(), record->actions.end(),
                                             [](const Slot& s) { return static_cast<bool>(s.action); }));
}

size_t ActionManager::getNumberOfRunningActions() const
{
    size_t count = 0;
    for (const auto& record : records_) count += getNumberOfRunningActionsInTarget(record->target.get());
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    // Without a record nothing is remembered; a node paused before its first action has to pass
    // that through addAction.
    if (TargetRecord* record = find(target)) record->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (TargetRecord* record = find(target)) record->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    TargetRecord* record = find(target);
    return record && record->paused;
}

void ActionManager::purge()
{
    if (!dirty_) return;
    // Cleared before anything is released, so a removal triggered by a release can mark the
    // manager dirty again.
    dirty_ = false;
    // Move doomed records out first: releasing a target may re-enter the manager.
    std::vector<std::unique_ptr<TargetRecord>> doomed;
    for (auto& record : records_) {
        auto& actions = record->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Slot& s) { return !s.action; }),
                      actions.end());
    }
    // The stable partition keeps the surviving targets in their stepping order: records A, B, C
    // with B empty become A, C, then B.
    auto it = std::stable_partition(records_.begin(), records_.end(),
                                    [](const std::unique_ptr<TargetRecord>& r) { return !r->actions.empty(); });
    for (auto d = it; d != records_.end(); ++d) {
        // The map entry goes while the record still holds its target, whose address is the key.
        index_.erase((*d)->target.get());
        doomed.push_back(std::move(*d));
    }
    records_.erase(it, records_.end());
    // Targets are released only here, when records_ and index_ already agree again.
    doomed.clear();
}

void ActionManager::update(float dt)
{
    updating_ = true;
    // Records added by the steps lie beyond this count and are not visited. None disappears
    // meanwhile, since removals hold back their purge while updating_ is set.
    size_t recordCount = records_.size();
    for (size_t r = 0; r < recordCount; ++r) {
        TargetRecord* record = records_[r].get();
        if (record->paused) continue;
        RefPtr<Node> keep(record->target);
        // Actions added during this frame (also by the steps below) wait for the next one.
        size_t count = record->actions.size();
        for (size_t i = 0; i < count; ++i) {
            // Checked before each action, so a step that pauses its own target also holds back the
            // target's remaining actions this frame.
            if (record->paused) break;
            Slot& slot = record->actions[i];
            if (!slot.action || slot.waiting) continue;
            // A step may add actions and reallocate the slot vector, which would leave the slot
            // reference dangling. From here on the action is used through its own reference, and
            // the slot is indexed anew.
            RefPtr<Action> action = slot.action;
            action->step(dt);
            // The step may have removed it (or everything); the slot index is still valid.
            if (record->actions[i].action.get() == action.get() && action->isDone()) {
                // Emptied before stop, so code called from stop cannot find the action and stop it
                // a second time.
                record->actions[i].action = nullptr;
                dirty_ = true;
                action->stop();
            }
        }
    }
    // Runs after the stepping loop, so actions marked during this frame become eligible on the
    // next update.
    for (auto& record : records_) {
        for (Slot& slot : record->actions) slot.waiting = false;
    }
    updating_ = false;
    inFrame_ = false;
    purge();
}

} // namespace engine
