/*
 * Drives Statement12, where a crowd of aliens on a shared layer grows question by question and the
 * statement holds once the crowd is larger than a chosen number. A tap makes the next question
 * pick a new number and start again from one alien, and so does a turn that is left and entered
 * again. The tests seed the shared random generator through draws(), which returns the numbers the
 * statement is about to consume, so results are computed from the same values in the same order.
 * Time moves only through tick(), while goNextQuestion() skips straight to the next question.
 */
#include "Statements10To12Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement12.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <numeric>

using namespace engine;

namespace zxtest {
namespace {

class CrowdStatementTest : public Statements10To12Fixture {
protected:
    // Alien sprites on the shared layer, counted or on their way out.
    int aliensOnLayer()
    {
        // Counts what is really on the layer, which can exceed crowdSize() while aliens dismissed
        // by a gathering are still walking. Other children of the shared layer are skipped by the
        // name prefix; rfind with position 0 matches at the start of the name only.
        int count = 0;
        for (Node* child : lowerTop()->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getFrameName().rfind("alien_", 0) == 0) {
                ++count;
            }
        }
        return count;
    }

    std::string question(int threshold)
    {
        // The text takes two numbers, the threshold and a second one that is 10 in each expected
        // text. A text longer than the buffer would be cut at 255 characters.
        char out[256];
        std::snprintf(out, sizeof out, text("statement_12_1").c_str(), threshold, 10);
        return out;
    }
};

TEST_F(CrowdStatementTest, RowsOfACrowd)
{
    // Many of the totals sit on both sides of a change in the row count: 8 gives three rows and 9
    // gives four, 15 gives four and 16 gives five. The count does not simply rise with the crowd,
    // since 35 uses six rows and 36 only five. Rows may also differ in length, as 15 splits into
    // 3, 5, 3 and 4.
    const struct {
        int total;
        std::vector<int> rows;
    } cases[] = {
        {1, {1}},          {2, {2}},              {3, {1, 2}},          {4, {2, 2}},
        {5, {1, 2, 2}},    {8, {2, 3, 3}},        {9, {2, 3, 2, 2}},    {10, {2, 3, 3, 2}},
        {15, {3, 5, 3, 4}}, {16, {3, 3, 4, 3, 3}}, {24, {4, 6, 4, 5, 5}}, {25, {4, 4, 5, 4, 4, 4}},
        {35, {5, 7, 6, 5, 6, 6}}, {36, {7, 7, 8, 7, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const int rows = Statement12::rowCount(c.total);
        std::vector<int> sizes;
        for (int r = 0; r < rows; ++r) {
            sizes.push_back(Statement12::rowSize(c.total, rows, r));
        }
        EXPECT_EQ(sizes, c.rows);
    }
    // Every crowd is laid out whole.
    for (int total = 1; total <= 36; ++total) {
        const int rows = Statement12::rowCount(total);
        int sum = 0;
        for (int r = 0; r < rows; ++r) {
            // Checked for each row because a negative size could be hidden in a sum that still
            // comes out right.
            EXPECT_GE(Statement12::rowSize(total, rows, r), 0);
            sum += Statement12::rowSize(total, rows, r);
        }
        EXPECT_EQ(sum, total) << total;
    }
}

TEST_F(CrowdStatementTest, FirstQuestionPicksTheNumberAndGathersIntoOneAlien)
{
    auto& s = make<Statement12>();
    for (bool top : {true, false}) {
        Label* number = s.getNumberLabel(top);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->getParent(), upper(top));
        EXPECT_EQ(number->getPosition(), Vec2(Common::getVisibleCenter().x, 650));
        EXPECT_FLOAT_EQ(number->getFontSize(), 80.f);
        ASSERT_NE(s.getQuestionLabel(top), nullptr);
        EXPECT_FALSE(s.getQuestionLabel(top)->isVisible());
    }
    // Seeding comes right before the turn starts, so the first draw the statement makes is the one
    // in r[0].
    const std::vector<long> r = draws(21, 1);
    s.enterPlay();
    EXPECT_EQ(s.isCorrect(), 0) << "no question yet";
    tick(s);

    // The remainder is 0 to 9, so the number lies between 15 and 24. A draw ending in 7, for
    // example, gives 22 and the label "> 22 ?".
    const int threshold = int(r[0] % 10) + 15;
    EXPECT_EQ(s.getThreshold(), threshold);
    EXPECT_FALSE(s.isNewTargetPending());
    EXPECT_FALSE(s.isHolding());
    for (bool top : {true, false}) {
        EXPECT_TRUE(s.getQuestionLabel(top)->isVisible());
        EXPECT_TRUE(s.getNumberLabel(top)->isVisible());
        EXPECT_EQ(s.getQuestionLabel(top)->getString(), question(threshold));
        EXPECT_EQ(s.getNumberLabel(top)->getString(), "> " + std::to_string(threshold) + " ?");
    }
    // The first question adds nobody: one unturned alien stands in the centre, and the crowd grows
    // from the second question on.
    EXPECT_EQ(s.crowdSize(), 1);
    Sprite* first = s.getAlien(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), lowerTop());
    EXPECT_EQ(first->getFrameName(), "alien_01a.png");
    EXPECT_FLOAT_EQ(first->getScale(), 0.5f);
    EXPECT_EQ(first->getPosition(), Vec2(w() / 2, h() / 2));
    EXPECT_EQ(first->getLocalZOrder(), 0);
}

// A growing question: the added count, then one turn draw per alien in number order; newcomers start on
// the last alien and every alien walks to its place in its row.
TEST_F(CrowdStatementTest, GrowingQuestionPlacesTheCrowdInRows)
{
    auto& s = make<Statement12>();
    srand48(4);
    s.enterPlay();
    tick(s);
    // Grow until a layout of several rows.
    while (s.crowdSize() < 8) {
        s.goNextQuestion();
        tick(s, 30);
        ASSERT_GT(s.crowdSize(), 1);
    }
    const int n = s.crowdSize();
    // Read before the next question, because newcomers appear where the last alien stands at that
    // moment and the walk then moves it away.
    const Vec2 last = s.getAlien(n - 1)->getPosition();
    // At most 11 aliens plus 4 newcomers use one draw for the added count and 15 for the turns, so
    // 60 values are more than enough. The log is cleared next so that only this question's lines
    // can match.
    const std::vector<long> r = draws(77, 60);
    clearLog();
    s.goNextQuestion();
    const int added = int(r[0] % 4) + 1;
    const int total = n + added;
    ASSERT_EQ(s.crowdSize(), total);
    EXPECT_EQ(s.isHolding(), total > s.getThreshold());
    for (int i = n; i < total; ++i) {
        EXPECT_EQ(s.getAlien(i)->getPosition(), last) << "newcomer " << i;
        EXPECT_FLOAT_EQ(s.getAlien(i)->getScale(), 0.5f);
    }
    // About half a second of frames, enough for the walks to end and well short of the two seconds
    // after which another question would move the crowd again.
    tick(s, 31);

    const int rows = Statement12::rowCount(total);
    char line[128];
    std::snprintf(line, sizeof line, "showing row:%f vMax:%d numChar:%d q:%d  corr:%d",
                  double(float(total) / float(rows)), rows, total, s.getThreshold(), s.isHolding() ? 1 : 0);
    EXPECT_TRUE(logged(line)) << line;
    // Six slots, since the largest layouts have six rows; rows that are not used are logged as 0.
    int sizes[6] = {0, 0, 0, 0, 0, 0};
    for (int row = 0; row < rows; ++row) {
        sizes[row] = Statement12::rowSize(total, rows, row);
    }
    std::snprintf(line, sizeof line, "row setting %d %d %d %d %d %d", sizes[0], sizes[1], sizes[2], sizes[3], sizes[4],
                  sizes[5]);
    EXPECT_TRUE(logged(line)) << line;
    int index = 0;
    for (int row = 0; row < rows; ++row) {
        const int u = Statement12::rowSize(total, rows, row);
        for (int k = 0; k < u; ++k, ++index) {
            SCOPED_TRACE(index);
            Sprite* alien = s.getAlien(index);
            ASSERT_NE(alien, nullptr);
            // Neighbours stand 166 apart, while the start of the row moves left by only 58 for
            // each further alien. A row of three therefore stands at -232, -66 and 100 from the
            // middle of the screen.
            EXPECT_NEAR(alien->getPositionX(), w() / 2 - 58 * (u - 1) - 116 + 166 * k, 0.01f);
            // The rows share a height of 600, starting 220 below the middle. With four rows the
            // step is 150, which puts them at -220, -70, 80 and 230.
            EXPECT_NEAR(alien->getPositionY(), h() / 2 - 300 + 80 + row * (600 / rows), 0.01f);
            // Draw 0 went to the added count, so alien number index uses draw 1 + index: odd
            // leaves it upright, even turns it by 180 degrees.
            EXPECT_FLOAT_EQ(alien->getRotation(), r[1 + index] % 2 != 0 ? 0.f : 180.f);
        }
    }
    EXPECT_EQ(index, total);
    EXPECT_FALSE(logged("not sprite error"));
}

// Holds exactly when the crowd passes the number: with 20 and a crowd of 19, adding 2 holds, adding 1
// does not.
TEST_F(CrowdStatementTest, HoldsWhenTheCrowdIsLargerThanTheNumber)
{
    auto& s = make<Statement12>();
    bool sawTwo = false;
    bool sawOne = false;
    srand48(12);
    // The two wanted cases need the number 20 and a crowd of exactly 19, which chance brings only
    // now and then, hence the many rounds. No frames are ticked, as only the counts matter here.
    for (int round = 0; round < 5000 && !(sawOne && sawTwo); ++round) {
        s.leavePlay();
        s.isCorrect();  // a tap: the next question starts a new count
        s.goNextQuestion();
        ASSERT_EQ(s.crowdSize(), 1);
        // Stopping at 20 or more keeps the crowd at 23 or less, so gathering never disturbs the
        // check that each question adds one to four.
        while (s.crowdSize() < 20) {
            const int before = s.crowdSize();
            s.goNextQuestion();
            const int after = s.crowdSize();
            ASSERT_GT(after, before);
            ASSERT_LE(after - before, 4);
            ASSERT_EQ(s.isHolding(), after > s.getThreshold());
            if (s.getThreshold() == 20 && before == 19) {
                if (after == 21) {
                    sawTwo = true;
                    EXPECT_TRUE(s.isHolding());
                }
                if (after == 20) {
                    sawOne = true;
                    EXPECT_FALSE(s.isHolding());
                }
            }
        }
    }
    EXPECT_TRUE(sawTwo);
    EXPECT_TRUE(sawOne);
}

// A question that would pass 36 aliens gathers the crowd into alien 0 and does not hold.
TEST_F(CrowdStatementTest, CrowdGathersInsteadOfPassingThirtySix)
{
    auto& s = make<Statement12>();
    srand48(8);
    s.enterPlay();
    tick(s);
    int before = 0;
    // At least one alien joins per question, so starting from one the limit is passed within 36
    // questions and 40 are enough.
    for (int q = 0; q < 40; ++q) {
        before = s.crowdSize();
        s.goNextQuestion();
        tick(s, 31);
        if (s.crowdSize() < before) {
            break;
        }
        ASSERT_LE(s.crowdSize(), 36);
    }
    // With at most four newcomers, 32 aliens could reach 36 and still fit. Only a crowd of 33 or
    // more can pass the limit, as 33 + 4 = 37 does.
    ASSERT_GE(before, 33);
    EXPECT_EQ(s.crowdSize(), 1);
    EXPECT_FALSE(s.isHolding());
    EXPECT_EQ(aliensOnLayer(), 1) << "the rest removed themselves after their move";
    Sprite* first = s.getAlien(0);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->getPositionX(), w() / 2, 0.01f);
    EXPECT_NEAR(first->getPositionY(), h() / 2, 0.01f);
    EXPECT_FLOAT_EQ(first->getRotation(), 0.f);

    // Growing resumes from the one alien.
    s.goNextQuestion();
    EXPECT_GT(s.crowdSize(), 1);
}

// Every tap, even a wrong or ignored one, makes the next question pick a new number and gather.
TEST_F(CrowdStatementTest, AnyTapStartsANewCount)
{
    auto& s = make<Statement12>();
    srand48(2);
    s.enterPlay();
    tick(s);
    for (int q = 0; q < 4; ++q) {
        s.goNextQuestion();
    }
    // Four questions add at least one alien each to the first, so the crowd is 5 or more and a
    // later size of 1 can only come from gathering.
    ASSERT_GT(s.crowdSize(), 4);
    // Fixes the answer so that the tap is surely wrong. The second tap on the same question
    // returns 0 and is not counted, which is why counted() stays at 1.
    s.setHolds(false);
    EXPECT_EQ(s.isCorrect(), -1);
    EXPECT_EQ(s.isCorrect(), 0);
    EXPECT_TRUE(s.isNewTargetPending());
    EXPECT_EQ(s.counted(), 1);

    // Seeded after the taps, so the next question's first draw is the new number.
    const std::vector<long> r = draws(13, 1);
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_EQ(s.getThreshold(), int(r[0] % 10) + 15);
    EXPECT_EQ(s.crowdSize(), 1);
    EXPECT_FALSE(s.isHolding());
    tick(s, 31);
    EXPECT_EQ(aliensOnLayer(), 1);
}

TEST_F(CrowdStatementTest, LeavingRemovesTheCrowdAndTheNextTurnStartsAfresh)
{
    auto& s = make<Statement12>();
    srand48(6);
    s.enterPlay();
    tick(s);
    for (int q = 0; q < 3; ++q) {
        s.goNextQuestion();
    }
    ASSERT_GT(aliensOnLayer(), 1);
    s.isCorrect();
    // Leaving twice in a row has to give the same result as leaving once.
    s.leavePlay();
    s.leavePlay();
    EXPECT_EQ(aliensOnLayer(), 0);
    EXPECT_EQ(s.crowdSize(), 0);
    for (bool top : {true, false}) {
        EXPECT_FALSE(s.getQuestionLabel(top)->isVisible());
        EXPECT_FALSE(s.getNumberLabel(top)->isVisible());
    }

    s.enterPlay();
    // Entering resets the clock and the tap count at once; the first alien appears only with the
    // first tick.
    EXPECT_EQ(s.clock(), 0.f);
    EXPECT_EQ(s.counted(), 0);
    tick(s);
    EXPECT_EQ(s.crowdSize(), 1);
    EXPECT_EQ(aliensOnLayer(), 1);
    EXPECT_EQ(s.getAlien(0)->getPosition(), Vec2(w() / 2, h() / 2));
}

TEST_F(CrowdStatementTest, TimeBarQuestionTimeAndComputerPlayer)
{
    auto& s = make<Statement12>();
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 2.f);
    EXPECT_TRUE(s.showTimeBar());
    s.enterPlay();
    tick(s);
    const float start = s.questionStart();
    // At 60 frames a second, 120 frames bring the question to its full 2.0 seconds without
    // replacing it, and one more frame starts the next.
    tick(s, 120);
    EXPECT_EQ(s.questionStart(), start);
    tick(s, 1);
    EXPECT_NE(s.questionStart(), start) << "a new question after 2.0 s";
    // The bar shows the share of time left: (2 - 1) / 2 = 0.5. Past the end it stays at 0 and does
    // not go negative.
    s.setQuestionAge(1.f);
    EXPECT_NEAR(s.getCountdownTime(), 0.5f, 1e-5f);
    s.setQuestionAge(2.5f);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f);
    expectComputerPlayer(s);
}

} // namespace
} // namespace zxtest
