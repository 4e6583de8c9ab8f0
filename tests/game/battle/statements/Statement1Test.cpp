/*
 * Checks the equation question, where the rule holds when the sum or difference shown to both
 * players is right. One question uses five random draws: whether it is meant to hold, the two
 * numbers, a result and the sign. The tests read those draws in advance with peek, seed again and
 * compare the statement's equation with the one worked out from them. A longer run judges the
 * displayed text alone, without the draws. The remaining tests check which labels stay for the
 * whole turn and which are replaced with each question.
 */
#include "Statements1To3Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement1.h"
#include "common/StaticData.h"
#include "engine/text/Label.h"
#include "engine/base/RefPtr.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

using engine::Label;

namespace {

class Statement1Test : public zxtest::Statements1To3Fixture {};

// The five draws of one question, in the order the statement makes them.
struct Draws {
    // The fields stand in the order of drawing. The result c is drawn even for a question that is
    // meant to hold and will not show it.
    long meantToHold, a, b, c, subtract;
};

// Each draw has a statement of its own, which fixes the order. The generator is left five draws
// further on, so callers must seed again before the statement draws.
Draws peek(long seed)
{
    srand48(seed);
    Draws d;
    d.meantToHold = lrand48();
    d.a = lrand48();
    d.b = lrand48();
    d.c = lrand48();
    d.subtract = lrand48();
    return d;
}

TEST_F(Statement1Test, ShowsTheRuleAndAnEquationForEachPlayer)
{
    auto& s = make<Statement1>();
    Label* ruleTop = s.getQuestionLabel(true);
    Label* ruleBottom = s.getQuestionLabel(false);
    ASSERT_NE(ruleTop, nullptr);
    ASSERT_NE(ruleBottom, nullptr);
    EXPECT_EQ(ruleTop->getParent(), layer(StatementBase::kUpperTopTag));
    EXPECT_EQ(ruleBottom->getParent(), layer(StatementBase::kUpperBottomTag));
    EXPECT_EQ(ruleTop->getString(), StaticData::sharedStaticData()->stringFromKey("statement_1_1"));
    EXPECT_FALSE(ruleTop->getString().empty());
    EXPECT_FALSE(ruleTop->isVisible());
    EXPECT_FALSE(ruleBottom->isVisible());

    s.enterPlay();
    EXPECT_TRUE(ruleTop->isVisible());
    EXPECT_TRUE(ruleBottom->isVisible());
    // Held here so the check below can see it was taken off its layer.
    engine::RefPtr<Label> first = s.getEquationLabel(true);
    ASSERT_NE(first, nullptr) << "the first question comes with the turn";
    for (bool top : {true, false}) {
        Label* eq = s.getEquationLabel(top);
        ASSERT_NE(eq, nullptr);
        EXPECT_EQ(eq->getParent(), layer(top ? StatementBase::kLowerTopTag : StatementBase::kLowerBottomTag));
        EXPECT_EQ(eq->getString(), s.getEquation());
        EXPECT_FLOAT_EQ(eq->getFontSize(), 150.f);
        EXPECT_FLOAT_EQ(eq->getPosition().x, w() / 2);
        EXPECT_FLOAT_EQ(eq->getPosition().y, h() / 3 + 100);
    }

    // The clock still reads 0 at the first frame, so that question is replaced at once.
    tick(s);
    // The old label is still held, so the new one cannot have been given the same address and the
    // comparison means something.
    EXPECT_NE(s.getEquationLabel(true), first.get());
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(layer(StatementBase::kLowerTopTag)->getChildrenCount(),
              layer(StatementBase::kLowerBottomTag)->getChildrenCount());
}

TEST_F(Statement1Test, HoldsExactlyWhenTheEquationShownIsRight)
{
    auto& s = make<Statement1>();
    s.enterPlay();
    // The seed is set after enterPlay, so the draws made on entering the turn do not shift the 500
    // questions that follow.
    srand48(20240611);
    int holding = 0;
    const int questions = 500;
    for (int i = 0; i < questions; ++i) {
        s.goNextQuestion();
        int a = 0, b = 0, c = 0;
        char op = 0;
        ASSERT_EQ(std::sscanf(s.getEquation().c_str(), "%d %c %d = %d", &a, &op, &b, &c), 4) << s.getEquation();
        ASSERT_TRUE(op == '+' || op == '-') << s.getEquation();
        EXPECT_TRUE(a >= 1 && a <= 9 && b >= 1 && b <= 9) << s.getEquation();
        EXPECT_TRUE(c >= 1 && c <= 18) << s.getEquation();
        // The expected answer is worked out from the text the players see, so a question that is
        // right by chance must hold as well.
        EXPECT_EQ(s.isHolding(), (op == '+' ? a + b : a - b) == c) << s.getEquation();
        holding += s.isHolding() ? 1 : 0;
    }
    // About half the questions are meant to hold (fewer for x - x), plus a few by chance.
    EXPECT_GT(holding, questions * 40 / 100);
    EXPECT_LT(holding, questions * 55 / 100);
}

TEST_F(Statement1Test, DrawnCasesOfTheEquation)
{
    // A case is found by its condition on the draws. Its text is the equation those draws must
    // produce, and holds is the answer expected for it.
    struct Case {
        const char* name;
        std::function<bool(const Draws&)> matches;
        std::function<std::string(const Draws&)> text;
        bool holds;
    };
    // Maps a draw to the range 1 to m: a draw of 20 with m = 9 leaves 2 and gives 3.
    auto num = [](long v, int m) { return static_cast<int>(v % m) + 1; };
    auto fmt = [](const char* f, int a, int b, int c) {
        char buf[32];
        std::snprintf(buf, sizeof buf, f, a, b, c);
        return std::string(buf);
    };
    const std::vector<Case> cases = {
        {"a right subtraction of equal numbers cannot hold and keeps its drawn c",
         [&](const Draws& d) { return d.meantToHold % 2 == 1 && d.subtract % 2 == 1 && d.a % 9 == d.b % 9; },
         [&](const Draws& d) { return fmt("%d - %d = %d", num(d.a, 9), num(d.b, 9), num(d.c, 18)); }, false},
        {"a right subtraction puts the larger number first",
         [&](const Draws& d) { return d.meantToHold % 2 == 1 && d.subtract % 2 == 1 && d.a % 9 < d.b % 9; },
         [&](const Draws& d) {
             // With 3 and 7 drawn the equation is "7 - 3 = 4": the numbers change places and the
             // drawn c is not used.
             return fmt("%d - %d = %d", num(d.b, 9), num(d.a, 9), num(d.b, 9) - num(d.a, 9));
         },
         true},
        {"a right addition",
         [&](const Draws& d) { return d.meantToHold % 2 == 1 && d.subtract % 2 == 0; },
         [&](const Draws& d) { return fmt("%d + %d = %d", num(d.a, 9), num(d.b, 9), num(d.a, 9) + num(d.b, 9)); },
         true},
        {"a wrong addition that adds up by chance holds",
         [&](const Draws& d) {
             // With 4, 5 and 9 drawn the question was not meant to hold, yet 4 + 5 = 9 is right,
             // so the statement must say that it holds.
             return d.meantToHold % 2 == 0 && d.subtract % 2 == 0 && num(d.a, 9) + num(d.b, 9) == num(d.c, 18);
         },
         [&](const Draws& d) { return fmt("%d + %d = %d", num(d.a, 9), num(d.b, 9), num(d.c, 18)); }, true},
        {"a wrong subtraction that comes out right by chance holds",
         [&](const Draws& d) {
             // c is at least 1, so this can only match when the first number is the larger one.
             return d.meantToHold % 2 == 0 && d.subtract % 2 == 1 && num(d.a, 9) - num(d.b, 9) == num(d.c, 18);
         },
         [&](const Draws& d) { return fmt("%d - %d = %d", num(d.a, 9), num(d.b, 9), num(d.c, 18)); }, true},
        {"a wrong subtraction with the smaller number first stays as drawn",
         [&](const Draws& d) { return d.meantToHold % 2 == 0 && d.subtract % 2 == 1 && d.a % 9 < d.b % 9; },
         [&](const Draws& d) { return fmt("%d - %d = %d", num(d.a, 9), num(d.b, 9), num(d.c, 18)); }, false},
    };

    auto& s = make<Statement1>();
    s.enterPlay();
    for (const Case& c : cases) {
        long seed = 1;
        // Seeds are tried in turn until one draws the case. The limit turns a condition that
        // cannot be met into a failed check instead of an endless loop.
        while (seed < 200000 && !c.matches(peek(seed))) {
            ++seed;
        }
        ASSERT_LT(seed, 200000) << c.name << ": no seed draws this case";
        const Draws d = peek(seed);
        // peek has used up the five draws, so the same seed is set again for the statement to get
        // them.
        srand48(seed);
        s.goNextQuestion();
        EXPECT_EQ(s.getEquation(), c.text(d)) << c.name;
        EXPECT_EQ(s.isHolding(), c.holds) << c.name;
        // This is the first draw after the question. It must equal the sixth draw of the same
        // seed, which fails if the statement drew more or fewer than five.
        const long next = lrand48();
        srand48(seed);
        for (int i = 0; i < 5; ++i) {
            lrand48();
        }
        EXPECT_EQ(next, lrand48()) << c.name << ": exactly five draws per question";
    }
}

TEST_F(Statement1Test, LeavingHidesTheRuleAndRemovesTheEquations)
{
    auto& s = make<Statement1>();
    s.enterPlay();
    tick(s, 3);
    Label* eqTop = s.getEquationLabel(true);
    ASSERT_NE(eqTop, nullptr);
    s.leavePlay();
    // The rule labels are made once and only hidden, so they can still be asked for here. The
    // equations are taken off their layers and forgotten.
    EXPECT_FALSE(s.getQuestionLabel(true)->isVisible());
    EXPECT_FALSE(s.getQuestionLabel(false)->isVisible());
    EXPECT_EQ(s.getEquationLabel(true), nullptr);
    EXPECT_EQ(s.getEquationLabel(false), nullptr);
    EXPECT_EQ(layer(StatementBase::kLowerTopTag)->getChildrenCount(),
              layer(StatementBase::kLowerBottomTag)->getChildrenCount());
}

} // namespace
