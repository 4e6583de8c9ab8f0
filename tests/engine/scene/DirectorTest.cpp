/*
 * Drives the director frame by frame and checks when scenes switch, in what order a frame does its
 * work and how the visible size is derived. Scenes, layers and callbacks write short lines through
 * one global log pointer, and the tests compare the whole log, so a call that is missing, extra or
 * out of order fails. Requests such as replaceScene and end take effect in the next frame, which
 * is why tests check the state both before and after running one. The fixture owns the log and
 * connects it for the length of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SceneFixture.h"
#include "engine/actions/Actions.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"

using namespace engine;
using enginetest::SceneFixture;
using enginetest::kFrame;

namespace {

// Points at the running test's log, or is null between tests, when notes are dropped. Global
// because scene destructors and captureless callbacks have no other way to reach the fixture.
std::vector<std::string>* g_log = nullptr;
int g_scenesAlive = 0;

void note(const std::string& line)
{
    if (g_log) g_log->push_back(line);
}

// Scene that notes each stage handler before passing the call on, so its own line comes ahead of
// whatever the base class sets off. The base calls must stay, since they do the real entering and
// leaving.
class LoggedScene : public Scene {
public:
    static LoggedScene* create(const std::string& name)
    {
        LoggedScene* s = createAutoreleased<LoggedScene>();
        s->setName(name);
        return s;
    }
    LoggedScene() { ++g_scenesAlive; }
    ~LoggedScene() override
    {
        --g_scenesAlive;
        // The name is still readable here, because the base class part that holds it is destroyed
        // after this body.
        note(getName() + ":dtor");
    }
    void onEnter() override
    {
        note(getName() + ":enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override
    {
        note(getName() + ":entered");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override
    {
        note(getName() + ":exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override
    {
        note(getName() + ":exit");
        Scene::onExit();
    }
};

// Stand-in for a transition: holds both scenes and hands over to the incoming one when told.
class FakeTransition : public LoggedScene {
public:
    static FakeTransition* create(Scene* incoming)
    {
        FakeTransition* t = createAutoreleased<FakeTransition>();
        t->setName("transition");
        t->incoming_ = incoming;
        return t;
    }
    // Makes the director treat the switch differently: it neither exits the outgoing scene nor
    // finishes the entry of the incoming one by itself.
    bool isTransition() const override { return true; }
    void onEnter() override
    {
        LoggedScene::onEnter();
        // The incoming scene enters while the transition is on stage but is not told that its
        // entry has finished; that call comes from the director after the handover.
        incoming_->onEnter();
    }
    // Just a request, like any other replaceScene: the handover happens in the next frame.
    void finish() { Director::getInstance()->replaceScene(incoming_.get()); }
    // Has to be called before exitOutgoing, which uses the scene without a null check. The
    // reference taken here keeps the scene alive after the director has moved on.
    void takeOutgoing(Scene* outgoing) { outgoing_ = outgoing; }
    // Does for the outgoing scene what the director does in a plain switch: announce the exit,
    // exit, clean up, and then let go. Dropping the reference last means the scene is destroyed
    // after it has fully left.
    void exitOutgoing()
    {
        outgoing_->onExitTransitionDidStart();
        outgoing_->onExit();
        outgoing_->cleanup();
        outgoing_ = nullptr;
    }

private:
    RefPtr<Scene> incoming_;
    RefPtr<Scene> outgoing_;
};

// Returning true claims the touch, and the note shows at what point in the frame the input was
// delivered.
class TouchLayer : public Layer {
public:
    static TouchLayer* create() { return createAutoreleased<TouchLayer>(); }
    bool onTouchBegan(Touch*) override
    {
        note("touch");
        return true;
    }
};

// Connects the log after the base set-up and cuts it off after the base tear-down.
class DirectorTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        g_log = &log;
        g_scenesAlive = 0;
    }
    void TearDown() override
    {
        // The base goes first so that scenes destroyed by it can still write to the log. The
        // pointer is cleared afterwards, before the vector dies with the fixture.
        SceneFixture::TearDown();
        g_log = nullptr;
    }
    std::vector<std::string> log;
};

} // namespace

TEST_F(DirectorTest, SceneSwitchHappensOnNextFrameWithOldSceneExitedStoppedAndReleased)
{
    LoggedScene* first = LoggedScene::create("first");
    director()->replaceScene(first);
    frames(1);
    ASSERT_EQ(director()->getRunningScene(), first);

    Node* mover = Node::create();
    first->addChild(mover);
    // Ten seconds is far longer than the frames run here, so the action cannot have stopped by
    // simply finishing.
    mover->runAction(MoveBy::create(10.f, Vec2(600, 0)));
    int ticks = 0;
    mover->schedule([&](float) { ++ticks; }, "tick");
    frames(2);
    ASSERT_EQ(ticks, 2);
    // Keeps the node alive after its scene is destroyed, so that its actions, timers and position
    // can still be examined.
    RefPtr<Node> keepMover(mover);

    log.clear();
    LoggedScene* second = LoggedScene::create("second");
    director()->replaceScene(second);
    EXPECT_EQ(director()->getRunningScene(), first);  // not yet
    EXPECT_EQ(director()->getNextScene(), second);
    EXPECT_TRUE(log.empty());

    frames(1);
    EXPECT_EQ(director()->getRunningScene(), second);
    // The old scene leaves and is destroyed before the new one enters, so the two are never on
    // stage together.
    EXPECT_EQ(log, (std::vector<std::string>{"first:exitStart", "first:exit", "first:dtor", "second:enter",
                                             "second:entered"}));
    EXPECT_EQ(mover->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(mover->isScheduled("tick"));
    float x = mover->getPositionX();
    frames(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(mover->getPositionX(), x);
}

TEST_F(DirectorTest, FrameRunsItsPhasesInOrder)
{
    Scene* s = director()->getRunningScene();
    TouchLayer* layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    s->addChild(layer);
    layer->schedule([](float) { note("timer"); }, "t");
    layer->runAction(Sequence::create({DelayTime::create(0.f), CallFunc::create([] { note("action"); })}));
    MainThreadQueue::instance().post([] { note("queue"); });
    director()->queueTouchBegan(1, Vec2(10, 10));
    director()->replaceScene(LoggedScene::create("next"));
    struct Counted : Ref {
        bool init() { return true; }
        ~Counted() override { note("released"); }
    };
    // The object made in this timer belongs to the autorelease pool alone, so its destructor's
    // note marks the moment the pool is drained.
    layer->scheduleOnce([](float) { createAutoreleased<Counted>(); }, 0.f, "make");

    director()->mainLoop(kFrame);
    // The switch comes first, so this frame's input, timers and actions are the new scene's; the
    // old layer got nothing. Start again on the new scene.
    EXPECT_EQ(log, (std::vector<std::string>{"next:enter", "next:entered", "queue"}));

    log.clear();
    s = director()->getRunningScene();
    layer = TouchLayer::create();
    layer->setTouchEnabled(true);
    s->addChild(layer);
    layer->schedule([](float) { note("timer"); }, "t");
    layer->runAction(CallFunc::create([] { note("action"); }));
    layer->scheduleOnce([](float) { createAutoreleased<Counted>(); }, 0.f, "make");
    director()->queueTouchBegan(1, Vec2(10, 10));
    MainThreadQueue::instance().post([] { note("queue"); });
    director()->mainLoop(kFrame);
    // Queued work runs before input, then timers, then actions. The object created by a timer is
    // still alive during the actions and goes when the pool is drained at the end.
    EXPECT_EQ(log, (std::vector<std::string>{"queue", "touch", "timer", "action", "released"}));
}

// The width is the design height times the frame's aspect ratio: 2048 * 1080 / 1920 = 1152, and
// 2048 * 1440 / 2960 = 996.324.
TEST_F(DirectorTest, VisibleSizeFollowsAspectRatioAtFixedDesignHeight)
{
    struct Case {
        Size frame;
        Size visible;
    };
    for (const Case& c : {Case{{1536, 2048}, {1536, 2048}}, Case{{1080, 1920}, {1152, 2048}},
                          Case{{720, 1280}, {1152, 2048}}, Case{{768, 1024}, {1536, 2048}},
                          Case{{1440, 2960}, {996.32434f, 2048}}}) {
        director()->setFrameSize(c.frame);
        EXPECT_NEAR(director()->getVisibleSize().width, c.visible.width, 1e-2f);
        EXPECT_EQ(director()->getVisibleSize().height, 2048.f);
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    }
    director()->setFrameSize(Size(1080, 1920));
    EXPECT_EQ(director()->pixelToDesign(Vec2(0, 0)), Vec2(0, 2048));
    // Pixels count down from the top and design units up from the bottom, at 2048 / 1920 units per
    // pixel here: 540 becomes 576, and 960 from the top becomes 2048 - 1024 = 1024.
    EXPECT_EQ(director()->pixelToDesign(Vec2(540, 960)), Vec2(576, 1024));
    EXPECT_EQ(director()->pixelToDesign(Vec2(1080, 1920)), Vec2(1152, 0));

    // Scenes and layers made afterwards fill the visible size.
    EXPECT_EQ(Layer::create()->getContentSize(), Size(1152, 2048));

    // A width worked out by the caller (here truncated) is taken as it is.
    director()->setFrameSize(Size(1440, 2960));
    // A width that is not zero is kept, so 996 stays 996 and is not corrected to 996.324.
    director()->setDesignResolutionSize(996.f, 2048.f);
    EXPECT_EQ(director()->getVisibleSize(), Size(996, 2048));
    // Zero asks for the width to be derived again, now from the new height: 1024 * 1440 / 2960 =
    // 498.162.
    director()->setDesignResolutionSize(0.f, 1024.f);
    EXPECT_NEAR(director()->getVisibleSize().width, 498.16217f, 1e-3f);
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrames)
{
    Node* node = Node::create();
    director()->getRunningScene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    director()->stopAnimation();
    // Requested while stopped: the switch has to stay pending through the five idle frames and
    // happen in the first one after the restart.
    director()->replaceScene(LoggedScene::create("later"));
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(director()->getRunningScene()->getName(), "later");

    director()->startAnimation();
    frames(1);
    EXPECT_EQ(director()->getRunningScene()->getName(), "later");
}

TEST_F(DirectorTest, EndTakesTheSceneOffTheStageAndStopsFrames)
{
    director()->replaceScene(LoggedScene::create("only"));
    frames(1);
    log.clear();
    director()->end();
    // The call only marks the end. The scene stays until the next frame, so code running inside a
    // frame does not lose it midway.
    EXPECT_FALSE(director()->isEnded());
    frames(1);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"only:exitStart", "only:exit", "only:dtor"}));
    // Taken after the end, so the frames asked for next must add nothing to it.
    unsigned long long total = director()->getTotalFrames();
    frames(3);
    EXPECT_EQ(director()->getTotalFrames(), total);
}

TEST_F(DirectorTest, TransitionHandsOverBothScenes)
{
    LoggedScene* from = LoggedScene::create("from");
    director()->replaceScene(from);
    frames(1);
    log.clear();

    LoggedScene* to = LoggedScene::create("to");
    FakeTransition* transition = FakeTransition::create(to);
    // Set before the switch, while the scene is certain to be alive.
    transition->takeOutgoing(from);
    director()->replaceScene(transition);
    frames(1);
    // The director leaves the outgoing scene to the transition and does not finish its entry.
    EXPECT_EQ(log, (std::vector<std::string>{"transition:enter", "to:enter"}));
    EXPECT_TRUE(from->isRunning());

    log.clear();
    // Logs the three "from" lines at once, outside any frame. The pointer is dead afterwards, as
    // the transition held the last reference.
    transition->exitOutgoing();
    // The transition's own exit follows in the next frame. The incoming scene is already running,
    // so no second "to:enter" may appear.
    transition->finish();
    frames(1);
    // The transition leaves; the incoming scene, already running, only finishes its entry.
    EXPECT_EQ(log, (std::vector<std::string>{"from:exitStart", "from:exit", "from:dtor", "transition:exitStart",
                                             "transition:exit", "transition:dtor", "to:entered"}));
    EXPECT_EQ(director()->getRunningScene(), to);
    EXPECT_TRUE(to->isRunning());
}

TEST_F(DirectorTest, FrameRateAndFrameCount)
{
    unsigned long long before = director()->getTotalFrames();
    // At 60 frames a second this is two seconds of run time, enough for the measured rate to
    // settle.
    frames(120);
    EXPECT_EQ(director()->getTotalFrames(), before + 120);
    EXPECT_NEAR(director()->getFrameRate(), 60.f, 0.5f);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), kFrame);
}

TEST_F(DirectorTest, DrawsTheRunningSceneThroughTheRendererSkippingHiddenNodes)
{
    Renderer renderer(false);  // batching and counting without GL
    // The director is given a pointer to a local, so it has to be reset before this test returns.
    director()->setRenderer(&renderer);
    Scene* s = director()->getRunningScene();
    LayerColor* shown = LayerColor::create(Color4B(255, 0, 0, 255), 100, 100);
    LayerColor* hidden = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    LayerColor* clear = LayerColor::create(Color4B(0, 0, 255, 0), 100, 100);
    LayerColor* underHidden = LayerColor::create(Color4B(0, 0, 255, 255), 10, 10);
    hidden->setVisible(false);
    hidden->addChild(underHidden);
    s->addChild(shown);
    s->addChild(hidden);
    s->addChild(clear);
    frames(1);
    // One quad, from the red layer. The hidden layer takes its visible child out of the drawing
    // with it, and the layer with alpha 0 adds nothing.
    EXPECT_EQ(renderer.quadsDrawn(), 1);
    hidden->setVisible(true);
    frames(1);
    // Red, green and the small child of green make three; the fully transparent layer is still not
    // counted.
    EXPECT_EQ(renderer.quadsDrawn(), 3);
    director()->setRenderer(nullptr);
}
