/*
 * Checks Statement7, in which a head flies across the middle of the screen and the rule holds once
 * it passes a threshold near a zone at the right. Zone, alarm, head and rule texts are built once
 * and hidden; enterPlay shows the zone and the texts, and the next tick throws the head. The clock
 * then drives the throws, the alarm and the moment from which a reaction is counted, while the
 * zone's slides and the head's flight run as actions on the sprites. leavePlay undoes this and may
 * be called repeatedly, so several tests look for leftover actions.
 */
#include "Statements7To9Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement7.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cmath>

namespace {

class Statement7Test : public zxtest::Statements7To9Fixture {
protected:
    // The head left the start on this frame: at most one frame of its 2-second flight along.
    static void expectJustThrown(const Statement7& s)
    {
        const engine::Vec2 pos = s.getHead()->getPosition();
        // The flight covers 1300 units in 120 frames, about 10.8 a frame. The extra 0.01 below
        // absorbs float rounding.
        const float oneFrame = (s.getFlightEnd().x - s.getFlightStart().x) / 120.f;
        EXPECT_EQ(pos.y, s.getFlightStart().y);
        EXPECT_GE(pos.x, s.getFlightStart().x);
        EXPECT_LE(pos.x, s.getFlightStart().x + oneFrame + 0.01f);
    }
};

TEST_F(Statement7Test, BuildsZoneAlarmAndHeadHiddenAtTheirPlaces)
{
    auto& s = make<Statement7>();
    const float w = this->w();
    const float h = this->h();

    // The constants add up to 193 right of the middle. The 307 is also the distance between the
    // zone's hidden and shown places, 882 - 575.
    EXPECT_EQ(s.getZoneThreshold(), static_cast<int>(w / 2 + 540 - 307 - 40));
    EXPECT_EQ(s.getZoneHiddenPos(), engine::Vec2(w / 2 + 882, h / 2));
    EXPECT_EQ(s.getZoneShownPos(), engine::Vec2(w / 2 + 575, h / 2));
    EXPECT_EQ(s.getFlightStart(), engine::Vec2(w / 2 - 650, h / 2));
    EXPECT_EQ(s.getFlightEnd(), engine::Vec2(w / 2 + 650, h / 2));

    for (bool top : {true, false}) {
        engine::Label* rule = s.getQuestionLabel(top);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
        EXPECT_EQ(rule->getString(), StaticData::sharedStaticData()->stringFromKey("statement_7_1"));
        EXPECT_FALSE(rule->isVisible());
    }

    engine::DrawNode* alarm = s.getAlarm();
    ASSERT_NE(alarm, nullptr);
    EXPECT_EQ(alarm->getParent(), layer(StatementBase::kLowerTopTag));
    // The alarm is drawn over the zone at 0 and the head at 1, which share its layer.
    EXPECT_EQ(alarm->getLocalZOrder(), 10);
    EXPECT_EQ(alarm->shapeCount(), 1u);
    EXPECT_EQ(alarm->getContentSize(), engine::Size(1150, 1500));
    EXPECT_EQ(alarm->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(alarm->getPosition(), engine::Vec2(w / 2, h / 2));
    EXPECT_FALSE(alarm->isVisible());
    // Over the red, shown and hidden with it: a frame round all of it and hazard tape along its top and bottom.
    int frames = 0, tapes = 0;
    for (engine::Node* piece : alarm->getChildren()) {
        const engine::Rect box = piece->getBoundingBox();
        if (dynamic_cast<engine::Scale9Sprite*>(piece)) {
            ++frames;
            EXPECT_EQ(box.size, engine::Size(1150, 1500));
            EXPECT_EQ(box.origin, engine::Vec2(0, 0));
        } else if (auto* tape = dynamic_cast<engine::Sprite*>(piece)) {
            ++tapes;
            EXPECT_EQ(tape->getFrameName(), "alarm_tape.png");
            // Each tape must reach into the outer 100 units at the bottom or the top of the 1500
            // high alarm.
            EXPECT_TRUE(box.getMinY() < 100 || box.getMaxY() > 1400) << box.getMinY();
        }
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(tapes, 2);

    engine::Sprite* zone = s.getZone();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(zone->getLocalZOrder(), 0);
    // Anchored at the middle of its right edge, so the zone's positions say where that edge is.
    EXPECT_EQ(zone->getAnchorPoint(), engine::Vec2(1, 0.5f));
    EXPECT_EQ(zone->getPosition(), s.getZoneHiddenPos());
    EXPECT_FALSE(zone->isVisible());

    engine::Sprite* head = s.getHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(head->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(head->getScale(), 0.5f);
    // The origin is where the head is parked between turns; leaving puts it back there.
    EXPECT_EQ(head->getPosition(), engine::Vec2(0, 0));
}

TEST_F(Statement7Test, ThresholdIsCutToAnIntegerOnOddWidths)
{
    // 600 x 1001 pixels gives a visible width with a fraction.
    setFrameSize(600, 1001);
    auto& s = make<Statement7>();
    const float raw = w() / 2 + 540 - 307 - 40;
    ASSERT_NE(raw, std::floor(raw)) << "this frame size should give a fractional width";
    // The value is positive, so the cast and floor agree. The check above makes sure there is a
    // fraction to cut off.
    EXPECT_EQ(s.getZoneThreshold(), static_cast<int>(std::floor(raw)));
}

TEST_F(Statement7Test, ZoneSlidesInAndEachThrowHoldsOnceTheHeadIsPastTheThreshold)
{
    auto& s = make<Statement7>();
    s.enterPlay();
    EXPECT_TRUE(s.getZone()->isVisible());
    EXPECT_TRUE(s.getQuestionLabel(true)->isVisible());
    EXPECT_TRUE(s.getQuestionLabel(false)->isVisible());

    tick(s);
    engine::Sprite* head = s.getHead();
    EXPECT_TRUE(head->isVisible());
    EXPECT_GT(s.questionStart(), 0.f);
    EXPECT_FALSE(s.isHolding());
    EXPECT_FALSE(s.getAlarm()->isVisible());

    // With the first tick that makes 21 frames, about a third of a second, by which time the slide
    // must be over.
    tick(s, 20);
    EXPECT_EQ(s.getZone()->getPosition(), s.getZoneShownPos());

    // Holds from the first frame the head is past the threshold until the next throw at 3.0 s. A tap is
    // right from that frame on, and its reaction counts from there rather than from the throw.
    float entered = -1.f;
    float enteredAt = -1.f;
    for (int i = 0; i < 300 && entered < 0.f; ++i) {
        tick(s);
        if (s.isHolding()) {
            entered = s.questionAge();
            enteredAt = s.getElapsedTime();
            EXPECT_GT(head->getPositionX(), s.getZoneThreshold());
            EXPECT_TRUE(s.getAlarm()->isVisible());
        } else {
            EXPECT_FALSE(s.getAlarm()->isVisible());
            // Until the head is in, a reaction would count from the throw; the value moves only
            // when the rule starts to hold.
            EXPECT_EQ(s.getAnswerStartTime(), s.questionStart());
        }
    }
    // From 650 left of the middle to 193 right of it is 843 units, and at 1300 units in 2 s that
    // takes about 1.3 s.
    EXPECT_NEAR(entered, 1.3f, 0.05f);
    const float start = s.questionStart();
    // The flight ends after 2 s but throws are 3 s apart, so the rule must go on holding while the
    // head rests at the end, until a new start time shows the next throw.
    while (s.questionStart() == start) {
        ASSERT_TRUE(s.isHolding()) << "at " << s.questionAge();
        ASSERT_TRUE(s.getAlarm()->isVisible());
        ASSERT_EQ(s.getAnswerStartTime(), enteredAt);
        tick(s);
    }
    EXPECT_EQ(s.getAnswerStartTime(), s.questionStart()) << "the next throw starts afresh";
    EXPECT_NEAR(s.questionStart() - start, 3.0f, 0.02f);
    EXPECT_FALSE(s.isHolding());
    EXPECT_FALSE(s.getAlarm()->isVisible());
    expectJustThrown(s);
}

TEST_F(Statement7Test, ATapHidesTheHeadAndTheNextClockFrameThrowsAgain)
{
    struct Case {
        float tapAt;
        int answer;
    };
    // The head is in after about 1.3 s, so a tap at 1.0 s is wrong and one at 1.6 s is right.
    for (const Case& c : {Case{1.0f, -1}, Case{1.6f, 1}}) {
        SCOPED_TRACE(c.tapAt);
        // Each case starts without a rest left over from another, which would freeze the clock.
        GameData::restTime = 0.f;
        auto& s = make<Statement7>();
        s.enterPlay();
        tick(s);
        tick(s, static_cast<int>(c.tapAt * 60));
        EXPECT_EQ(s.isCorrect(), c.answer);
        EXPECT_FALSE(s.getHead()->isVisible());
        EXPECT_EQ(s.isCorrect(), 0) << "one tap per throw";

        // A right answer first rests for 2 s with the clock frozen; a wrong one throws at the next frame.
        int waited = 0;
        // The limit of 200 frames is well past the longest wait expected, so a head that never
        // comes back fails the checks below instead of hanging the test.
        while (!s.getHead()->isVisible() && waited < 200) {
            tick(s);
            ++waited;
        }
        if (c.answer > 0) {
            EXPECT_GE(waited, 120);
            EXPECT_LE(waited, 122);
        } else {
            EXPECT_EQ(waited, 1);
        }
        expectJustThrown(s);
        EXPECT_FALSE(s.isHolding());
        EXPECT_LT(s.questionAge(), 0.02f);
        // The head has only just left the start, so the tap is wrong but is taken, unlike the 0
        // for a second tap on the same throw.
        EXPECT_EQ(s.isCorrect(), -1) << "the new throw takes a tap again";
        s.leavePlay();
    }
}

TEST_F(Statement7Test, ComputerTapsOnlyWhileTheHeadIsInTheZone)
{
    auto& s = make<Statement7>();
    s.enterPlay();
    tick(s, 30);
    ASSERT_FALSE(s.isHolding());
    srand48(5);
    // Notes the seed's first value and seeds again, so a single draw in the 500 calls would show
    // in the comparison after them.
    const long before = lrand48();
    srand48(5);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(s.getAiAction(), 0);
    }
    EXPECT_EQ(lrand48(), before) << "no draw while the statement does not hold";

    while (!s.isHolding()) {
        tick(s);
    }
    // 5 chances in 100 per call, with no wait after the head enters.
    const int taps = expectAiDraws(s, [](long draw) { return draw % 100 <= 4; }, 3000);
    EXPECT_GT(taps, 100);
    EXPECT_LT(taps, 200);
}

TEST_F(Statement7Test, LeavingSlidesTheZoneOutParksTheHeadAndIsSafeToRepeat)
{
    auto& s = make<Statement7>();
    s.enterPlay();
    // About 1.7 s into the turn: past the 1.3 s at which the head enters and before the next throw
    // at 3 s.
    tick(s, 100);
    ASSERT_TRUE(s.isHolding());

    s.leavePlay();
    engine::Sprite* zone = s.getZone();
    EXPECT_EQ(s.getHead()->getPosition(), engine::Vec2(0, 0));
    // A flight still running would carry the head away from where it was just parked.
    EXPECT_EQ(s.getHead()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(s.getAlarm()->isVisible());
    EXPECT_FALSE(s.getQuestionLabel(true)->isVisible());
    EXPECT_FALSE(s.getQuestionLabel(false)->isVisible());
    EXPECT_TRUE(zone->isVisible()) << "the zone is visible while it slides out";

    // The battle may call leavePlay at every frame after an online end.
    for (int i = 0; i < 40; ++i) {
        s.leavePlay();
        frames(1);
        // A repeated call must neither add a second slide nor start the first one again, or the
        // zone would not be hidden when the 40 frames are over.
        EXPECT_LE(zone->getNumberOfRunningActions(), 1u);
    }
    EXPECT_FALSE(zone->isVisible());
    EXPECT_EQ(zone->getPosition(), s.getZoneHiddenPos());
    EXPECT_EQ(s.getHead()->getPosition(), engine::Vec2(0, 0));
    // Once the zone is hidden, leaving again must not start another slide.
    s.leavePlay();
    EXPECT_EQ(zone->getNumberOfRunningActions(), 0u);
}

TEST_F(Statement7Test, EnteringRightAfterLeavingKeepsTheZoneShown)
{
    auto& s = make<Statement7>();
    s.enterPlay();
    tick(s, 30);
    s.leavePlay();
    frames(5);
    // A slide-out still under way has to be dropped here, or its end would hide the zone during
    // the new turn. The 60 ticks give it time to show.
    s.enterPlay();
    tick(s, 60);
    EXPECT_TRUE(s.getZone()->isVisible());
    EXPECT_EQ(s.getZone()->getPosition(), s.getZoneShownPos());
}

} // namespace
