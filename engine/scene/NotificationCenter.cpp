/*
 * Keeps a flat list of observers and calls the matching ones when a name is posted. Both
 * addObserver() overloads end in add(), which drops repeats and appends, so list order is call
 * order. Removal marks an entry before erasing it, because a post in progress walks its own
 * snapshot and learns of the removal from that mark alone.
 */
#include "engine/scene/NotificationCenter.h"
#include "engine/base/ProcessState.h"

#include <algorithm>

#include "engine/base/RefPtr.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance()
{
    static NotificationCenter* instance = new NotificationCenter();
    return instance;
}

void NotificationCenter::add(Ref* target, const std::string& key, std::function<void(Ref*)> callback,
                             const std::string& name, Ref* sender)
{
    if (!callback) return;
    for (const auto& o : observers_) {
        // The sender is left out of the comparison: a repeat with another sender is dropped and
        // the first sender stays in force.
        if (o->target == target && o->key == key && o->name == name) return;
    }
    auto observer = std::make_shared<Observer>();
    observer->target = target;
    observer->key = key;
    observer->callback = std::move(callback);
    observer->name = name;
    observer->sender = sender;
    observers_.push_back(observer);
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name)
{
    auto doomed = [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; };
    // Marking has to come before the erase: std::remove_if moves the shared pointers about, and
    // the tail it leaves may hold null ones.
    for (auto& o : observers_) {
        if (doomed(o)) o->removed = true;
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(), doomed), observers_.end());
}

int NotificationCenter::removeAllObservers(Ref* target)
{
    int count = 0;
    for (auto& o : observers_) {
        if (o->target == target) {
            o->removed = true;
            ++count;
        }
    }
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const std::shared_ptr<Observer>& o) { return o->target == target; }),
                     observers_.end());
    return count;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // A snapshot: observers added during the post wait for the next one; removed ones are flagged.
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_) {
        // A post with a null object reaches just the observers registered without a sender, since
        // a non-null sender can't equal it.
        if (o->name == name && (!o->sender || o->sender == object)) snapshot.push_back(o);
    }
    // Held for the whole loop, so a callback that drops its reference to the object doesn't leave
    // later callbacks with a dangling pointer.
    RefPtr<Ref> keepObject(object);
    for (const auto& o : snapshot) {
        if (o->removed) continue;
        RefPtr<Ref> keepTarget(o->target);
        // Copy: the callback may remove its own observer and destroy the stored function.
        std::function<void(Ref*)> callback = o->callback;
        callback(object);
    }
}

bool NotificationCenter::hasObserver(const Ref* target, const std::string& name) const
{
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const std::shared_ptr<Observer>& o) { return o->target == target && o->name == name; });
}

size_t NotificationCenter::observerCount() const
{
    return observers_.size();
}

void NotificationCenter::resetForTests()
{
    // Marked before clearing, so a post still running skips the rest of its snapshot.
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

const ProcessState::Part kNotificationObservers("notification observers", ProcessState::Services, ProcessState::Process,
    [] { NotificationCenter::getInstance()->resetForTests(); });

} // namespace engine
