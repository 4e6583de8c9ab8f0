/*
 * Checks how scenes are built and switched by ID, and how pause, resume and shop updates reach the
 * running scene. The fixture registers probe factories beside the game's own; a test then asks
 * Common for a switch, runs at least one frame and looks at the main layer, which is found by its
 * tag. Probe layers write their calls into one shared list and count how often they were built.
 * Both outlive a test, so SetUp resets them.
 */
#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "app/HelloWorld.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "common/EventHandler.h"
#include "common/GameData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"

#include "store/StoreMenu.h"

#include <vector>

namespace {

using zxtest::GameFixture;

// Shared by the probe kinds, in call order. The entries point to string literals, so clearing the
// list frees nothing else.
std::vector<const char*> g_events;

// A main layer that records its stage exit and the pause/resume it is given.
template <int Kind>
class ProbeLayer : public engine::Layer, public EventHandler {
public:
    // The tag matters: mainLayer() finds the layer by it. Counting here lets a test tell a scene
    // built anew from one that was kept.
    static engine::Scene* scene()
    {
        engine::Scene* scene = engine::Scene::create();
        auto* layer = engine::createAutoreleased<ProbeLayer>();
        scene->addChild(layer, 0, Common::kMainLayerTag);
        ++built;
        return scene;
    }
    void onExit() override
    {
        g_events.push_back("exit");
        // The base call must stay, or the layer would skip the engine's own exit work.
        engine::Layer::onExit();
    }
    void onPause() override { g_events.push_back("pause"); }
    void onResume() override { g_events.push_back("resume"); }
    void onBackPressed() override { g_events.push_back("back"); }
    // One counter per Kind, so FirstLayer and SecondLayer count apart although they share
    // g_events.
    static int built;
};
template <int Kind>
int ProbeLayer<Kind>::built = 0;

using FirstLayer = ProbeLayer<1>;
using SecondLayer = ProbeLayer<2>;

// A main layer that takes no pause or resume.
class PlainLayer : public engine::Layer {
public:
    static engine::Scene* scene()
    {
        engine::Scene* scene = engine::Scene::create();
        // Carries the main layer tag but is no EventHandler, so it is found and yet has nothing to
        // take a pause.
        scene->addChild(engine::Layer::create(), 0, Common::kMainLayerTag);
        return scene;
    }
};

class SceneManagerTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        g_events.clear();
        FirstLayer::built = 0;
        SecondLayer::built = 0;
        // Must come before the registrations, which go through GameApp::sceneManager.
        createApp();
        // Test scenes under IDs the game does not use.
        GameApp::sceneManager->registerScene(new SceneHandler<FirstLayer>(50));
        GameApp::sceneManager->registerScene(new SceneHandler<SecondLayer>(51));
        GameApp::sceneManager->registerScene(new SceneHandler<PlainLayer>(52));
        // A known ID whose factory builds no scene, unlike 99, which is not registered at all.
        GameApp::sceneManager->registerScene(new SceneHandlerBase(53));
    }

    engine::Node* mainLayer() const { return find({Common::kMainLayerTag}); }
};

TEST_F(SceneManagerTest, FirstRegistrationOfAnIdWins)
{
    auto* later = new SceneHandler<SecondLayer>(50);
    GameApp::sceneManager->registerScene(later);
    engine::Scene* scene = GameApp::sceneManager->createScene(50);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(dynamic_cast<FirstLayer*>(scene->getChildByTag(Common::kMainLayerTag)), nullptr);
    // Still zero, so the rejected handler was not even asked to build.
    EXPECT_EQ(SecondLayer::built, 0);
    delete later;  // not stored, so still the caller's
}

// Null has three sources here: an ID without a handler, a negative ID, and the base handler
// registered as 53.
TEST_F(SceneManagerTest, UnknownIdsAndTheBaseFactoryBuildNothing)
{
    EXPECT_EQ(GameApp::sceneManager->createScene(99), nullptr);
    EXPECT_EQ(GameApp::sceneManager->createScene(-1), nullptr);
    EXPECT_EQ(GameApp::sceneManager->createScene(53), nullptr);
    EXPECT_EQ(SceneHandlerBase(7).getSceneID(), 7);
}

TEST_F(SceneManagerTest, FirstSwitchStartsTheDirector)
{
    // Rules out a scene left running by the setup, so the switch below really is the first.
    ASSERT_EQ(runningScene(), nullptr);
    Common::changeScene(50);
    frames(1);
    ASSERT_NE(runningScene(), nullptr);
    EXPECT_NE(dynamic_cast<FirstLayer*>(mainLayer()), nullptr);
    EXPECT_TRUE(mainLayer()->isRunning());
    EXPECT_EQ(mainLayer()->getLocalZOrder(), 0);
}

TEST_F(SceneManagerTest, SwitchReplacesFromTheNextFrame)
{
    Common::changeScene(50);
    frames(1);
    engine::Scene* first = runningScene();
    Common::changeScene(51);
    EXPECT_EQ(runningScene(), first);  // not before the next frame
    frames(1);
    EXPECT_NE(dynamic_cast<SecondLayer*>(mainLayer()), nullptr);
    // One entry only: the first layer left once, and the second has not left yet.
    EXPECT_EQ(g_events, std::vector<const char*>{"exit"});
}

TEST_F(SceneManagerTest, SwitchToTheRunningIdBuildsAFreshScene)
{
    Common::changeScene(50);
    frames(1);
    // Kept for comparing addresses only; the old layer may be gone after the switch, so it must
    // not be dereferenced.
    engine::Node* before = mainLayer();
    Common::changeScene(50);
    frames(1);
    EXPECT_EQ(FirstLayer::built, 2);
    EXPECT_NE(mainLayer(), before);
    EXPECT_TRUE(mainLayer()->isRunning());
    EXPECT_EQ(g_events, std::vector<const char*>{"exit"});
}

TEST_F(SceneManagerTest, UnregisteredIdKeepsTheRunningScene)
{
    Common::changeScene(50);
    frames(1);
    engine::Scene* scene = runningScene();
    Common::changeScene(99);
    Common::changeScene(53);
    // Gives a wrongly queued switch time to happen before the checks; the empty event list then
    // shows that the old layer was not even left and entered again.
    frames(2);
    EXPECT_EQ(runningScene(), scene);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(SceneManagerTest, PauseAndResumeReachOnlyAnEventHandlerMainLayer)
{
    // No running scene: nothing to deliver to, and nothing breaks.
    Common::handleOnPause();
    Common::handleOnResume();
    EXPECT_TRUE(g_events.empty());

    Common::changeScene(52);
    frames(1);
    Common::handleOnPause();
    EXPECT_TRUE(g_events.empty());

    Common::changeScene(50);
    frames(1);
    // Only the two calls below may count, whatever the switch itself recorded.
    g_events.clear();
    Common::handleOnPause();
    Common::handleOnResume();
    EXPECT_EQ(g_events, (std::vector<const char*>{"pause", "resume"}));
}

TEST_F(SceneManagerTest, BackgroundPausesTheRunningScene)
{
    GameApp& app = launchApp();
    Common::changeScene(50);
    frames(1);
    g_events.clear();
    // Goes through the app's own callbacks rather than Common, and expects the same two events in
    // the same order.
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    EXPECT_EQ(g_events, (std::vector<const char*>{"pause", "resume"}));
}

TEST_F(SceneManagerTest, ShopUpdateRefreshesOnlyARunningStore)
{
    // No scene, then a main layer that is not the store: nothing happens.
    Common::handleShopUpdate();
    Common::changeScene(50);
    frames(1);
    Common::handleShopUpdate();
    EXPECT_TRUE(g_events.empty());

    launchApp();
    // ID 4 is the store. The waits below bring its menu into view, which is asserted because the
    // hiding checked later would otherwise prove nothing.
    Common::changeScene(4);
    frames(2);
    seconds(1.1f);
    engine::Node* menu = find({Common::kMainLayerTag, StoreMenu::kMenuTag});
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    // Written straight into the game data, so the counter can show x77 only if the update reads it
    // again.
    GameData::cocoa = 77;
    Common::handleShopUpdate();
    // The update hides the menu at once and shows it again within 0.3 seconds. The node is looked
    // up anew each time, so the check does not depend on the old one surviving.
    EXPECT_FALSE(find({Common::kMainLayerTag, StoreMenu::kMenuTag})->isVisible());
    seconds(0.3f);
    auto* counter = dynamic_cast<engine::Label*>(find({Common::kMainLayerTag, StoreMenu::kCocoaLabelTag}));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "x77");
    EXPECT_TRUE(find({Common::kMainLayerTag, StoreMenu::kMenuTag})->isVisible());
}

TEST_F(SceneManagerTest, EveryRegisteredGameSceneHasItsMainLayer)
{
    launchApp();
    EXPECT_TRUE(GameApp::sceneManager->hasScene(0));
    for (const auto& entry : GameApp::sceneManager->handlers()) {
        int id = entry.first;
        // Leaves out the fixture's own IDs; 53 would build no scene, and the previous one would be
        // checked again in its place.
        if (id >= 50) {
            continue;
        }
        SCOPED_TRACE(id);
        Common::changeScene(id);
        frames(1);
        ASSERT_NE(runningScene(), nullptr);
        engine::Node* layer = mainLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getLocalZOrder(), 0);
        EXPECT_TRUE(layer->isRunning());
    }
    Common::changeScene(0);
    frames(1);
    EXPECT_NE(dynamic_cast<HelloWorld*>(mainLayer()), nullptr);
}

} // namespace
