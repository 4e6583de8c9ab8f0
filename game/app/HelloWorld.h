#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// Scene 0: an empty stage that no switch of the game reaches (the runner can show it).
class HelloWorld : public engine::Layer {
public:
    static engine::Scene* scene();
    static HelloWorld* create();
    bool init() override;
};
