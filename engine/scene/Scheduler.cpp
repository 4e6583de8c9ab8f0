/*
 * Runs per-frame updates and then interval timers on scaled frame time. A scheduled callback is
 * one shared entry in updates_, timers_ or, if it arrives while update() is running, added_;
 * targets_ counts a target's live entries and holds its pause state. While update() walks the
 * lists by index they must not shift, so additions wait in added_ and removals only set a flag
 * until the end. Outside update() a removal purges at once. Entries made between beginFrame() and
 * the end of update() are marked waiting and sit that frame out.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Ref.h"

namespace engine {

struct Scheduler::Entry {
    RefPtr<Ref> target;
    std::string key;  // empty for per-frame updates
    Callback callback;
    bool isUpdate = false;
    int priority = 0;
    double interval = 0;
    double delay = 0;
    unsigned repeat = kRepeatForever;  // runs left after the next one
    // Scaled seconds counted towards the next run; paused and waiting frames add nothing.
    double elapsed = 0;
    bool firstDone = false;
    bool removed = false;
    bool waiting = false;  // scheduled during the current frame
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    unscheduleAll();
}

void Scheduler::addEntry(const std::shared_ptr<Entry>& entry, bool paused)
{
    entry->waiting = inFrame_;
    auto found = targets_.find(entry->target.get());
    if (found == targets_.end()) {
        // `paused` counts only here, for a target with no live entries; otherwise the target's
        // current state stays.
        targets_[entry->target.get()] = TargetState{paused, 1};
    } else {
        found->second.entries++;
    }
    if (updating_) {
        added_.push_back(entry);
        return;
    }
    if (entry->isUpdate) {
        // upper_bound puts the entry after its equals: with priorities 0, 0, 5 a new 0 goes to
        // index 2.
        auto it = std::upper_bound(updates_.begin(), updates_.end(), entry->priority,
                                   [](int p, const std::shared_ptr<Entry>& e) { return p < e->priority; });
        updates_.insert(it, entry);
    } else {
        timers_.push_back(entry);
    }
}

void Scheduler::removeEntry(Entry& entry)
{
    if (entry.removed) return;
    entry.removed = true;
    auto found = targets_.find(entry.target.get());
    // The count falls when the flag is set, not at the purge. When the last live entry goes, the
    // target's pause state is forgotten with the record.
    if (found != targets_.end() && --found->second.entries <= 0) targets_.erase(found);
    if (!updating_) purge();
}

void Scheduler::schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                         float delay, bool paused)
{
    if (!target || !callback) return;
    auto match = [&](const std::shared_ptr<Entry>& e) {
        return !e->removed && !e->isUpdate && e->target.get() == target && e->key == key;
    };
    // An existing timer is rewritten in place: it keeps its position in the run order, its timing
    // starts over, and `paused` is ignored.
    for (auto* list : {&timers_, &added_}) {
        auto it = std::find_if(list->begin(), list->end(), match);
        if (it != list->end()) {
            Entry& e = **it;
            e.callback = std::move(callback);
            e.interval = std::max(0.f, interval);
            e.delay = std::max(0.f, delay);
            e.repeat = repeat;
            e.elapsed = 0;
            e.firstDone = false;
            e.waiting = inFrame_;
            return;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->key = key;
    entry->callback = std::move(callback);
    entry->interval = std::max(0.f, interval);
    entry->delay = std::max(0.f, delay);
    entry->repeat = repeat;
    addEntry(entry, paused);
}

void Scheduler::unschedule(const std::string& key, Ref* target)
{
    for (auto* list : {&timers_, &added_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            // This copy keeps the entry alive through removeEntry(), which may purge it from the
            // list; the index is then stale, hence the return.
            std::shared_ptr<Entry> e = (*list)[i];
            if (!e->removed && !e->isUpdate && e->target.get() == target && e->key == key) {
                removeEntry(*e);
                return;
            }
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const
{
    for (auto* list : {&timers_, &added_}) {
        for (const auto& e : *list) {
            if (!e->removed && !e->isUpdate && e->target.get() == target && e->key == key) return true;
        }
    }
    return false;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback)
{
    if (!target || !callback) return;
    // The old update is dropped, not edited, so the new one runs after others of equal priority.
    // If it was the target's only entry, `paused` sets the pause state afresh.
    unscheduleUpdate(target);
    auto entry = std::make_shared<Entry>();
    entry->target = target;
    entry->callback = std::move(callback);
    entry->isUpdate = true;
    entry->priority = priority;
    addEntry(entry, paused);
}

void Scheduler::unscheduleUpdate(Ref* target)
{
    for (auto* list : {&updates_, &added_}) {
        for (size_t i = 0; i < list->size(); ++i) {
            std::shared_ptr<Entry> e = (*list)[i];
            if (!e->removed && e->isUpdate && e->target.get() == target) {
                removeEntry(*e);
                return;
            }
        }
    }
}

void Scheduler::unscheduleAllForTarget(Ref* target)
{
    // Collect first: removing may purge the lists.
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto* list : {&updates_, &timers_, &added_}) {
        for (const auto& e : *list) {
            if (!e->removed && e->target.get() == target) doomed.push_back(e);
        }
    }
    for (const auto& e : doomed) removeEntry(*e);
}

void Scheduler::unscheduleAll()
{
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto* list : {&updates_, &timers_, &added_}) {
        for (const auto& e : *list) {
            if (!e->removed) doomed.push_back(e);
        }
    }
    for (const auto& e : doomed) removeEntry(*e);
    // Releasing targets may run destructors that schedule nothing further; `doomed` drops them here.
}

void Scheduler::pauseTarget(Ref* target)
{
    auto found = targets_.find(target);
    // A target with nothing scheduled has no record, so pausing it has no effect on what it
    // schedules later.
    if (found != targets_.end()) found->second.paused = true;
}

void Scheduler::resumeTarget(Ref* target)
{
    auto found = targets_.find(target);
    if (found != targets_.end()) found->second.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const
{
    return isPaused(target);
}

bool Scheduler::isPaused(const Ref* target) const
{
    auto found = targets_.find(target);
    return found != targets_.end() && found->second.paused;
}

void Scheduler::purge()
{
    auto dead = [](const std::shared_ptr<Entry>& e) { return e->removed; };
    // Move the doomed entries out first: releasing their targets may re-enter the scheduler.
    std::vector<std::shared_ptr<Entry>> doomed;
    for (auto* list : {&updates_, &timers_, &added_}) {
        // The partition must be stable: survivors keep their priority and scheduling order.
        auto it = std::stable_partition(list->begin(), list->end(), [&](const auto& e) { return !dead(e); });
        std::move(it, list->end(), std::back_inserter(doomed));
        list->erase(it, list->end());
    }
}

void Scheduler::update(float frameDt)
{
    // With a time scale of 0, updates and timers already running every frame are still called,
    // with dt 0.
    double dt = static_cast<double>(frameDt) * timeScale_;
    updating_ = true;

    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        std::shared_ptr<Entry> e = updates_[i];
        if (e->removed || e->waiting || isPaused(e->target.get())) continue;
        RefPtr<Ref> keep = e->target;
        e->callback(static_cast<float>(dt));
    }

    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        std::shared_ptr<Entry> e = timers_[i];
        if (e->removed || e->waiting || isPaused(e->target.get())) continue;
        RefPtr<Ref> keep = e->target;
        e->elapsed += dt;
        // One long frame can hold several runs: with interval 0.5 and no delay, a first dt of 1.2
        // gives two calls of 0.5 and leaves 0.2 for the next frame.
        while (!e->removed) {
            double due = e->firstDone ? e->interval : (e->delay > 0 ? e->delay : e->interval);
            if (e->elapsed + kTimeEpsilon < due) break;
            bool everyFrame = due <= 0;
            // The epsilon lets a run come slightly early, so the difference can fall just below
            // zero.
            e->elapsed = everyFrame ? 0 : std::max(0.0, e->elapsed - due);
            e->firstDone = true;
            // repeat counts the runs after this one, so a timer scheduled with 2 runs three times
            // in all.
            bool last = e->repeat == 0;
            if (e->repeat != kRepeatForever && e->repeat > 0) e->repeat--;
            // Copy: the callback may re-schedule this key and replace the function.
            Callback callback = e->callback;
            // Removed before the call, so the callback finds the key free and can schedule it
            // again as a new entry.
            if (last) removeEntry(*e);
            callback(static_cast<float>(everyFrame ? dt : due));
            // After a delayed first run, an interval of 0 must stop here or the timer would run
            // again in the same frame.
            if (everyFrame || e->interval <= 0) break;
            // The callback may have paused its own target; the time left over stays in elapsed.
            if (isPaused(e->target.get())) break;
        }
    }

    updating_ = false;
    inFrame_ = false;
    for (auto* list : {&updates_, &timers_, &added_}) {
        for (auto& e : *list) e->waiting = false;
    }
    // Entries added during the update join the lists now.
    std::vector<std::shared_ptr<Entry>> added;
    added.swap(added_);
    for (auto& e : added) {
        if (e->removed) continue;
        if (e->isUpdate) {
            auto it = std::upper_bound(updates_.begin(), updates_.end(), e->priority,
                                       [](int p, const std::shared_ptr<Entry>& x) { return p < x->priority; });
            updates_.insert(it, e);
        } else {
            timers_.push_back(e);
        }
    }
    // Comes last, once updating_ is clear and the lists are whole, because released targets may
    // re-enter the scheduler.
    purge();
}

} // namespace engine
