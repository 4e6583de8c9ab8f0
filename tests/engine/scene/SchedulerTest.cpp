/*
 * Drives the scheduler with fixed frame steps and checks on which frame, in which order and how
 * often callbacks run. The plain tests own a Scheduler and call update() themselves, so a callback
 * runs only inside that call. The fixture tests go through nodes in a live scene instead, where
 * frames() advances the director and timers, actions and queued touches share the same frames.
 * Expected values are frame counts: seconds times sixty.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/SceneFixture.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"
#include "engine/scene/Layer.h"

using namespace engine;
using enginetest::SceneFixture;
using enginetest::kFrame;

namespace {

// Bare reference-counted object, there only to be the key a timer is registered under.
struct Target : Ref {
    bool init() { return true; }
};

// Frame numbers (1-based) on which a callback ran.
struct Firings {
    std::vector<int> frames;
    std::vector<float> dts;
};

} // namespace

TEST(Scheduler, TimersFireOnExactFramesAtSixtyFramesPerSecond)
{
    struct Case {
        const char* what;
        float interval;
        // Counts the firings after the first, so 2 gives three: frames 6, 12 and 18.
        unsigned repeat;
        // Takes the place of the first interval rather than adding to it: 0.2 s, then every 0.1 s,
        // starts at frame 12, not 18.
        float delay;
        std::vector<int> frames;  // within the first 40 frames
    };
    const Case cases[] = {
        {"every frame", 0.f, kRepeatForever, 0.f, {}},
        {"every 0.25 s", 0.25f, kRepeatForever, 0.f, {15, 30}},
        {"every 0.1 s, twice more", 0.1f, 2, 0.f, {6, 12, 18}},
        {"once after 0.5 s", 0.f, 0, 0.5f, {30}},
        {"after 0.2 s then every 0.1 s", 0.1f, kRepeatForever, 0.2f, {12, 18, 24, 30, 36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scheduler scheduler;
        RefPtr<Target> target(createAutoreleased<Target>());
        Firings got;
        // Lives outside the loop because the callback holds it by reference and reads the number
        // of the update now running.
        int frame = 0;
        scheduler.schedule([&](float dt) { got.frames.push_back(frame); got.dts.push_back(dt); }, target.get(), "k",
                           c.interval, c.repeat, c.delay, false);
        for (frame = 1; frame <= 40; ++frame) scheduler.update(kFrame);
        // The every-frame row leaves its list empty and is checked by count, along with the time
        // step handed to the callback.
        if (c.interval == 0.f && c.delay == 0.f) {
            EXPECT_EQ(got.frames.size(), 40u);
            EXPECT_FLOAT_EQ(got.dts[0], kFrame);
        } else {
            EXPECT_EQ(got.frames, c.frames);
        }
    }
}

TEST(Scheduler, UpdatesRunByPriorityBeforeTimersAndTargetsAreRetained)
{
    Scheduler scheduler;
    std::vector<int> order;
    Target* a = createAutoreleased<Target>();
    Target* b = createAutoreleased<Target>();
    Target* c = createAutoreleased<Target>();
    // Registered first yet expected last: priority updates run ahead of timers whatever the order
    // of registration.
    scheduler.schedule([&](float) { order.push_back(0); }, a, "timer", 0.f, false);
    scheduler.scheduleUpdate(a, 5, false, [&](float) { order.push_back(5); });
    scheduler.scheduleUpdate(b, -1, false, [&](float) { order.push_back(-1); });
    // Same priority as a, so 50 is just a marker telling the two apart; 5 before 50 shows that
    // ties keep registration order.
    scheduler.scheduleUpdate(c, 5, false, [&](float) { order.push_back(50); });
    AutoreleasePool::instance().drain();  // only the scheduler holds them now
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<int>{-1, 5, 50, 0}));
    // The one reference left is the scheduler's, so the raw pointers must not be used once it lets
    // the targets go.
    EXPECT_EQ(b->getReferenceCount(), 1u);
    scheduler.unscheduleAll();
}

TEST(Scheduler, ChangesFromInsideCallbacksAreSafe)
{
    Scheduler scheduler;
    RefPtr<Target> target(createAutoreleased<Target>());
    RefPtr<Target> other(createAutoreleased<Target>());
    int otherRuns = 0, addedRuns = 0, selfRuns = 0;
    scheduler.schedule(
        [&](float) {
            ++selfRuns;
            scheduler.unschedule("self", target.get());
            scheduler.unschedule("other", other.get());
            scheduler.schedule([&](float) { ++addedRuns; }, target.get(), "added", 0.f, false);
        },
        target.get(), "self", 0.f, false);
    // Has to be registered after "self": the other way round it would have had its turn before
    // being removed.
    scheduler.schedule([&](float) { ++otherRuns; }, other.get(), "other", 0.f, false);
    scheduler.update(kFrame);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(otherRuns, 0);  // removed before its turn in the same frame
    EXPECT_EQ(addedRuns, 0);  // added during the update: next frame
    scheduler.update(kFrame);
    EXPECT_EQ(selfRuns, 1);
    EXPECT_EQ(addedRuns, 1);
    EXPECT_TRUE(scheduler.isScheduled("added", target.get()));
    EXPECT_FALSE(scheduler.isScheduled("self", target.get()));
    scheduler.unscheduleAllForTarget(target.get());
    EXPECT_FALSE(scheduler.isScheduled("added", target.get()));
}

TEST_F(SceneFixture, PauseResumeStopsATargetsTimersAndActionsAndResumesWhereTheyWere)
{
    Node* node = Node::create();
    scene()->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // Three frames are 0.05 s, half the timer's interval, and the move covers one unit per frame,
    // so x stands at 3.
    frames(3);
    node->pause();
    EXPECT_TRUE(director()->getScheduler()->isTargetPaused(node));
    // Half a second, enough for five ticks and 30 more units if the pause let time through.
    frames(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_NEAR(node->getPositionX(), 3.f, 1e-3f);
    node->resume();
    frames(3);
    EXPECT_EQ(ticks, 1);  // 3 + 3 frames of time: the interval's progress was kept
    EXPECT_NEAR(node->getPositionX(), 6.f, 1e-3f);
}

TEST_F(SceneFixture, TimersAndActionsStartedWhilePausedWaitForResume)
{
    // Paused with nothing running yet: what is started afterwards must not slip through the pause.
    Node* node = Node::create();
    scene()->addChild(node);
    node->pause();
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(30);
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
    node->resume();
    // Six frames make exactly one interval and six units; had the 30 paused frames counted, both
    // numbers would be higher.
    frames(6);
    EXPECT_EQ(ticks, 1);
    EXPECT_NEAR(node->getPositionX(), 6.f, 1e-3f);
}

TEST_F(SceneFixture, DelayScheduledFromATouchIsCountedFromTheFrameAfter)
{
    // A half-second delay started by a tap fires 30 frames later, whichever phase scheduled it.
    struct Tapper : Layer {
        bool init() override
        {
            setTouchEnabled(true);
            return Layer::init();
        }
        bool onTouchBegan(Touch*) override
        {
            // The timer and the action sequence get the same delay from the same touch, so both
            // paths are held to one answer.
            scheduleOnce([this](float) { firedAt = Director::getInstance()->getTotalFrames(); }, 0.5f, "later");
            runAction(Sequence::create(
                {DelayTime::create(0.5f), CallFunc::create([this] { calledAt = Director::getInstance()->getTotalFrames(); })}));
            tappedAt = Director::getInstance()->getTotalFrames();
            return true;
        }
        unsigned long long tappedAt = 0, firedAt = 0, calledAt = 0;
    };
    Tapper* tapper = createAutoreleased<Tapper>();
    scene()->addChild(tapper);
    director()->queueTouchBegan(0, Vec2(5, 5));
    // Leaves room for the touch's frame and the 30 after it.
    frames(40);
    ASSERT_NE(tapper->tappedAt, 0u);
    // 0.5 s is 30 frames; counting the touch's own frame towards the delay would give 29.
    EXPECT_EQ(tapper->firedAt, tapper->tappedAt + 30);
    EXPECT_EQ(tapper->calledAt, tapper->tappedAt + 30);
}
