/*
 * Offers a new touch to the handlers one after another and remembers, per entry, the ids of the
 * touches that handler claimed. Moves, ends and cancels then go only to claimants, so a touch must
 * pass through dispatchBegan() before the other phases reach a handler. Each dispatch works on a
 * freshly sorted copy of entries_, which lets callbacks add or remove handlers: a new one waits
 * for the next dispatch, and a removed one is skipped by its flag.
 */
#include "engine/scene/TouchDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedHandler(TouchHandler* handler, int priority, bool swallows, Node* owner)
{
    if (!handler) return;
    for (auto& entry : entries_) {
        if (entry->handler == handler) {
            // A handler has one entry: adding it again changes these settings but keeps its
            // claimed touches and its original order number.
            entry->priority = priority;
            entry->swallows = swallows;
            entry->owner = owner;
            return;
        }
    }
    auto entry = std::make_shared<Entry>();
    entry->handler = handler;
    entry->priority = priority;
    entry->swallows = swallows;
    entry->owner = owner;
    entry->order = ++nextOrder_;
    entries_.push_back(entry);
}

// Claims go with the entry, so a handler removed and added back in mid-touch gets no further moves
// or end for that touch.
void TouchDispatcher::removeHandler(TouchHandler* handler)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const std::shared_ptr<Entry>& e) { return e->handler == handler; });
    if (it == entries_.end()) return;
    // A dispatch in progress may hold the entry: the flag keeps it from being called again.
    (*it)->removed = true;
    entries_.erase(it);
}

void TouchDispatcher::removeAllHandlers()
{
    for (auto& entry : entries_) entry->removed = true;
    entries_.clear();
}

bool TouchDispatcher::hasHandler(const TouchHandler* handler) const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->handler == handler; });
}

size_t TouchDispatcher::handlerCount() const
{
    return entries_.size();
}

std::vector<std::shared_ptr<TouchDispatcher::Entry>> TouchDispatcher::ordered(Scene* scene) const
{
    std::vector<std::shared_ptr<Entry>> list = entries_;
    // Position in visit order: later is more to the front. Handlers without an owner on the stage
    // sit behind every node.
    std::unordered_map<const Node*, long> depth;
    // With one handler or none there is nothing to sort, so the walk through the scene is skipped.
    if (scene && list.size() > 1) {
        long index = 0;
        scene->walkInVisitOrder([&](Node* node) { depth[node] = index++; });
    }
    auto front = [&](const Entry& e) -> long {
        if (!e.owner) return -1;
        auto it = depth.find(e.owner);
        return it == depth.end() ? -1 : it->second;
    };
    // Lower priority first, then the front-most owner, then the newest handler. At equal priority
    // an owner at visit index 7 is asked before one at 3, and a handler without an owner, at -1,
    // comes last.
    std::stable_sort(list.begin(), list.end(), [&](const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) {
        if (a->priority != b->priority) return a->priority < b->priority;
        long fa = front(*a), fb = front(*b);
        if (fa != fb) return fa > fb;
        return a->order > b->order;
    });
    return list;
}

void TouchDispatcher::dispatchBegan(Touch* touch, Scene* scene)
{
    if (!touch) return;
    RefPtr<Touch> keepTouch(touch);
    for (const auto& entry : ordered(scene)) {
        if (entry->removed) continue;
        RefPtr<Node> keepOwner(entry->owner);
        bool claimed = entry->handler->onTouchBegan(touch);
        if (!claimed) continue;
        // A handler removed during its own call records no claim, but if it swallows, the touch
        // still stops here.
        if (!entry->removed) entry->claimed.insert(touch->getId());
        if (entry->swallows) break;
    }
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Scene* scene, Phase phase)
{
    if (!touch) return;
    RefPtr<Touch> keepTouch(touch);
    int id = touch->getId();
    for (const auto& entry : ordered(scene)) {
        if (entry->removed || entry->claimed.count(id) == 0) continue;
        // Dropped before the callback, so the id is already free if the handler starts another
        // dispatch.
        if (phase != Phase::Moved) entry->claimed.erase(id);
        RefPtr<Node> keepOwner(entry->owner);
        switch (phase) {
        case Phase::Moved: entry->handler->onTouchMoved(touch); break;
        case Phase::Ended: entry->handler->onTouchEnded(touch); break;
        case Phase::Cancelled: entry->handler->onTouchCancelled(touch); break;
        }
    }
}

// Moves leave the claim in place and no position is checked, so a claimant keeps the touch
// wherever the finger goes.
void TouchDispatcher::dispatchMoved(Touch* touch, Scene* scene)
{
    dispatchClaimed(touch, scene, Phase::Moved);
}

void TouchDispatcher::dispatchEnded(Touch* touch, Scene* scene)
{
    dispatchClaimed(touch, scene, Phase::Ended);
}

void TouchDispatcher::dispatchCancelled(Touch* touch, Scene* scene)
{
    dispatchClaimed(touch, scene, Phase::Cancelled);
}

} // namespace engine
