/*
 * Wraps an empty layer in a scene; init adds nothing of its own to the base layer's set-up.
 */
#include "multiplayer/MultiplayerRoomScene.h"

#include "common/Common.h"
#include "engine/scene/Scene.h"

engine::Scene* MultiplayerRoomScene::scene()
{
    return Common::sceneWith<MultiplayerRoomScene>();
}

MultiplayerRoomScene* MultiplayerRoomScene::create()
{
    return engine::createAutoreleased<MultiplayerRoomScene>();
}

bool MultiplayerRoomScene::init()
{
    return engine::Layer::init();
}
