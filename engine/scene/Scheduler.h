#pragma once

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Ref;

// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Time slack when comparing accumulated frame times with intervals and durations: sums of
// float frame times (1/60 s) must reach 0.5 s on frame 30, not 31.
constexpr double kTimeEpsilon = 1e-5;

// Target-keyed timers and per-frame updates, driven by Director::mainLoop. Targets are retained
// while they have anything scheduled. Scheduling or unscheduling from inside a callback is safe:
// entries added during update() first run on the next frame; removed ones never run again.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` first after `delay` (or after `interval` when delay is 0), then every `interval`
    // seconds, `repeat` more times (kRepeatForever: until unscheduled). Interval 0 means every frame.
    // The interval is measured on accumulated frame time, carrying the remainder over, so
    // under fixed frames the firing frames are exact. The callback receives the interval (or the
    // delay for the first run; the frame time when the interval is 0). Re-scheduling the same key
    // for the same target replaces its parameters.
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, unsigned repeat,
                  float delay, bool paused);
    void schedule(Callback callback, Ref* target, const std::string& key, float interval, bool paused)
    {
        schedule(std::move(callback), target, key, interval, kRepeatForever, 0.f, paused);
    }
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // Every frame, before the interval timers; lower priority first, equal priorities in order added.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);

    // Removes the target's timers and its update.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // Pausing keeps the entries but skips them; it applies to entries that exist when called
    // and to the ones the target adds while it still has entries.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // The director calls this at the start of a frame: anything scheduled from then on (scene
    // entry, input, timers, actions) first counts time on the next frame, so a delay is always
    // measured from the frame it was scheduled in.
    void beginFrame() { inFrame_ = true; }
    void update(float dt);

    // Key naming a member function, for target-keyed scheduling of member callbacks.
    template <typename F>
    static std::string keyFor(F memberFunction)
    {
        std::string key(sizeof(F), '\0');
        std::memcpy(&key[0], &memberFunction, sizeof(F));
        return key;
    }

private:
    struct Entry;
    struct TargetState {
        bool paused = false;
        int entries = 0;
    };

    void addEntry(const std::shared_ptr<Entry>& entry, bool paused);
    void removeEntry(Entry& entry);
    bool isPaused(const Ref* target) const;
    void purge();

    std::vector<std::shared_ptr<Entry>> updates_;  // sorted by priority
    std::vector<std::shared_ptr<Entry>> timers_;   // in order scheduled
    std::vector<std::shared_ptr<Entry>> added_;    // scheduled during update()
    std::unordered_map<const Ref*, TargetState> targets_;
    bool updating_ = false;
    float timeScale_ = 1.f;
    bool inFrame_ = false;
};

} // namespace engine
