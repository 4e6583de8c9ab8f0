/*
 * Keeps scene factories by ID and asks the matching one for a scene at each request.
 */
#include "app/SceneManager.h"

void SceneManager::registerScene(SceneHandlerBase* handler)
{
    if (handler == nullptr) {
        return;
    }
    handlers_.emplace(handler->getSceneID(), handler);
}

engine::Scene* SceneManager::createScene(int id)
{
    auto it = handlers_.find(id);
    return it != handlers_.end() ? it->second->create() : nullptr;
}
