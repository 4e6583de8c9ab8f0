#pragma once

#include <map>

#include "app/SceneHandlerBase.h"

namespace engine {
class Scene;
}

// The registry of scene factories by ID. Factories live as long as the process; the registry never
// frees them.
class SceneManager {
public:
    // The first registration of an ID wins; a later handler for the same ID is not stored.
    void registerScene(SceneHandlerBase* handler);
    // A fresh scene for the ID, or null when none is registered.
    engine::Scene* createScene(int id);
    bool hasScene(int id) const { return handlers_.count(id) != 0; }
    const std::map<int, SceneHandlerBase*>& handlers() const { return handlers_; }

private:
    std::map<int, SceneHandlerBase*> handlers_;
};
