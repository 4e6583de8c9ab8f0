#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Named notifications, delivered synchronously on the main thread in the order observers were
// added. Targets are borrowed (remove them before they die); a target is kept alive while its own
// callback runs. During a post: an observer removed is not called afterwards in that post; one
// added is not called until the next post.
class NotificationCenter {
public:
    static NotificationCenter* getInstance();

    // sender non-null: only posts whose object is that sender reach the observer.
    // Adding the same target, function and name again does nothing.
    template <class T>
    void addObserver(Ref* target, void (T::*fn)(Ref*), const std::string& name, Ref* sender = nullptr)
    {
        T* self = static_cast<T*>(target);
        add(target, std::string(reinterpret_cast<const char*>(&fn), sizeof(fn)),
            [self, fn](Ref* object) { (self->*fn)(object); }, name, sender);
    }
    // A function observer; key tells observers of the same target apart.
    void addObserver(Ref* target, const std::string& name, std::function<void(Ref*)> callback,
                     const std::string& key = "", Ref* sender = nullptr)
    {
        add(target, "f:" + key, std::move(callback), name, sender);
    }
    void removeObserver(Ref* target, const std::string& name);
    // Returns how many observers were removed.
    int removeAllObservers(Ref* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    bool hasObserver(const Ref* target, const std::string& name) const;
    size_t observerCount() const;
    void resetForTests();

private:
    struct Observer {
        Ref* target;
        std::string key;
        std::function<void(Ref*)> callback;
        std::string name;
        Ref* sender;
        bool removed = false;
    };

    void add(Ref* target, const std::string& key, std::function<void(Ref*)> callback, const std::string& name,
             Ref* sender);

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace engine
