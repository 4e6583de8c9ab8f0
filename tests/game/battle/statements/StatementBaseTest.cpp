/*
 * Checks the turn and question bookkeeping of StatementBase through Probe, a small subclass whose
 * rule the test sets by hand. Time moves only when a test calls ticks(), in steps of 1/60 s, so a
 * tick count stands for a length of time. Taps go in through isCorrect(), which returns 1, -1 or 0
 * for right, wrong or ignored. GameData::restTime is global and outlives each Probe, so it is
 * reset before the probe enters play.
 */
#include "battle/statements/StatementBase.h"
#include "common/GameData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

namespace {

// A statement that asks a new question every second and lets the test set whether it holds.
class Probe : public StatementBase {
public:
    Probe() : StatementBase(7) {}
    void advance(float) override
    {
        // A start time of 0 means that no question has been asked in this turn, so the first tick
        // asks one. After that a new question needs an age of more than one second, the same
        // length getQuestionTime() reports.
        if (questionStartTime == 0.f || elapsedTime - questionStartTime > 1.f) {
            goNextQuestion();
        }
    }
    float getQuestionTime() override { return 1.f; }
    void onLeave() override
    {
        // Counted before the base handler runs, so a test can tell one leave from two; the base
        // call must stay, since it does the real leaving work.
        ++leaves;
        StatementBase::onLeave();
    }
    void setHolds(bool value) { holds = value; }
    auto fields() const
    {
        // Copies the state by value, so a snapshot taken before a call can be compared with one
        // taken after it.
        return std::make_tuple(running, finished, hasLeft, answered, answerCount, questionStartTime, elapsedTime, holds);
    }
    int count() const { return answerCount; }
    bool left() const { return hasLeft; }
    int leaves = 0;
};

constexpr float kFrame = 1.f / 60.f;

class StatementBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameData::reset();
        probe.enterPlay();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            probe.tick(kFrame);
        }
    }
    Probe probe;
};

TEST_F(StatementBaseTest, TapsBeforeTheFirstQuestionAndRepeatedTapsAreIgnored)
{
    probe.setHolds(true);
    EXPECT_EQ(probe.isCorrect(), 0) << "no question yet";
    EXPECT_EQ(probe.count(), 0);

    // One tick is enough to ask the first question.
    ticks(1);
    EXPECT_EQ(probe.isCorrect(), 1);
    const auto after = probe.fields();
    const float rest = GameData::restTime;
    EXPECT_EQ(probe.isCorrect(), 0) << "the question already took its tap";
    EXPECT_EQ(probe.fields(), after);
    EXPECT_EQ(GameData::restTime, rest);
}

TEST_F(StatementBaseTest, ARightAnswerRestsTwoSecondsAndSkipsTheQuestion)
{
    probe.setHolds(true);
    // The question starts in the first of these ticks, so it is well under a second old when the
    // tap comes. The jump of 1 s takes its age past the limit, and the first tick after the rest
    // asks a new question.
    ticks(6);
    const float before = probe.getElapsedTime();
    ASSERT_EQ(probe.isCorrect(), 1);
    EXPECT_FLOAT_EQ(GameData::restTime, 2.f);
    EXPECT_FLOAT_EQ(probe.getElapsedTime(), before + 1.f);

    // A rest of 2 s is 120 ticks. After 119 about 1/60 s is left; the three ticks further down use
    // it up and leave room for rounding.
    ticks(119);
    EXPECT_FLOAT_EQ(probe.getElapsedTime(), before + 1.f) << "frozen for the rest";
    EXPECT_GT(GameData::restTime, 0.f);
    EXPECT_EQ(probe.isCorrect(), 0) << "no new question during the rest";
    ticks(3);
    EXPECT_GT(probe.getElapsedTime(), before + 1.f);
    EXPECT_EQ(probe.isCorrect(), 1) << "a new question as soon as the rest ends";
}

TEST_F(StatementBaseTest, AWrongAnswerCostsAndTheThirdCountedTapEndsTheTurn)
{
    probe.setHolds(false);
    for (int tap = 1; tap <= 3; ++tap) {
        ticks(70);  // past the question length: a fresh question
        EXPECT_EQ(probe.isCorrect(), -1);
        EXPECT_EQ(probe.canNext(), tap == 3) << "tap " << tap;
    }
    // Wrong taps give no rest. The third one leaves the turn through onLeave() and stops the
    // clock, yet isFinish() stays false because finish() was not called.
    EXPECT_EQ(GameData::restTime, 0.f);
    EXPECT_EQ(probe.leaves, 1);
    EXPECT_TRUE(probe.left());
    const float frozen = probe.getElapsedTime();
    ticks(10);
    EXPECT_EQ(probe.getElapsedTime(), frozen);
    EXPECT_FALSE(probe.isFinish());
}

TEST_F(StatementBaseTest, FinishRunsOnceAndAnotherTurnStartsClean)
{
    ticks(30);
    probe.setHolds(false);
    probe.isCorrect();
    // The second call must change nothing: a second onLeave() would raise leaves to 2.
    probe.finish();
    probe.finish();
    EXPECT_EQ(probe.leaves, 1);
    EXPECT_TRUE(probe.isFinish());
    EXPECT_TRUE(probe.canNext());

    probe.enterPlay();
    EXPECT_FALSE(probe.isFinish());
    EXPECT_FALSE(probe.canNext());
    EXPECT_FALSE(probe.left());
    EXPECT_EQ(probe.count(), 0);
    EXPECT_EQ(probe.getElapsedTime(), 0.f);
    EXPECT_EQ(probe.getId(), 7);
}

TEST_F(StatementBaseTest, DefaultComputerWaitsThenTapsRarely)
{
    srand48(42);
    ticks(11);  // 0.18 s into the first question
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(probe.getAiAction(), 0);
    }
    // Now 15 ticks, or 0.25 s, have passed, which is beyond the computer's waiting time.
    ticks(4);
    int taps = 0;
    for (int i = 0; i < 20000; ++i) {
        taps += probe.getAiAction();
    }
    // 10 chances in 1000 per call.
    EXPECT_GT(taps, 120);
    EXPECT_LT(taps, 290);
}

TEST_F(StatementBaseTest, DefaultsOfTheOptionalOperations)
{
    EXPECT_TRUE(probe.showTimeBar());
    EXPECT_FLOAT_EQ(probe.getCountdownTime(), 1.f);
    // Leaving by itself does not allow the next turn, unlike finish(), after which canNext() is
    // true.
    probe.leavePlay();
    EXPECT_FALSE(probe.canNext());
}

} // namespace
