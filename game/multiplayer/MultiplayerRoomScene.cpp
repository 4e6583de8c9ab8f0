#include "multiplayer/MultiplayerRoomScene.h"

#include "common/Common.h"
#include "engine/scene/Scene.h"

engine::Scene* MultiplayerRoomScene::scene()
{
    engine::Scene* scene = engine::Scene::create();
    MultiplayerRoomScene* layer = MultiplayerRoomScene::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, Common::kMainLayerTag);
    return scene;
}

MultiplayerRoomScene* MultiplayerRoomScene::create()
{
    return engine::createAutoreleased<MultiplayerRoomScene>();
}

bool MultiplayerRoomScene::init()
{
    return engine::Layer::init();
}
