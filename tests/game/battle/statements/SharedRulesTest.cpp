// What statements 1 to 3 share: one question a second with a time bar, a computer player with its own
// delay and chance, and a turn that can be left more than once.
#include "Statements1To3Fixture.h"

#include "battle/statements/Statement1.h"
#include "battle/statements/Statement2.h"
#include "battle/statements/Statement3.h"
#include "common/GameData.h"

#include <cstdlib>

namespace {

// The general template has no body, so adding a statement to the type list without its own numbers
// fails to compile.
template <typename S>
struct Rule;
template <>
struct Rule<Statement1> {
    // The delay is in seconds of question age. The chance is per call of getAiAction, so 10 means
    // 1 percent for each call after the delay.
    static constexpr float kDelay = 0.8f;
    static constexpr int kChancePer1000 = 10;
};
template <>
struct Rule<Statement2> {
    static constexpr float kDelay = 0.6f;
    static constexpr int kChancePer1000 = 200;
};
template <>
struct Rule<Statement3> {
    static constexpr float kDelay = 0.8f;
    static constexpr int kChancePer1000 = 50;
};

template <typename S>
class SharedRules : public zxtest::Statements1To3Fixture {};

using Statements = ::testing::Types<Statement1, Statement2, Statement3>;
// Each typed test below runs three times, once for each statement, with TypeParam as its class.
TYPED_TEST_SUITE(SharedRules, Statements);

TYPED_TEST(SharedRules, OneQuestionASecondWithATimeBarThatEmptiesOnARightAnswer)
{
    auto& s = this->template make<TypeParam>();
    s.enterPlay();
    EXPECT_TRUE(s.showTimeBar());
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 1.0f);
    ASSERT_TRUE(this->untilNewQuestion(s, 2)) << "the first question comes at the first frame";
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.0f);

    // At 60 ticks a second, 30 ticks use half of the one-second question and leave 0.5. Another 29
    // make 59, one short of the end, so a little must remain.
    this->tick(s, 30);
    EXPECT_NEAR(s.getCountdownTime(), 0.5f, 0.01f);
    this->tick(s, 29);
    EXPECT_GT(s.getCountdownTime(), 0.0f);
    // The next question starts once more than a whole second has gone.
    const float start = s.questionStart();
    ASSERT_TRUE(this->untilNewQuestion(s, 3));
    EXPECT_NEAR(s.questionStart() - start, 1.0f, 1.5f / 60);

    // A right answer moves the clock on by a whole question: the bar is empty through the rest.
    this->tick(s, 10);
    // The question is random, so the rule is made to hold by hand; otherwise the tap could count
    // as wrong.
    s.setHolds(true);
    ASSERT_EQ(s.isCorrect(), 1);
    EXPECT_FLOAT_EQ(GameData::restTime, 2.0f);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.0f);
    const float frozenStart = s.questionStart();
    // The rest of 2 seconds lasts 120 ticks. After 119 it is still running, so neither the bar nor
    // the question start may have moved.
    this->tick(s, 119);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.0f);
    EXPECT_EQ(s.questionStart(), frozenStart) << "no question during the rest";
    ASSERT_TRUE(this->untilNewQuestion(s, 3)) << "a new question as soon as the rest is over";
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.0f);
}

TYPED_TEST(SharedRules, ComputerWaitsItsDelayAndTapsOnlyWhileTheRuleHolds)
{
    auto& s = this->template make<TypeParam>();
    s.enterPlay();
    this->tick(s);
    srand48(7);

    s.setHolds(true);
    // The age is set just below the delay, 0.78 for Statement1. Even a chance of 1 percent would
    // give about 20 taps in 2000 calls, so a delay that is ignored shows up.
    s.setQuestionAge(Rule<TypeParam>::kDelay - 0.02f);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(s.getAiAction(), 0) << "before the delay";
    }
    s.setHolds(false);
    // The age is now well past the delay, which leaves the rule as the only reason for not
    // tapping.
    s.setQuestionAge(Rule<TypeParam>::kDelay + 0.5f);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(s.getAiAction(), 0) << "never while the rule does not hold";
    }

    s.setHolds(true);
    s.setQuestionAge(Rule<TypeParam>::kDelay + 0.02f);
    const int calls = 40000;
    int taps = 0;
    for (int i = 0; i < calls; ++i) {
        taps += s.getAiAction() > 0 ? 1 : 0;
    }
    // Statement1 should give 400 taps, Statement2 8000 and Statement3 2000. The margin of 15
    // percent allows 60, 1200 and 300 either way.
    const double expected = calls * Rule<TypeParam>::kChancePer1000 / 1000.0;
    EXPECT_NEAR(taps, expected, expected * 0.15) << "chance per call";
}

TYPED_TEST(SharedRules, LeavingTwiceTakesDownWhatTheTurnShowedAndNothingElse)
{
    auto& s = this->template make<TypeParam>();
    const std::vector<size_t> prepared = this->childCounts();
    s.enterPlay();
    // 70 ticks run past the one-second question, so pictures have been replaced at least once. Any
    // left over from an earlier question would show in the counts after leaving.
    this->tick(s, 70);
    EXPECT_NE(this->childCounts(), prepared) << "the turn shows its pictures";

    s.leavePlay();
    EXPECT_EQ(this->childCounts(), prepared);
    s.leavePlay();
    this->frames(1);
    EXPECT_EQ(this->childCounts(), prepared);

    // The next turn starts afresh and draws again.
    s.enterPlay();
    EXPECT_EQ(s.getElapsedTime(), 0.f);
    EXPECT_EQ(s.counted(), 0);
    this->tick(s, 2);
    EXPECT_NE(this->childCounts(), prepared);
    s.leavePlay();
    EXPECT_EQ(this->childCounts(), prepared);
}

} // namespace
