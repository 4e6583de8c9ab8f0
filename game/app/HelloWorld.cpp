/*
 * Builds a layer with no content of its own and wraps it in a scene.
 */
#include "app/HelloWorld.h"

#include "common/Common.h"
#include "engine/scene/Scene.h"

engine::Scene* HelloWorld::scene()
{
    return Common::sceneWith<HelloWorld>();
}

HelloWorld* HelloWorld::create()
{
    return engine::createAutoreleased<HelloWorld>();
}

bool HelloWorld::init()
{
    return engine::Layer::init();
}
