/*
 * Starts the game with a small scene registry in place of its own, then lets tests move between
 * the store and referral screens. Scenes 3 and 9 are replaced by bare layers that carry their
 * scene id, which is how a test learns that a screen led there. Both the first launch and a
 * relaunch go through the same registry set-up.
 */
#include "support/StoreFixture.h"

#include "app/GameApp.h"
#include "app/HelloWorld.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "menus/ReferralGetMenu.h"
#include "menus/ReferralInputMenu.h"
#include "menus/ReferralMenu.h"
#include "store/StoreMenu.h"

namespace zxtest {
namespace {

class StandIn : public engine::Layer {
public:
    int id = -1;
};

template <int N>
class StandInScene {
public:
    static engine::Scene* scene()
    {
        engine::Scene* scene = engine::Scene::create();
        StandIn* layer = engine::createAutoreleased<StandIn>();
        layer->id = N;
        scene->addChild(layer, 0, Common::kMainLayerTag);
        return scene;
    }
};

} // namespace

void StoreFixture::SetUp()
{
    GameFixture::SetUp();
    launchWithOwnRegistry();
}

void StoreFixture::relaunch()
{
    restartProcess();
    launchWithOwnRegistry();
}

void StoreFixture::launchWithOwnRegistry()
{
    createApp();
    // The application's own registry would run every scene of the game; ours holds only what these
    // screens reach.
    if (GameApp::sceneManager) {
        // The handlers are deleted before the manager, since its map is needed to reach them.
        for (auto& entry : GameApp::sceneManager->handlers()) {
            delete entry.second;
        }
        delete GameApp::sceneManager;
    }
    GameApp::sceneManager = new SceneManager();
    GameApp::sceneManager->registerScene(new SceneHandler<HelloWorld>(0));
    GameApp::sceneManager->registerScene(new SceneHandler<StandInScene<3>>(3));
    GameApp::sceneManager->registerScene(new SceneHandler<StoreMenu>(4));
    GameApp::sceneManager->registerScene(new SceneHandler<ReferralMenu>(6));
    GameApp::sceneManager->registerScene(new SceneHandler<ReferralInputMenu>(7));
    GameApp::sceneManager->registerScene(new SceneHandler<ReferralGetMenu>(8));
    GameApp::sceneManager->registerScene(new SceneHandler<StandInScene<9>>(9));
    // The launch follows the registry swap, so scenes looked up from here on come from the reduced
    // set.
    launchApp();
    Common::changeScene(0);
    frames(1);
}

engine::Node* StoreFixture::mainLayer() const
{
    return find({Common::kMainLayerTag});
}

int StoreFixture::standInOnStage() const
{
    // The cast gives null both for a real screen's layer and when no main layer is found, so
    // either case reports -1.
    auto* layer = dynamic_cast<StandIn*>(mainLayer());
    return layer ? layer->id : -1;
}

void StoreFixture::setBalance(int amount)
{
    auto* inventory = engine::CurrencyInventory::getInstance();
    int now = inventory->balance("currency_cocoa");
    // The old balance is emptied before the new one is given: going from 30 to 50 takes 30 and
    // then gives 50. A target of zero or less only empties it.
    if (now > 0) {
        inventory->take("currency_cocoa", now);
    }
    if (amount > 0) {
        inventory->give("currency_cocoa", amount);
    }
}

int StoreFixture::balance() const
{
    return engine::CurrencyInventory::getInstance()->balance("currency_cocoa");
}

void StoreFixture::enterScene(int id, float settle)
{
    Common::changeScene(id);
    // The settling time is in seconds of game time; a test that wants to look at the entrance
    // midway passes a shorter one.
    seconds(settle);
}

} // namespace zxtest
