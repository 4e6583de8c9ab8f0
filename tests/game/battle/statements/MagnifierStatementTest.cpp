/*
 * Drives Statement4, which shows a turned, shrinking body picture inside a clipped window and
 * holds when that body belongs to the named character. Each question puts a new body in the
 * window, while the name stays until a tap clears it and the following question draws another. A
 * count of misses forces the named body after three questions without it. Expected bodies and
 * names are computed from the seeded draws in the order in which the statement consumes them:
 * body, flip, angle, then name if one is needed.
 */
#include "Statements4To6Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement4.h"
#include "common/GameData.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>

using namespace engine;

namespace zxtest {
namespace {

std::string bodyFrame(int character)
{
    // Numbers are padded to two digits, so 3 gives body_03a.png.
    char frame[32];
    std::snprintf(frame, sizeof frame, "body_%02da.png", character);
    return frame;
}

class MagnifierStatementTest : public Statements4To6Fixture {};

TEST_F(MagnifierStatementTest, BuildsTheWindowAndHiddenMagnifierOnTheSharedLayer)
{
    auto& s = make<Statement4>();
    ClippingNode* window = s.getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(window->getPosition(), Vec2(w() / 2, h() / 2));
    EXPECT_EQ(window->getLocalZOrder(), 0);
    // The bodies are children of the window, so this one stencil shape decides which part of them
    // can be seen.
    auto* stencil = dynamic_cast<DrawNode*>(window->getStencil());
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->shapeCount(), 1u);

    Sprite* magnifier = s.getMagnifier();
    ASSERT_NE(magnifier, nullptr);
    EXPECT_EQ(magnifier->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(magnifier->getLocalZOrder(), 1) << "above the window";
    EXPECT_FALSE(magnifier->isVisible());

    for (bool top : {true, false}) {
        Label* nameLabel = s.getNameLabel(top);
        ASSERT_NE(nameLabel, nullptr);
        // Each player has a name label on a layer of their own, while the window and the magnifier
        // are shared.
        EXPECT_EQ(nameLabel->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
        EXPECT_FALSE(nameLabel->isVisible());
        EXPECT_EQ(nameLabel->getPosition(), Vec2(w() / 2, 700));
        EXPECT_FLOAT_EQ(nameLabel->getFontSize(), 80.f);
        EXPECT_EQ(nameLabel->getTextColor(), Color4B(255, 204, 0, 255));
        ASSERT_NE(s.getQuestionLabel(top), nullptr);
        // The labels exist from construction, but their text is filled in only by the first
        // question.
        EXPECT_EQ(s.getQuestionLabel(top)->getString(), "");
    }
    EXPECT_FALSE(s.showTimeBar());
    EXPECT_FLOAT_EQ(s.getCountdownTime(), 1.f);
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 3.f);
}

TEST_F(MagnifierStatementTest, FirstQuestionDrawsBodyFlipAngleThenNamesTheCharacter)
{
    auto& s = make<Statement4>();
    // Four draws cover the whole first question, because no name is set yet and one has to be
    // drawn as well.
    const std::vector<long> r = draws(7, 4);
    s.enterPlay();
    // The magnifier shows as soon as the turn is entered, whereas the body and both texts wait for
    // the first tick.
    EXPECT_TRUE(s.getMagnifier()->isVisible());
    tick(s);
    ASSERT_TRUE(logged("update"));

    // Both numbers run from 1 to 6: a draw of 8 gives 8 % 6 + 1 = 3. The name is drawn last, so
    // the first body matches it only by chance.
    const int body = static_cast<int>(r[0] % 6) + 1;
    const int target = static_cast<int>(r[3] % 6) + 1;
    Sprite* sprite = s.getBody();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), s.getWindow());
    EXPECT_EQ(sprite->getFrameName(), bodyFrame(body));
    // One draw in three mirrors the body, and the next draw gives an angle of 0 to 359 degrees.
    EXPECT_EQ(sprite->isFlippedX(), r[1] % 3 == 0);
    EXPECT_FLOAT_EQ(sprite->getRotation(), static_cast<float>(r[2] % 360));
    EXPECT_EQ(sprite->getPosition(), Vec2(0, 0));
    EXPECT_EQ(s.getTargetCharacter(), target);
    EXPECT_EQ(s.isHolding(), body == target);

    char line[32];
    std::snprintf(line, sizeof line, "c:%d ans:%d", body, target);
    EXPECT_TRUE(logged(line));
    EXPECT_TRUE(logged(body == target ? "Cheat : correct" : "Cheat : next question"));

    const std::string named = name(target);
    // An empty name would be found in any text, and the check on the question below would prove
    // nothing.
    ASSERT_FALSE(named.empty());
    for (bool top : {true, false}) {
        EXPECT_TRUE(s.getQuestionLabel(top)->isVisible());
        EXPECT_NE(s.getQuestionLabel(top)->getString().find(named), std::string::npos);
        EXPECT_TRUE(s.getNameLabel(top)->isVisible());
        EXPECT_EQ(s.getNameLabel(top)->getString(), named + "?");
    }
}

TEST_F(MagnifierStatementTest, BodyShrinksDarkTakesItsColoursAndIsGoneAfterThreeSeconds)
{
    auto& s = make<Statement4>();
    s.enterPlay();
    tick(s);
    // The reference keeps the body alive after it leaves the window, so its final state can still
    // be read. It also keeps its address from being reused, which makes the later comparison with
    // the new body reliable.
    RefPtr<Sprite> body = s.getBody();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getColor(), Color3B(50, 50, 50));
    EXPECT_GT(body->getScale(), 15.f);

    tick(s, 115);  // almost two seconds in: still dark, much smaller
    EXPECT_EQ(body->getColor(), Color3B(50, 50, 50));
    EXPECT_LT(body->getScale(), 8.f);
    tick(s, 56);  // past 2.75 s: fully coloured, fading
    EXPECT_EQ(body->getColor(), Color3B(255, 255, 255));
    EXPECT_LT(body->getOpacity(), 255);
    tick(s, 12);  // past 3 s: faded and removed; the next body is in the window
    EXPECT_EQ(body->getParent(), nullptr);
    EXPECT_NEAR(body->getScale(), 0.2f, 1e-3);
    EXPECT_NE(s.getBody(), body.get());
    // One update for the first question and one for the question that followed it at three
    // seconds.
    EXPECT_EQ(countLogged("update"), 2);
}

TEST_F(MagnifierStatementTest, ThreeMissesInARowForceTheNamedBody)
{
    srand48(11);
    auto& s = make<Statement4>();
    s.enterPlay();
    int forced = 0;
    // -1 stands for no name yet, so the first round has nothing to compare with.
    int target = -1;
    int misses = 0;
    for (int q = 0; q < 400; ++q) {
        s.goNextQuestion();
        if (target != -1) {
            EXPECT_EQ(s.getTargetCharacter(), target) << "no tap, the same name";
        }
        target = s.getTargetCharacter();
        EXPECT_EQ(s.isHolding(), s.getBodyCharacter() == target);
        // Here misses still describes the questions before this one, as it is updated further
        // down. After three misses the fourth question must show the named body, and the count
        // returns to 0.
        if (misses == 3) {
            EXPECT_TRUE(s.isHolding()) << "question " << q;
            ++forced;
        }
        misses = s.isHolding() ? 0 : misses + 1;
        ASSERT_LE(misses, 3);
        EXPECT_EQ(s.getMissCount(), misses);
    }
    // Makes sure the forced case was really reached many times and not passed over by luck.
    EXPECT_GT(forced, 10);
}

TEST_F(MagnifierStatementTest, AnyTapNamesANewCharacterAtTheNextQuestion)
{
    auto& s = make<Statement4>();
    s.enterPlay();
    EXPECT_EQ(s.isCorrect(), 0) << "no question yet";
    EXPECT_EQ(s.getTargetCharacter(), -1);

    // The first named character's own first body is drawn before it is named.
    const std::vector<long> r = draws(3, 4);
    tick(s);
    EXPECT_EQ(s.getTargetCharacter(), static_cast<int>(r[3] % 6) + 1);

    const int answer = s.isCorrect();
    // A tap gives 1 when the statement holds and -1 when it does not. Either way the name is
    // cleared at once, though its replacement is drawn only by the next question.
    EXPECT_EQ(answer, s.isHolding() ? 1 : -1);
    EXPECT_EQ(s.getTargetCharacter(), -1);
    EXPECT_EQ(s.isCorrect(), 0) << "second tap on the question";
    EXPECT_EQ(s.getTargetCharacter(), -1);

    GameData::restTime = 0.f;
    // With the name cleared, the next question again uses four draws, the last of them for the
    // name.
    const std::vector<long> next = draws(5, 4);
    s.goNextQuestion();
    EXPECT_EQ(s.getBodyCharacter(), static_cast<int>(next[0] % 6) + 1) << "no forced body for a new name";
    EXPECT_EQ(s.getTargetCharacter(), static_cast<int>(next[3] % 6) + 1);
    // The count starts afresh with a new name, so misses from the old one do not bring the forced
    // body closer.
    EXPECT_EQ(s.getMissCount(), s.isHolding() ? 0 : 1);
}

TEST_F(MagnifierStatementTest, ComputerPlayerWaitsTwoAndAHalfSeconds)
{
    auto& s = make<Statement4>();
    s.enterPlay();
    tick(s);
    expectComputerPlayer(s, 2.5f, 0.05);
}

TEST_F(MagnifierStatementTest, LeavingHidesEverythingAndCanBeRepeated)
{
    auto& s = make<Statement4>();
    s.enterPlay();
    tick(s);
    RefPtr<Sprite> body = s.getBody();
    ASSERT_TRUE(body);
    s.setHolds(false);
    EXPECT_EQ(s.isCorrect(), -1);
    // A second tap on one question is ignored, so each of these taps needs a question of its own.
    // Together with the tap above they make the three that end the turn.
    for (int tap = 0; tap < 2; ++tap) {
        s.goNextQuestion();
        // Taken again after each question, because the check below is about the body that is
        // current when the turn ends.
        body = s.getBody();
        s.isCorrect();
    }
    ASSERT_TRUE(s.canNext()) << "third counted tap ends the turn";
    EXPECT_TRUE(logged("statement 4 On Leave"));
    EXPECT_FALSE(s.getWindow()->isVisible());
    EXPECT_EQ(body->getParent(), nullptr) << "the current body leaves with the turn";
    // Three bodies were created in this turn. The current one is removed at once, which leaves the
    // two before it.
    EXPECT_EQ(s.getWindow()->getChildrenCount(), 2u) << "older bodies finish fading on their own";

    GameData::restTime = 0.f;
    const float clock = s.getElapsedTime();
    // Long enough for the magnifier to fade out completely, while the clock must not move.
    tick(s, 40);
    EXPECT_FLOAT_EQ(s.getElapsedTime(), clock) << "the clock stops once left";
    EXPECT_EQ(s.getMagnifier()->getOpacity(), 0) << "faded out";

    // The turn has already ended by itself, so even the first of these calls meets a statement
    // that has left.
    for (int call = 0; call < 2; ++call) {
        s.leavePlay();
        EXPECT_FALSE(s.getMagnifier()->isVisible());
        for (bool top : {true, false}) {
            EXPECT_FALSE(s.getQuestionLabel(top)->isVisible());
            EXPECT_FALSE(s.getNameLabel(top)->isVisible());
        }
    }
    s.onLeave();  // a finished statement may leave again

    // The next turn starts afresh and names a new character at its first frame.
    s.enterPlay();
    EXPECT_EQ(s.counted(), 0);
    EXPECT_FLOAT_EQ(s.getElapsedTime(), 0.f);
    // Covers both the first question and the whole fade-in of the magnifier.
    tick(s, 31);
    EXPECT_EQ(s.getMagnifier()->getOpacity(), 255) << "faded in again";
    EXPECT_TRUE(s.getWindow()->isVisible());
    // The last tap had cleared the name, so any other value means that a new one was drawn.
    EXPECT_NE(s.getTargetCharacter(), -1);
    EXPECT_TRUE(s.getNameLabel(true)->isVisible());
}

} // namespace
} // namespace zxtest
