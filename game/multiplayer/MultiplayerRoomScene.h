#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// Scene 13: kept in the registry for the host's room screen; nothing switches to it.
class MultiplayerRoomScene : public engine::Layer {
public:
    static engine::Scene* scene();
    static MultiplayerRoomScene* create();
    bool init() override;
};
