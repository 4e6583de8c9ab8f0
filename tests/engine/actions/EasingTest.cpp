/*
 * Checks the easing curves in two ways: as plain functions of progress from 0 to 1, and through
 * actions that move a node. Both tests walk a table of named cases, and the second measures the
 * wrapped actions against the same curve functions the first compares with fixed numbers. The
 * scene fixture steps time frame by frame, sixty frames to the one-second move.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/SceneFixture.h"
#include "engine/actions/Actions.h"

using namespace engine;
using enginetest::SceneFixture;

// Reference values of the usual curves (back overshoot 1.70158), worked out by hand.
TEST(Easing, CurvesPassThroughTheirReferencePoints)
{
    struct Case {
        const char* name;
        float (*curve)(float);
        float at25, at50, at75;
    };
    const Case cases[] = {
        {"sineIn", easing::sineIn, 0.07612047f, 0.29289322f, 0.61731657f},
        {"sineOut", easing::sineOut, 0.38268343f, 0.70710678f, 0.92387953f},
        {"exponentialIn", easing::exponentialIn, 0.00552427f, 0.03125f, 0.17677670f},
        {"exponentialOut", easing::exponentialOut, 0.82322330f, 0.96875f, 0.99447573f},
        {"backIn", easing::backIn, -0.06413656f, -0.08769750f, 0.18259469f},
        {"backOut", easing::backOut, 0.81740531f, 1.08769750f, 1.06413656f},
        {"bounceOut", easing::bounceOut, 0.47265625f, 0.765625f, 0.97265625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, unlike the points between: a curve that gave slightly
        // less than 1 at the end would leave its target off the mark.
        EXPECT_EQ(c.curve(0.f), 0.f);
        EXPECT_EQ(c.curve(1.f), 1.f);
        EXPECT_NEAR(c.curve(0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(c.curve(0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(c.curve(0.75f), c.at75, 1e-5f);
    }
    // With rate 2 these are squares and roots: 0.5^2 = 0.25, 0.25^(1/2) = 0.5, then 0.5 * (2 *
    // 0.25)^2 = 0.125 and its mirror 1 - 0.125 = 0.875.
    EXPECT_NEAR(easing::easeIn(0.5f, 2.f), 0.25f, 1e-6f);
    EXPECT_NEAR(easing::easeOut(0.25f, 2.f), 0.5f, 1e-6f);
    EXPECT_NEAR(easing::easeInOut(0.25f, 2.f), 0.125f, 1e-6f);
    EXPECT_NEAR(easing::easeInOut(0.75f, 2.f), 0.875f, 1e-6f);
}

TEST_F(SceneFixture, EasedActionsFollowTheirCurveAndEndExactly)
{
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float (*curve)(float);
    };
    const Case cases[] = {
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, easing::backIn},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, easing::backOut},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, easing::bounceOut},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); }, easing::exponentialIn},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         easing::exponentialOut},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, easing::sineIn},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, easing::sineOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(100, 0);
        scene()->addChild(node);
        node->runAction(c.wrap(MoveTo::create(1.f, Vec2(300, 0))));
        for (int frame = 1; frame <= 60; ++frame) {
            frames(1);
            // Probes fall on frames 15, 30 and 45; frame 60 is left to the exact checks after the
            // loop.
            if (frame % 15 == 0 && frame < 60) {
                // For EaseBackIn at frame 15 the curve is about -0.0641, so the node stands near
                // 87.17, behind its start at 100.
                EXPECT_NEAR(node->getPositionX(), 100.f + 200.f * c.curve(frame / 60.f), 1e-2f) << "frame " << frame;
            }
        }
        EXPECT_EQ(node->getPosition(), Vec2(300, 0));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->removeFromParent();
    }
}
