#pragma once

namespace engine {
class Scene;
}

// A factory for one scene ID. The base builds no scene.
class SceneHandlerBase {
public:
    explicit SceneHandlerBase(int sceneId) : sceneID_(sceneId) {}
    virtual ~SceneHandlerBase() = default;

    int getSceneID() const { return sceneID_; }
    // A new, autoreleased scene, or null.
    virtual engine::Scene* create() { return nullptr; }

private:
    int sceneID_;
};
