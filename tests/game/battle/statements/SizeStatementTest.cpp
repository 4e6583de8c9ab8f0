/*
 * Runs Statement6 against a seeded random generator. Where exact results matter, a test seeds
 * lrand48, lists the draws that seed gives and compares the statement's question, heads and odd
 * position with them. The statement is built first, with its number labels hidden; enterPlay shows
 * them, and the first tick asks a question and puts up the heads. Later questions come from
 * advancing the clock, and a tap through isCorrect decides whether the next one is newly drawn or
 * kept. The random generator, GameData::restTime and the director's design size are shared outside
 * the statement, so tests that depend on them set them themselves.
 */
#include "Statements4To6Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement6.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace zxtest {
namespace {

// The number is padded to two digits and the b after it is literal text, so character 3 gives
// "head_03b.png".
std::string headFrame(int character)
{
    // Thirty-two bytes are ample for the one-digit characters used here, whose names take 12
    // characters and the terminator.
    char frame[32];
    std::snprintf(frame, sizeof frame, "head_%02db.png", character);
    return frame;
}

// A seed whose first draw asks the given question.
long seedAsking(int question)
{
    // Tries seeds from 1 upwards until the first draw modulo 6 matches, so question must be 0 to 5
    // or the loop never ends. The generator is left one draw past the returned seed, and a caller
    // has to seed it again before relying on the sequence.
    for (long seed = 1;; ++seed) {
        srand48(seed);
        if (lrand48() % 6 == question) {
            return seed;
        }
    }
}

class SizeStatementTest : public Statements4To6Fixture {};

TEST_F(SizeStatementTest, OnATallerScreenTheNumbersStayUnderTheHeads)
{
    // As the game lays out a 1080 x 2400 phone: the whole width and more height.
    setFrameSize(1080, 2400);
    // 1152 x 2560 keeps the phone's proportions: both sides are the frame's times 16/15. It is set
    // before the statement is built, so the layout is made for this height.
    engine::Director::getInstance()->setDesignResolutionSize(1152, 2560);
    auto& s = make<Statement6>();
    ASSERT_FLOAT_EQ(h(), 2560.f);
    s.enterPlay();
    tick(s);
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        // At this height the row belongs at 1280 - 174 = 1106. A fixed y of 850 would pass on the
        // default screen and fail here.
        EXPECT_FLOAT_EQ(s.getNumberLabel(false, number)->getPositionY(), h() / 2 - 174.f);
        EXPECT_FLOAT_EQ(s.getNumberLabel(true, number)->getPositionY(), h() / 2 - 174.f);
    }
}

TEST_F(SizeStatementTest, NumberLabelsStandOnTheSameSideForBothPlayers)
{
    // The labels exist as soon as the statement is built, but stay hidden until enterPlay, which
    // shows them without needing a tick.
    auto& s = make<Statement6>();
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        Label* top = s.getNumberLabel(true, number);
        Label* bottom = s.getNumberLabel(false, number);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(bottom, nullptr);
        EXPECT_EQ(top->getParent(), layer(StatementBase::kLowerTopTag));
        EXPECT_EQ(bottom->getParent(), layer(StatementBase::kLowerBottomTag));
        EXPECT_EQ(top->getString(), std::to_string(number));
        EXPECT_EQ(bottom->getString(), std::to_string(number));
        EXPECT_FALSE(top->isVisible());
        EXPECT_FALSE(bottom->isVisible());
        EXPECT_FLOAT_EQ(top->getFontSize(), 60.f);
        // Numbers 1, 2 and 3 get -350, 0 and 350. The bottom player's copy uses the opposite sign
        // in its own layer, and the world positions below show that both end up in the same
        // column.
        const float offset = 350.f * static_cast<float>(number - 2);
        EXPECT_EQ(top->getPosition(), Vec2(w() / 2 + offset, 850));
        EXPECT_EQ(bottom->getPosition(), Vec2(w() / 2 - offset, 850));
        // Holds for a visible height of 2048: 1024 - 850 = 174, the distance the taller screen has
        // to keep.
        EXPECT_FLOAT_EQ(h() / 2 - 850, 174.f) << "under the heads' row, which is at the middle";
        // On screen both copies of a number are in the same place.
        const Vec2 shownTop = top->getParent()->convertToWorldSpace(top->getPosition());
        const Vec2 shownBottom = bottom->getParent()->convertToWorldSpace(bottom->getPosition());
        EXPECT_NEAR(shownTop.x, shownBottom.x, 0.01f);
    }
    EXPECT_TRUE(s.showTimeBar());
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 1.5f);

    s.enterPlay();
    for (int number = 1; number <= 3; ++number) {
        EXPECT_TRUE(s.getNumberLabel(true, number)->isVisible());
        EXPECT_TRUE(s.getNumberLabel(false, number)->isVisible());
    }
}

TEST_F(SizeStatementTest, AskedQuestionSetsLabelSizesTextAndHeadScales)
{
    StaticData* data = StaticData::sharedStaticData();
    for (int asked = 0; asked < 6; ++asked) {
        SCOPED_TRACE(asked);
        // A fresh statement each time: misses carry over between turns and would force the position.
        auto& s = make<Statement6>();
        // The seed is chosen after the statement is built, so nothing drawn during construction
        // can shift the sequence.
        const long seed = seedAsking(asked);
        // Five draws make one new question: r[0] % 6 is the question, r[1] % 3 the odd head's
        // position, and r[2] to r[4] the three characters from left to right. Changing the order
        // or number of draws in the statement breaks these checks.
        const std::vector<long> r = draws(seed, 5);
        s.enterPlay();
        tick(s);
        ASSERT_EQ(s.getAskedQuestion(), asked);

        // Questions 0 to 2 ask for the smallest head at positions 1 to 3, and 3 to 5 for the
        // largest. Question 4, for example, gives p = 2 and smallest = false.
        const int p = asked % 3 + 1;
        const bool smallest = asked < 3;
        for (int number = 1; number <= 3; ++number) {
            // The asked number's own size hints at the question: 20 for smallest, 100 for largest,
            // while the other two keep 60.
            const float size = number == p ? (smallest ? 20.f : 100.f) : 60.f;
            EXPECT_FLOAT_EQ(s.getNumberLabel(true, number)->getFontSize(), size) << number;
            EXPECT_FLOAT_EQ(s.getNumberLabel(false, number)->getFontSize(), size) << number;
        }
        const std::string kind = data->stringFromKey(smallest ? "statement_6_2" : "statement_6_3");
        ASSERT_FALSE(kind.empty());
        for (bool top : {true, false}) {
            Label* question = s.getQuestionLabel(top);
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
            EXPECT_NE(question->getString().find(std::to_string(p)), std::string::npos) << question->getString();
            EXPECT_NE(question->getString().find(kind), std::string::npos) << question->getString();
        }

        const int odd = static_cast<int>(r[1] % 3);
        EXPECT_EQ(s.getOddPosition(), odd);
        for (int pos = 0; pos < 3; ++pos) {
            Sprite* head = s.getHead(pos);
            ASSERT_NE(head, nullptr);
            EXPECT_EQ(head->getParent(), layer(StatementBase::kLowerTopTag));
            EXPECT_EQ(head->getFrameName(), headFrame(static_cast<int>(r[2 + pos] % 6) + 1));
            EXPECT_EQ(head->getPosition(), Vec2(w() / 2 + 350.f * static_cast<float>(pos - 1), h() / 2));
            const bool isOdd = pos == odd;
            // When the smallest is asked, the odd head is 0.3 among heads of 0.7; when the largest
            // is asked, it is 0.7 among heads of 0.3.
            EXPECT_FLOAT_EQ(head->getScale(), isOdd == smallest ? 0.3f : 0.7f);
        }
        // Positions count from 0 here, so question 4 holds when the odd head is at position 1, the
        // middle.
        EXPECT_EQ(s.isHolding(), odd == asked % 3);
        char line[40];
        std::snprintf(line, sizeof line, "question %d, answer %d", asked, odd);
        EXPECT_TRUE(logged(line));
        s.leavePlay();
    }
}

TEST_F(SizeStatementTest, TwoMissesInARowForceTheAskedPosition)
{
    srand48(21);
    auto& s = make<Statement6>();
    s.enterPlay();
    tick(s);
    const int asked = s.getAskedQuestion();
    // The first question already counts, so a run of misses may begin before the loop does.
    int misses = s.isHolding() ? 0 : 1;
    int forced = 0;
    for (int q = 0; q < 200; ++q) {
        ASSERT_TRUE(untilNewQuestion(s));
        EXPECT_EQ(s.getAskedQuestion(), asked) << "no tap, the same question";
        if (misses == 2) {
            EXPECT_TRUE(s.isHolding()) << "question " << q;
            ++forced;
        }
        misses = s.isHolding() ? 0 : misses + 1;
        ASSERT_LE(misses, 2);
        EXPECT_EQ(s.getMissCount(), misses);
    }
    // Makes sure the forced case really came up, since the check inside the loop would pass
    // silently if it never ran.
    EXPECT_GT(forced, 10);
}

TEST_F(SizeStatementTest, AnyTapAsksANewQuestionNext)
{
    auto& s = make<Statement6>();
    s.enterPlay();
    tick(s);
    // Holding a reference keeps the label alive after it is replaced, so its parent can still be
    // asked for.
    RefPtr<Label> question = s.getQuestionLabel(true);
    ASSERT_TRUE(question);
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_EQ(s.getQuestionLabel(true), question.get()) << "kept while nobody taps";

    const size_t upperChildren = layer(StatementBase::kUpperTopTag)->getChildrenCount();
    s.isCorrect();
    // A right answer starts a rest that freezes the clock. Clearing it after the tap makes the
    // test independent of whether the tap was right.
    GameData::restTime = 0.f;
    // The seed is set after the tap, so a match with r[0] shows that the question is drawn when it
    // is asked, not at the tap.
    const std::vector<long> r = draws(9, 1);
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_EQ(s.getAskedQuestion(), static_cast<int>(r[0] % 6));
    EXPECT_EQ(question->getParent(), nullptr) << "replaced";
    EXPECT_NE(s.getQuestionLabel(true), nullptr);
    EXPECT_EQ(layer(StatementBase::kUpperTopTag)->getChildrenCount(), upperChildren) << "one label replaces the other";
}

TEST_F(SizeStatementTest, TimeBarEmptiesOverTheQuestionAndShowsEmptyDuringTheRest)
{
    auto& s = make<Statement6>();
    s.enterPlay();
    tick(s);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.f);
    s.setQuestionAge(0.75f);
    // The bar is the share of the 1.5 s still left: 1 - 0.75 / 1.5 = 0.5. At 1.6 s that would be
    // negative, and it is held at 0.
    EXPECT_NEAR(s.getCountdownTime(), 0.5f, 1e-4);
    s.setQuestionAge(1.6f);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f);

    s.setQuestionAge(0.3f);
    // Forces the rule to hold so that the tap is right whatever was drawn. At an age of 0.3 the
    // bar would read 0.8, so the 0 after the tap comes from the tap itself.
    s.setHolds(true);
    ASSERT_EQ(s.isCorrect(), 1);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f) << "the clock moved on by a whole question";
    tick(s, 60);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f) << "frozen during the rest";
}

TEST_F(SizeStatementTest, ComputerPlayerWaitsOnePointTwoSeconds)
{
    auto& s = make<Statement6>();
    s.enterPlay();
    tick(s);
    expectComputerPlayer(s, 1.2f, 0.05);
}

TEST_F(SizeStatementTest, LeavingRemovesHeadsAndQuestionAndCanBeRepeated)
{
    auto& s = make<Statement6>();
    s.enterPlay();
    tick(s, 10);
    RefPtr<Sprite> head = s.getHead(1);
    ASSERT_TRUE(head);
    for (int call = 0; call < 2; ++call) {
        s.leavePlay();
        EXPECT_EQ(head->getParent(), nullptr);
        for (int pos = 0; pos < 3; ++pos) {
            EXPECT_EQ(s.getHead(pos), nullptr);
        }
        EXPECT_EQ(s.getQuestionLabel(true), nullptr);
        EXPECT_EQ(s.getQuestionLabel(false), nullptr);
        for (int number = 1; number <= 3; ++number) {
            // The number labels are only hidden, as they belong to the statement for its whole
            // life, while heads and questions are taken off their layers and forgotten.
            EXPECT_FALSE(s.getNumberLabel(true, number)->isVisible());
            EXPECT_FALSE(s.getNumberLabel(false, number)->isVisible());
        }
    }
}

} // namespace
} // namespace zxtest
