/*
 * Checks scene transitions by stepping the director by hand and reading back which scene is
 * running, which stage events the scenes got and where they stand. A test starts with a running
 * "old" scene, wraps a "new" one in a transition and hands that to replaceScene(). One frame then
 * puts the transition on stage, its duration plays in steps of 1/60 s, and one more frame makes
 * the incoming scene the running one. The tests share the director singleton, so the fixture
 * resets it before and after each of them.
 */
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/transition/TransitionScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Durations are counted in these steps: 0.2 s is 12 frames, plus one to enter the transition and
// one to leave it, 14 in all.
constexpr float kFrame = 1.f / 60.f;

// Records its stage events in order.
class RecordingScene : public Scene {
public:
    static RecordingScene* create(std::string* log, const char* name)
    {
        RecordingScene* s = createAutoreleased<RecordingScene>();
        // Log and name are filled in only after creation, and note() dereferences log_, so no
        // stage event may reach the scene before this.
        if (s) {
            s->log_ = log;
            s->name_ = name;
        }
        return s;
    }
    void onEnter() override
    {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override
    {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override
    {
        Scene::onExit();
        note("exit");
    }

private:
    // Adds a space after each event, which is why the expected logs end in one. The string is
    // borrowed and must outlive the scene.
    void note(const char* what) { *log_ += name_ + "." + what + " "; }
    std::string* log_ = nullptr;
    std::string name_;
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        director()->resetForTests();
        old_ = RecordingScene::create(&log_, "old");
        director()->runWithScene(old_);
        frames(1);
        // Drops the old scene's own start-up events, so a test's log holds only what the
        // transition causes.
        log_.clear();
    }
    // Runs before log_ is destroyed, so a scene that leaves the stage during the reset can still
    // write to it.
    void TearDown() override { director()->resetForTests(); }
    static Director* director() { return Director::getInstance(); }
    static void frames(int n)
    {
        for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
    }

    std::string log_;
    // Not owned: the old scene may be gone once it has been replaced, so a test that reads it
    // after that takes a RefPtr first.
    RecordingScene* old_ = nullptr;
};

} // namespace

TEST_F(TransitionTest, EachKindRunsForItsDurationAndLeavesTheIncomingSceneRunning)
{
    struct Case {
        const char* kind;
        std::function<TransitionScene*(Scene*)> make;
        // Checked half-way through.
        std::function<void(Scene* in, Scene* out, const Size& win)> midway;
    };
    const Case cases[] = {
        {"move in from bottom", [](Scene* in) { return TransitionMoveInB::create(0.2f, in); },
         [](Scene* in, Scene* out, const Size& win) {
             // Strictly between one screen height below and the final place: the scene must be on
             // its way, but no particular easing is required.
             EXPECT_LT(in->getPositionY(), 0.f);
             EXPECT_GT(in->getPositionY(), -win.height);
             EXPECT_EQ(in->getPositionX(), 0.f);
             EXPECT_EQ(out->getPosition(), Vec2());
         }},
        {"jump zoom", [](Scene* in) { return TransitionJumpZoom::create(0.2f, in); },
         [](Scene* in, Scene* out, const Size& win) {
             // Half-way the outgoing scene has shrunk and jumped away; the incoming one waits off to the right.
             EXPECT_FLOAT_EQ(out->getScale(), 0.5f);
             EXPECT_FLOAT_EQ(in->getScale(), 0.5f);
             EXPECT_NEAR(in->getPositionX(), win.width, 1.f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // gtest has already run SetUp() once; running it again gives each case a fresh director,
        // old scene and log.
        SetUp();
        Scene* out = director()->getRunningScene();
        RecordingScene* in = RecordingScene::create(&log_, "new");
        TransitionScene* transition = c.make(in);
        ASSERT_NE(transition, nullptr);
        // The outgoing scene is already known at creation, before replaceScene() is called.
        EXPECT_EQ(transition->getOutScene(), out);
        director()->replaceScene(transition);

        frames(1);  // the switch: both scenes on stage
        EXPECT_EQ(director()->getRunningScene(), transition);
        EXPECT_EQ(log_, "new.enter old.exitStart ");
        EXPECT_TRUE(in->isRunning());
        EXPECT_TRUE(out->isRunning());

        frames(6);  // 0.1 s of the 0.2 s
        c.midway(in, out, director()->getWinSize());
        EXPECT_EQ(director()->getRunningScene(), transition);

        frames(6);  // the end: the old scene leaves, the director is asked for the new one
        EXPECT_TRUE(transition->isFinished());
        EXPECT_FALSE(out->isRunning());
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), in);
        EXPECT_TRUE(in->isRunning());
        // The old scene's exit comes before the new scene's finish, and each event appears exactly
        // once.
        EXPECT_EQ(log_, "new.enter old.exitStart old.exit new.finish ");
        // Both scenes are put back as they were.
        EXPECT_EQ(in->getPosition(), Vec2());
        EXPECT_FLOAT_EQ(in->getScale(), 1.f);
        EXPECT_TRUE(in->isVisible());
        log_.clear();
    }
}

TEST_F(TransitionTest, IncomingSceneTimersRunDuringTheTransition)
{
    RecordingScene* in = RecordingScene::create(&log_, "new");
    int ticks = 0;
    in->schedule([&ticks](float) { ++ticks; }, "tick");
    director()->replaceScene(TransitionMoveInB::create(0.2f, in));
    frames(5);
    // The first of the five frames goes to the switch, and the bound leaves one more as slack.
    // Five frames are about 0.083 s, so the 0.2 s transition is still running.
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(director()->getRunningScene()->isTransition(), true);
}

TEST_F(TransitionTest, TouchesWaitUntilTheTransitionEnds)
{
    struct Counter : Layer {
        bool init() override
        {
            if (!Layer::init()) return false;
            setTouchEnabled(true);
            return true;
        }
        bool onTouchBegan(Touch*) override { return ++began, true; }
        int began = 0;
    };
    Counter* outLayer = createAutoreleased<Counter>();
    Counter* inLayer = createAutoreleased<Counter>();
    old_->addChild(outLayer);
    RecordingScene* in = RecordingScene::create(&log_, "new");
    in->addChild(inLayer);
    director()->replaceScene(TransitionMoveInB::create(0.2f, in));
    frames(2);
    director()->queueTouchBegan(1, Vec2(100, 100));
    director()->queueTouchEnded(1, Vec2(100, 100));
    frames(1);
    // Both scenes are on stage at this point, so a zero sum means the touch reached neither of
    // them.
    EXPECT_EQ(outLayer->began + inLayer->began, 0);
    // 2 + 1 + 20 = 23 frames, well past the 14 that the transition needs.
    frames(20);
    ASSERT_EQ(director()->getRunningScene(), in);
    director()->queueTouchBegan(2, Vec2(100, 100));
    frames(1);
    // Exactly one: the touch made during the transition was dropped, not kept and delivered
    // afterwards.
    EXPECT_EQ(inLayer->began, 1);
}

TEST_F(TransitionTest, CutShortTakesBothScenesOffTheStage)
{
    RecordingScene* in = RecordingScene::create(&log_, "new");
    // Replacing the transition may release the last references to both scenes; these keep them
    // alive for the checks that follow.
    RefPtr<Scene> keepIn(in);
    RefPtr<Scene> keepOut(old_);
    director()->replaceScene(TransitionJumpZoom::create(0.5f, in));
    // About 0.05 s of the 0.5 s, so the transition is nowhere near its end.
    frames(3);
    ASSERT_TRUE(in->isRunning());

    // Another scene replaces the transition before it ends.
    Scene* third = Scene::create();
    director()->replaceScene(third);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), third);
    EXPECT_FALSE(in->isRunning());
    EXPECT_FALSE(old_->isRunning());
    EXPECT_NE(log_.find("new.exit"), std::string::npos);
    EXPECT_NE(log_.find("old.exit"), std::string::npos);
}

TEST_F(TransitionTest, ZeroDurationSwitchesOnTheNextFrame)
{
    RecordingScene* in = RecordingScene::create(&log_, "new");
    director()->replaceScene(TransitionMoveInB::create(0.f, in));
    // One frame enters the transition and the next leaves it, so even a zero duration passes
    // through the transition scene.
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), in);
    EXPECT_TRUE(in->isRunning());
    // The running scene itself cannot be the incoming one.
    EXPECT_EQ(TransitionMoveInB::create(0.2f, director()->getRunningScene()), nullptr);
}
