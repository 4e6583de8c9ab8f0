#pragma once

#include "app/SceneHandlerBase.h"

// The factory of a scene class T. T provides `static engine::Scene* scene()`, which builds an empty scene
// holding one T layer at z 0 with tag 8.
template <class T>
class SceneHandler : public SceneHandlerBase {
public:
    explicit SceneHandler(int sceneId) : SceneHandlerBase(sceneId) {}
    engine::Scene* create() override { return T::scene(); }
};
