#include "app/HelloWorld.h"

#include "common/Common.h"
#include "engine/scene/Scene.h"

engine::Scene* HelloWorld::scene()
{
    engine::Scene* scene = engine::Scene::create();
    HelloWorld* layer = HelloWorld::create();
    if (scene == nullptr || layer == nullptr) {
        return nullptr;
    }
    scene->addChild(layer, 0, Common::kMainLayerTag);
    return scene;
}

HelloWorld* HelloWorld::create()
{
    return engine::createAutoreleased<HelloWorld>();
}

bool HelloWorld::init()
{
    return engine::Layer::init();
}
