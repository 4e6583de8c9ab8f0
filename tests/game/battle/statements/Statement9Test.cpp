/*
 * Checks a rule about two equal rows of the 26 letters that holds while they stand in alphabetical
 * order, whatever their case. After enterPlay a question comes with the next tick or directly from
 * goNextQuestion, and the tests then compare the letters, the hold and the labels. The miss count
 * links the questions: it grows with each one out of order, goes back to 0 with one in order,
 * forces order once it has reached 4, and is kept from one turn to the next. Letters are drawn
 * from the shared lrand48 generator, so the replay test depends on the exact order of the draws.
 */
#include "Statements7To9Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement9.h"
#include "common/StaticData.h"
#include "engine/text/Label.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace {

class Statement9Test : public zxtest::Statements7To9Fixture {
protected:
    static std::string lower(const std::string& text)
    {
        std::string out = text;
        for (char& c : out) {
            // std::tolower is undefined for negative values other than EOF, and a plain char may
            // be negative, hence the cast to unsigned char first.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    }
};

const char* const kAlphabet = "abcdefghijklmnopqrstuvwxyz";

TEST_F(Statement9Test, BuildsBothLetterRowsAndRulesHidden)
{
    auto& s = make<Statement9>();
    const engine::Vec2 rowPos(w() / 2, h() / 2 - 150);
    for (bool top : {true, false}) {
        SCOPED_TRACE(top);
        engine::Label* row = s.getLetterRow(top);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getParent(), layer(top ? StatementBase::kLowerTopTag : StatementBase::kLowerBottomTag));
        EXPECT_EQ(row->getString(), kAlphabet);
        EXPECT_FLOAT_EQ(row->getFontSize(), 95.f);
        EXPECT_EQ(row->getPosition(), rowPos);
        EXPECT_EQ(row->getColor(), engine::Color3B(255, 114, 0));
        EXPECT_FALSE(row->isVisible());
        // Only the bottom row is drawn orange with a white outline.
        EXPECT_EQ(row->isOutlineEnabled(), !top);

        engine::Label* rule = s.getQuestionLabel(top);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
        EXPECT_EQ(rule->getString(), StaticData::sharedStaticData()->stringFromKey("statement_9_1"));
        EXPECT_FALSE(rule->isVisible());
    }
    EXPECT_EQ(s.getLetterRow(false)->getTextColor(), engine::Color4B(255, 114, 0, 255));
    EXPECT_EQ(s.getMissCount(), 0);
}

TEST_F(Statement9Test, EveryLetterStaysInSightOnPhonesAndBetweenATabletsSideFrames)
{
    // The side frames of a wide screen cover everything further than 600 units from the middle.
    for (const engine::Size frame : {engine::Size(1080, 1920), engine::Size(1536, 2048)}) {
        SCOPED_TRACE(frame.width);
        // The size is set before the statement is made and before w() is read, so that both work
        // with the same screen.
        setFrameSize(frame.width, frame.height);
        auto& s = make<Statement9>();
        s.enterPlay();
        tick(s);
        // At most 1200 units count, 600 on either side of the middle. With that much room the
        // scaled row must be wider than 900 and no wider than 1100, plus half a unit for rounding.
        const float room = std::min(w(), 1200.f);
        for (bool top : {true, false}) {
            engine::Label* row = s.getLetterRow(top);
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->isVisible());
            const float width = row->getContentSize().width * row->getScaleX();
            EXPECT_LE(width, room - 100.f + 0.5f);
            EXPECT_GT(width, room - 300.f) << "no smaller than it needs to be";
        }
        s.leavePlay();
    }
}

TEST_F(Statement9Test, AtMostFourQuestionsInARowAreOutOfOrder)
{
    srand48(99);
    auto& s = make<Statement9>();
    s.enterPlay();
    int run = 0;
    int longestRun = 0;
    int forced = 0;
    int holding = 0;
    bool sawUpper = false;
    bool sawLower = false;
    for (int q = 0; q < 300; ++q) {
        // Noted before the question opens, because an ordered question clears the count and the
        // old value is needed to tell whether order was forced.
        const int missesBefore = s.getMissCount();
        s.goNextQuestion();
        const std::string& letters = s.getLetters();
        ASSERT_EQ(letters.size(), 26u);
        ASSERT_EQ(s.getLetterRow(true)->getString(), letters);
        ASSERT_EQ(s.getLetterRow(false)->getString(), letters);
        const bool ordered = lower(letters) == kAlphabet;
        ASSERT_EQ(s.isHolding(), ordered) << letters;
        if (missesBefore == 4) {
            ASSERT_TRUE(s.isHolding()) << "the fifth question after four misses holds";
            ++forced;
        }
        if (s.isHolding()) {
            ++holding;
            run = 0;
            EXPECT_EQ(s.getMissCount(), 0);
            for (char c : letters) {
                sawUpper = sawUpper || std::isupper(static_cast<unsigned char>(c));
                sawLower = sawLower || std::islower(static_cast<unsigned char>(c));
            }
        } else {
            ++run;
            EXPECT_EQ(s.getMissCount(), missesBefore + 1);
            // Still the same 26 letters, only moved.
            std::string sorted = lower(letters);
            // Sorting has to give back the plain alphabet; a swap that lost or doubled a letter
            // would show here.
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, kAlphabet);
        }
        longestRun = std::max(longestRun, run);
    }
    // Exactly 4 is expected, so the run must reach the limit with this seed as well as never pass
    // it.
    EXPECT_EQ(longestRun, 4);
    EXPECT_GT(forced, 0);
    // One draw in five gives order, which alone would average 60 in 300. Forced questions and
    // swaps that cancel out come on top.
    EXPECT_GT(holding, 300 / 5);
    EXPECT_TRUE(sawUpper);
    EXPECT_TRUE(sawLower);
}

TEST_F(Statement9Test, DrawsDecideOrderThenCapitalsThenSwaps)
{
    // Replays the draws of one question from the same seed: one for the order, one per letter for its
    // case and, out of order, two per swap.
    for (long seed : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        SCOPED_TRACE(seed);
        auto& s = make<Statement9>();
        s.enterPlay();
        // Seeded after enterPlay, so that the replay begins with the first draw of the question
        // itself.
        srand48(seed);
        const bool inOrder = lrand48() % 5 == 0;
        std::string expected = kAlphabet;
        for (char& c : expected) {
            if (lrand48() % 2 == 0) {
                // Case is settled before the swaps, so a capital moves along with its letter.
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        if (!inOrder) {
            for (int k = 0; k < 3; ++k) {
                // The two indexes are drawn in separate statements because their order matters.
                // They may be equal, and that swap changes nothing.
                const long i = lrand48() % 26;
                const long j = lrand48() % 26;
                std::swap(expected[i], expected[j]);
            }
        }
        // This is the draw after the replay: the 28th for an ordered question (1 + 26 before it)
        // or the 34th otherwise (1 + 26 + 6). The statement must leave the generator at the same
        // place.
        const long next = lrand48();

        srand48(seed);
        tick(s);
        EXPECT_EQ(s.getLetters(), expected);
        EXPECT_EQ(lrand48(), next) << "no other draw in the question";
        s.leavePlay();
    }
}

TEST_F(Statement9Test, SwapsThatUndoEachOtherCountAsInOrder)
{
    // With this seed the first question is drawn out of order but its swaps cancel out.
    auto& s = make<Statement9>();
    s.enterPlay();
    // Three swaps cancel out when, for example, places 3 and 7 are swapped twice and place 5 is
    // swapped with itself. The hold and the miss count must follow the letters that result, not
    // the draw that asked for disorder.
    srand48(1113);
    tick(s);
    EXPECT_EQ(lower(s.getLetters()), kAlphabet);
    EXPECT_TRUE(s.isHolding());
    EXPECT_EQ(s.getMissCount(), 0);
    EXPECT_EQ(s.isCorrect(), 1);
}

TEST_F(Statement9Test, QuestionsLastFiveSecondsWithATimeBar)
{
    auto& s = make<Statement9>();
    EXPECT_TRUE(s.showTimeBar());
    s.enterPlay();
    EXPECT_TRUE(s.getQuestionLabel(true)->isVisible());
    EXPECT_TRUE(s.getQuestionLabel(false)->isVisible());
    EXPECT_FALSE(s.getLetterRow(true)->isVisible()) << "the letters come with the first question";
    EXPECT_EQ(s.isCorrect(), 0) << "no question yet";

    tick(s);
    EXPECT_TRUE(s.getLetterRow(true)->isVisible());
    EXPECT_TRUE(s.getLetterRow(false)->isVisible());
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.f);
    tick(s, 150);
    // The countdown is the share of the five seconds still left: 150 frames are 2.5 seconds, which
    // leaves a half.
    EXPECT_NEAR(s.getCountdownTime(), 0.5f, 0.01f);

    // Saved first, because questionStart moves on when the next question opens. That happens on a
    // tick after the time has run out, so the length may pass five seconds by a frame or two.
    const float start = s.questionStart();
    ASSERT_TRUE(untilNewQuestion(s));
    const float length = s.questionStart() - start;
    EXPECT_GT(length, 5.f);
    EXPECT_LT(length, 5.f + 2.5f / 60);
}

TEST_F(Statement9Test, CountdownIsEmptyOnceTheQuestionIsOver)
{
    auto& s = make<Statement9>();
    s.enterPlay();
    tick(s);
    // A right answer moves the clock on by a whole question: the bar shows empty during the rest.
    while (!s.isHolding()) {
        // This loop ends, since no more than four questions in a row can miss.
        s.goNextQuestion();
    }
    EXPECT_EQ(s.isCorrect(), 1);
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 0.f);
}

TEST_F(Statement9Test, LeavingHidesEverythingKeepsTheMissesAndIsSafeToRepeat)
{
    auto& s = make<Statement9>();
    s.enterPlay();
    tick(s);
    // An ordered question leaves the count at 0, so questions are opened until one misses and
    // there is a value to keep.
    while (s.getMissCount() == 0) {
        s.goNextQuestion();
    }
    const int misses = s.getMissCount();
    for (int i = 0; i < 3; ++i) {
        s.leavePlay();
        frames(1);
        for (bool top : {true, false}) {
            EXPECT_FALSE(s.getLetterRow(top)->isVisible());
            EXPECT_FALSE(s.getQuestionLabel(top)->isVisible());
        }
    }
    s.enterPlay();
    EXPECT_EQ(s.getMissCount(), misses) << "the run of misses goes on into the next turn";
    EXPECT_FLOAT_EQ(s.getElapsedTime(), 0.f);
}

TEST_F(Statement9Test, ComputerTapsOnlyWhileInOrder)
{
    auto& s = make<Statement9>();
    s.enterPlay();
    tick(s);
    while (s.isHolding()) {
        s.goNextQuestion();
    }
    // Seeding, noting one draw and seeding again shows whether getAiAction used the generator
    // during the calls below.
    srand48(5);
    const long before = lrand48();
    srand48(5);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(s.getAiAction(), 0);
    }
    EXPECT_EQ(lrand48(), before) << "no draw while the statement does not hold";
    // Opening questions draws numbers too, so the ordered one must be found before the comparison
    // of draws begins.
    while (!s.isHolding()) {
        s.goNextQuestion();
    }
    // 10 chances in 10000 per call, with no wait.
    expectAiDraws(s, [](long draw) { return draw % 10000 > 9989; }, 20000);
}

} // namespace
