/*
 * Checks Statement5, where heads cross behind a wall and the player taps when the head matches the
 * name shown. The name lasts until a tap, while each question brings a new head, so the tests
 * follow these two lifetimes separately. Random choices are compared with draws taken from the
 * same seed. Sprites and labels that the statement will drop are held in a RefPtr, so their parent
 * can still be read afterwards.
 */
#include "Statements4To6Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement5.h"
#include "common/GameData.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>

using namespace engine;

namespace zxtest {
namespace {

std::string headFrame(int character)
{
    char frame[32];
    std::snprintf(frame, sizeof frame, "head_%02db.png", character);
    return frame;
}

class WallStatementTest : public Statements4To6Fixture {};

TEST_F(WallStatementTest, WallFadesInAboveTheHeads)
{
    auto& s = make<Statement5>();
    Sprite* wall = s.getWall();
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(wall->getLocalZOrder(), 10);
    EXPECT_EQ(wall->getPosition(), Vec2(w() / 2, h() / 2));
    EXPECT_FALSE(wall->isVisible());
    EXPECT_EQ(s.getStartPos(), Vec2(w() / 2 - 750, h() / 2));
    EXPECT_EQ(s.getEndPos(), Vec2(w() / 2 + 750, h() / 2));
    EXPECT_FALSE(s.showTimeBar());
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 2.f);

    s.enterPlay();
    EXPECT_TRUE(wall->isVisible());
    EXPECT_EQ(wall->getOpacity(), 0);
    // 31 ticks are just over half a second, by which time the fade has stopped at 235, a little
    // short of the full 255.
    tick(s, 31);
    EXPECT_EQ(wall->getOpacity(), 235);
    ASSERT_NE(s.getHead(), nullptr);
    EXPECT_LT(s.getHead()->getLocalZOrder(), wall->getLocalZOrder());
}

TEST_F(WallStatementTest, DrawsTheNameThenTheHeadAndItsAngle)
{
    auto& s = make<Statement5>();
    s.enterPlay();
    // Several seeds so both the named head and the random one are seen.
    bool sawNamed = false;
    bool sawOther = false;
    for (long seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Four draws cover the longest path: name, choice of branch, random head and angle. The
        // named head needs no draw of its own, so its angle comes from the third value.
        const std::vector<long> r = draws(seed, 4);
        // The name is drawn again only after a tap.
        s.isCorrect();
        s.goNextQuestion();
        // With draws 8, 3, 14, 10 the target is 8 % 6 + 1 = 3. As 3 is odd the head is drawn too,
        // 14 % 6 + 1 = 3, and the angle is (10 % 7) * 45 = 135 degrees. The rule holds here
        // although the head came from the random branch, so the check compares heads, not
        // branches.
        const int target = static_cast<int>(r[0] % 6) + 1;
        const bool other = r[1] % 2 == 1;
        const int head = other ? static_cast<int>(r[2] % 6) + 1 : target;
        const long angle = other ? r[3] : r[2];
        EXPECT_EQ(s.getTargetCharacter(), target);
        ASSERT_NE(s.getHead(), nullptr);
        EXPECT_EQ(s.getHead()->getFrameName(), headFrame(head));
        EXPECT_FLOAT_EQ(s.getHead()->getRotation(), static_cast<float>((angle % 7) * 45));
        EXPECT_EQ(s.isHolding(), head == target);
        (other ? sawOther : sawNamed) = true;
    }
    EXPECT_TRUE(sawNamed);
    EXPECT_TRUE(sawOther);
}

TEST_F(WallStatementTest, NameStaysUntilATapAndLabelsAreShownTwice)
{
    auto& s = make<Statement5>();
    s.enterPlay();
    tick(s);
    const int target = s.getTargetCharacter();
    const std::string named = name(target);
    ASSERT_FALSE(named.empty());
    for (bool top : {true, false}) {
        Label* question = s.getQuestionLabel(top);
        Label* nameLabel = s.getNameLabel(top);
        ASSERT_NE(question, nullptr);
        ASSERT_NE(nameLabel, nullptr);
        DrawLayer* upper = layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag);
        EXPECT_EQ(question->getParent(), upper);
        EXPECT_EQ(nameLabel->getParent(), upper);
        EXPECT_EQ(question->getString(), "Hit when it is " + named);
        EXPECT_EQ(nameLabel->getString(), named + "?");
        EXPECT_EQ(nameLabel->getTextColor(), Color4B(255, 204, 0, 255));
        EXPECT_EQ(nameLabel->getPosition(), Vec2(w() * (top ? 0.25f : 0.75f), 800));
    }

    // Holding a reference keeps the label's address from being reused, so equal pointers really
    // mean the same label, and its parent can be read after removal.
    RefPtr<Label> firstQuestion = s.getQuestionLabel(true);
    int holding = 0;
    for (int q = 0; q < 60; ++q) {
        ASSERT_TRUE(untilNewQuestion(s));
        EXPECT_EQ(s.getTargetCharacter(), target);
        EXPECT_EQ(s.getQuestionLabel(true), firstQuestion.get()) << "labels stay with the name";
        holding += s.isHolding() ? 1 : 0;
    }
    // Half the heads are the named one, plus one in twelve by chance.
    EXPECT_GT(holding, 20);
    EXPECT_LT(holding, 50);

    // The result is not checked, because a right and a wrong tap alike must ask for a new name.
    s.isCorrect();
    EXPECT_TRUE(s.isNewTargetPending());
    // A right tap starts a rest that freezes the statement, so it is cleared to let the next
    // question come at once.
    GameData::restTime = 0.f;
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_FALSE(s.isNewTargetPending());
    EXPECT_EQ(firstQuestion->getParent(), nullptr) << "the old labels are removed";
    ASSERT_NE(s.getQuestionLabel(true), nullptr);
    EXPECT_EQ(s.getQuestionLabel(true)->getString(), "Hit when it is " + name(s.getTargetCharacter()));
    EXPECT_EQ(layer(StatementBase::kUpperTopTag)->getChildrenCount(), 2u) << "one question and one name label";
}

TEST_F(WallStatementTest, EachHeadCrossesFromStartToEndInTwoSeconds)
{
    auto& s = make<Statement5>();
    s.enterPlay();
    s.tick(kFrame);
    RefPtr<Sprite> head = s.getHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_EQ(head->getPosition(), s.getStartPos());
    frames(1);
    tick(s, 59);
    // The path is 1500 units in 2 s, or 12.5 per frame, so a tolerance of 30 allows a little over
    // two frames.
    EXPECT_NEAR(head->getPositionX(), w() / 2, 30.f) << "halfway after one second";
    EXPECT_FLOAT_EQ(head->getPositionY(), h() / 2);
    tick(s, 60);
    EXPECT_EQ(head->getPosition(), s.getEndPos());

    tick(s, 2);  // the question is over: a new head at the start, the old one gone
    EXPECT_EQ(head->getParent(), nullptr);
    ASSERT_NE(s.getHead(), nullptr);
    EXPECT_NE(s.getHead(), head.get());
    EXPECT_LT(s.getHead()->getPositionX(), s.getStartPos().x + 30.f);
}

TEST_F(WallStatementTest, ComputerPlayerWaitsOnePointTwoSeconds)
{
    auto& s = make<Statement5>();
    s.enterPlay();
    tick(s);
    // The helper tries question ages of 1.15 s and 1.25 s, on either side of the delay. At a
    // chance of 0.05 it expects about 2000 taps in 40000 calls, give or take 400.
    expectComputerPlayer(s, 1.2f, 0.05);
}

TEST_F(WallStatementTest, LeavingRemovesTheHeadAndLabelsAndCanBeRepeated)
{
    auto& s = make<Statement5>();
    s.enterPlay();
    tick(s, 40);
    RefPtr<Sprite> head = s.getHead();
    ASSERT_TRUE(head);
    // The second round runs with the head and labels already gone, so leaving must cope with
    // having nothing to remove.
    for (int call = 0; call < 2; ++call) {
        s.leavePlay();
        EXPECT_FALSE(s.getWall()->isVisible());
        EXPECT_EQ(head->getParent(), nullptr);
        EXPECT_EQ(s.getHead(), nullptr);
        EXPECT_EQ(s.getQuestionLabel(true), nullptr);
        EXPECT_EQ(layer(StatementBase::kUpperTopTag)->getChildrenCount(), 0u);
        EXPECT_EQ(layer(StatementBase::kUpperBottomTag)->getChildrenCount(), 0u);
    }
}

} // namespace
} // namespace zxtest
