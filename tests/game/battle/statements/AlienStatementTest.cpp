/*
 * Statement10 is run here without a battle, one tick at a time, through a wrapper that opens its
 * state to the tests. A tick moves the clock and brings new questions, and a tap is simply a call
 * to isCorrect(), which returns 1, -1 or 0 and also moves the clock to decide when the question
 * ends. The tests therefore watch the start and age of the question as much as the answer. A right
 * tap also sets the global rest time, during which the question stands still.
 */
#include "Statements10To12Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement10.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdlib>

using namespace engine;

namespace zxtest {
namespace {

class AlienStatementTest : public Statements10To12Fixture {
protected:
    // Frames into the current question until it is d seconds old.
    void age(OpenStatement<Statement10>& s, float d)
    {
        // Half a frame of tolerance keeps rounding from costing an extra tick: an age of 0.2999
        // counts as 0.3. A question that is already older is left as it is.
        while (s.questionAge() < d - kFrame / 2) {
            tick(s);
        }
    }
};

TEST_F(AlienStatementTest, LabelsForBothPlayersShownOnlyDuringTheTurn)
{
    auto& s = make<Statement10>();
    for (bool top : {true, false}) {
        Label* label = s.getQuestionLabel(top);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getParent(), upper(top));
        EXPECT_EQ(label->getString(), text("statement_10_1"));
        EXPECT_FALSE(label->getString().empty());
        EXPECT_EQ(label->getPosition(), Vec2(Common::getVisibleCenter().x + 200, 170));
        EXPECT_FALSE(label->isVisible());
    }
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 1.7f);
    EXPECT_TRUE(s.showTimeBar());

    s.enterPlay();
    EXPECT_TRUE(s.getQuestionLabel(true)->isVisible());
    EXPECT_TRUE(s.getQuestionLabel(false)->isVisible());
    EXPECT_EQ(s.isCorrect(), 0) << "no question yet";
    tick(s, 30);
    ASSERT_NE(s.getCreature(), nullptr);

    s.leavePlay();
    // Leaving twice in a row must do no harm, so the second call is made on a turn that is already
    // over.
    s.leavePlay();
    EXPECT_FALSE(s.getQuestionLabel(true)->isVisible());
    EXPECT_FALSE(s.getQuestionLabel(false)->isVisible());
}

// The draws of a question, in order: the miss draw (only while fewer than five misses ran), the picture,
// the turn.
TEST_F(AlienStatementTest, CreaturesFollowTheDrawsAndNoMoreThanFiveBodiesInARow)
{
    auto& s = make<Statement10>();
    // The same random numbers the statement will draw. Eighty questions use at most three each,
    // 240 in all, so 400 are enough.
    const std::vector<long> r = draws(11, 400);
    s.enterPlay();

    size_t next = 0;
    int misses = 0;
    int longestRun = 0;
    bool forcedSeen = false;
    // A counted reference, so the previous creature can still be asked for its parent after the
    // statement has let go of it.
    RefPtr<Sprite> previous;
    for (int q = 0; q < 80; ++q) {
        ASSERT_TRUE(untilNewQuestion(s)) << q;
        if (q > 0) {
            EXPECT_NEAR(s.questionAge(), 0.f, 1e-4f);
        }
        bool expectHolds = true;
        // After five bodies in a row the next creature is an alien without a draw. Such a question
        // uses two numbers instead of three; taking one here anyway would shift all later
        // expectations.
        if (misses < 5) {
            // One draw in five gives an alien: 10 does, 11 does not.
            expectHolds = r[next++] % 5 == 0;
        } else {
            forcedSeen = true;
        }
        misses = expectHolds ? 0 : misses + 1;
        longestRun = std::max(longestRun, misses);
        const std::string expectFrame =
            expectHolds ? frame("alien_%02da.png", int(r[next] % 4) + 1) : frame("body_%02da.png", int(r[next] % 5) + 1);
        // Only now does the index move on, because both branches above read the same number: a
        // remainder of 2 means picture 03 in either set.
        ++next;
        const bool turned = r[next++] % 2 == 0;

        ASSERT_EQ(s.isHolding(), expectHolds) << q;
        EXPECT_EQ(s.getMissCount(), misses);
        Sprite* creature = s.getCreature();
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->getFrameName(), expectFrame);
        EXPECT_TRUE(logged("file name " + expectFrame));
        EXPECT_FLOAT_EQ(creature->getRotation(), turned ? 180.f : 0.f);
        EXPECT_EQ(creature->getParent(), lowerBottom());
        EXPECT_EQ(creature->getLocalZOrder(), 0);
        // One frame of its crossing has run.
        EXPECT_NEAR(creature->getPositionX(), w() / 2 + 1000 - 2000 / 1.2f / 60, 0.5f) << "enters at the right edge";
        if (previous) {
            EXPECT_NE(previous.get(), creature);
            EXPECT_EQ(previous->getParent(), nullptr) << "the previous creature is gone";
        }
        previous = creature;
    }
    // Exactly five: a smaller maximum would mean the rule was never put to the test, a larger one
    // that it was broken.
    EXPECT_EQ(longestRun, 5);
    EXPECT_TRUE(forcedSeen) << "the seed gives a run of five bodies";
}

TEST_F(AlienStatementTest, CreatureCrossesTheScreenSlightlyLower)
{
    auto& s = make<Statement10>();
    s.enterPlay();
    tick(s);
    Sprite* creature = s.getCreature();
    ASSERT_NE(creature, nullptr);
    // The crossing takes 1.2 seconds, or 72 frames, so after 75 it is complete. The question lasts
    // 1.7 seconds, about 102 frames, so the creature has not been replaced yet.
    tick(s, 75);
    EXPECT_NEAR(creature->getPositionX(), w() / 2 - 1000, 0.01f);
    EXPECT_NEAR(creature->getPositionY(), h() / 2 - 150, 0.01f);
}

// A wrong tap early or late in a question makes it end one second of statement time after the tap.
TEST_F(AlienStatementTest, WrongTapEndsTheQuestionOneSecondLater)
{
    // One tap before and one after the 0.7 second mark, so the clock is moved forward in the first
    // case and back in the second.
    for (float tapAt : {0.5f, 1.5f}) {
        SCOPED_TRACE(tapAt);
        auto& s = make<Statement10>();
        s.enterPlay();
        tick(s);
        age(s, tapAt);
        // Fixes the answer whatever was drawn: with no alien there, the tap is wrong.
        s.setHolds(false);
        clearLog();
        // Keeps the creature alive past the end of its question, so its opacity can be read after
        // the loop.
        RefPtr<Sprite> creature = s.getCreature();
        ASSERT_NE(creature, nullptr);
        const float start = s.questionStart();

        EXPECT_EQ(s.isCorrect(), -1);
        EXPECT_TRUE(logged("Scale now"));
        // The clock is set to start + 0.7, which leaves 1.0 of the 1.7 seconds. The sum is done in
        // double and rounded once at the end, so that an exact comparison is possible.
        EXPECT_EQ(s.clock(), static_cast<float>(static_cast<double>(start) + 1.7 - 1.0));
        EXPECT_FLOAT_EQ(GameData::restTime, 0.f);

        int frames = 0;
        // The limit of 300 frames turns a question that never ends into a failed check instead of
        // an endless loop.
        while (s.questionStart() == start && frames < 300) {
            tick(s);
            ++frames;
            if (frames == 31) {
                EXPECT_NEAR(creature->getScale(), 2.5f, 0.01f) << "bounced up to 2.5";
            }
        }
        EXPECT_NEAR(frames * kFrame, 1.0f, 1.5f * kFrame);
        EXPECT_EQ(creature->getOpacity(), 0) << "faded out after the bounce";
    }
}

TEST_F(AlienStatementTest, RightTapRestsThenStartsANewCreatureAtOnce)
{
    auto& s = make<Statement10>();
    s.enterPlay();
    tick(s);
    age(s, 0.3f);
    s.setHolds(true);
    const float start = s.questionStart();
    EXPECT_EQ(s.isCorrect(), 1);
    EXPECT_FLOAT_EQ(GameData::restTime, 2.0f);
    // The age is set to 2.4, already past the question time of 1.7. The next question is therefore
    // due the moment the rest is over.
    EXPECT_FLOAT_EQ(s.questionAge(), 0.7f + 1.7f);
    // By the formula used at the end of this test the bar would stand at 1 - 2.4 / 1.7, which is
    // below zero; it is reported as 0.
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f) << "the bar is empty during the rest";

    // The rest of 2.0 seconds is 120 frames. One frame short of that the same question must still
    // be there.
    tick(s, 119);
    EXPECT_EQ(s.questionStart(), start) << "frozen for the rest";
    EXPECT_TRUE(untilNewQuestion(s, 3));
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.f - s.questionAge() / 1.7f);
}

TEST_F(AlienStatementTest, IgnoredTapStillCatchesTheCreatureButNeverBeforeOneShows)
{
    auto& s = make<Statement10>();
    s.enterPlay();
    EXPECT_EQ(s.isCorrect(), 0);
    EXPECT_FALSE(logged("Scale now")) << "no creature yet";
    // Without a creature the clock must stay put as well, or the first question would come at the
    // wrong time.
    EXPECT_EQ(s.clock(), 0.f);

    tick(s);
    age(s, 0.3f);
    s.setHolds(false);
    EXPECT_EQ(s.isCorrect(), -1);
    // The wrong tap has put the age at 0.7; this lets the same question run on to 1.2, still
    // before its end.
    age(s, 1.2f);
    const float start = s.questionStart();
    clearLog();
    EXPECT_EQ(s.isCorrect(), 0);
    EXPECT_TRUE(logged("Scale now"));
    // The second tap in a question earns nothing but moves the clock all the same, from 1.2 back
    // to 0.7, so the question lasts longer.
    EXPECT_FLOAT_EQ(s.questionAge(), 0.7f);
    EXPECT_EQ(s.counted(), 1);
    EXPECT_EQ(s.questionStart(), start);
}

TEST_F(AlienStatementTest, ThirdTapEndsTheTurnEvenWhenWrong)
{
    auto& s = make<Statement10>();
    s.enterPlay();
    for (int tap = 1; tap <= 3; ++tap) {
        // Each tap needs a question of its own, because a second tap in the same one is ignored
        // and would not count towards the three.
        ASSERT_TRUE(untilNewQuestion(s));
        s.setHolds(false);
        EXPECT_EQ(s.isCorrect(), -1);
        EXPECT_EQ(s.canNext(), tap == 3);
    }
    EXPECT_TRUE(s.left());
}

TEST_F(AlienStatementTest, ComputerPlayerTapsOnlyWhileAnAlienPasses)
{
    auto& s = make<Statement10>();
    s.enterPlay();
    // The first tick brings the first question. Before it there is no creature the computer player
    // could react to.
    tick(s);
    expectComputerPlayer(s);
}

} // namespace
} // namespace zxtest
