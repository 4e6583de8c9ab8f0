/*
 * Checks Statement3, which shows one picture at a time, either a logo or one of six heads, turned
 * by a drawn angle. pictureOf turns the sprite's frame name into a number from 0 to 6, and the
 * tests compare that with the statement's own record of the previous picture and its count of
 * heads. Long seeded runs check the limits on the picture order, and a replay of the same seed
 * checks the exact draws. The statement holds while the logo is shown.
 */
#include "Statements1To3Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement3.h"
#include "common/StaticData.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/base/RefPtr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

using engine::Label;

namespace {

class Statement3Test : public zxtest::Statements1To3Fixture {};

// 0 for the logo, 1 to 6 for a head, -1 for anything else.
int pictureOf(const engine::Sprite* sprite)
{
    if (!sprite) {
        return -1;
    }
    const std::string frame = sprite->getFrameName();
    if (frame == "morvik.png") {
        return 0;
    }
    int head = 0;
    char rest = 0;
    // Asking for two conversions checks the ending too: "head_03b.png" gives 3 and then 'g', while
    // "head_03.png" stops after the number and returns 1. Without the last %c, a mismatch after
    // the number would go unnoticed.
    if (std::sscanf(frame.c_str(), "head_%02db.pn%c", &head, &rest) == 2 && head >= 1 && head <= 6) {
        return head;
    }
    return -1;
}

TEST_F(Statement3Test, ShowsTheRuleToBothPlayersAndOnePictureInTheMiddle)
{
    auto& s = make<Statement3>();
    // The labels exist, hidden, as soon as the statement is made; enterPlay only has to show them.
    for (bool top : {true, false}) {
        Label* rule = s.getQuestionLabel(top);
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->getParent(), layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag));
        EXPECT_EQ(rule->getString(), StaticData::sharedStaticData()->stringFromKey("statement_3_1"));
        EXPECT_FALSE(rule->isVisible());
    }
    s.enterPlay();
    EXPECT_TRUE(s.getQuestionLabel(true)->isVisible());
    EXPECT_TRUE(s.getQuestionLabel(false)->isVisible());
    EXPECT_EQ(s.getPicture(), nullptr) << "the first picture comes with the first frame";
    tick(s);
    // Held here so the check below can see it was taken off its layer.
    engine::RefPtr<engine::Sprite> picture = s.getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getParent(), layer(StatementBase::kLowerTopTag));
    EXPECT_FLOAT_EQ(picture->getPosition().x, w() / 2);
    EXPECT_FLOAT_EQ(picture->getPosition().y, h() / 2);
    EXPECT_NE(pictureOf(picture.get()), -1) << picture->getFrameName();

    ASSERT_TRUE(untilNewQuestion(s, 70));
    EXPECT_EQ(picture->getParent(), nullptr) << "one picture at a time";
    s.leavePlay();
    EXPECT_EQ(s.getPicture(), nullptr);
    EXPECT_FALSE(s.getQuestionLabel(true)->isVisible());
    EXPECT_FALSE(s.getQuestionLabel(false)->isVisible());
}

TEST_F(Statement3Test, LogoForcedAfterFourHeadsAndOnlyUprightOrUpsideDown)
{
    auto& s = make<Statement3>();
    s.enterPlay();
    srand48(424242);
    std::set<int> logoAngles, headAngles;
    int forced = 0, byChance = 0;
    for (int i = 0; i < 3000; ++i) {
        // goNextQuestion updates both values, so they are saved first to judge the step it takes.
        const int previous = s.getPreviousPicture();
        const int heads = s.getHeadsInARow();
        s.goNextQuestion();
        const int picture = pictureOf(s.getPicture());
        ASSERT_NE(picture, -1);
        EXPECT_EQ(s.getPreviousPicture(), picture);
        EXPECT_EQ(s.isHolding(), picture == 0);
        const float angle = s.getPicture()->getRotation();
        // Heads are counted since the last forced logo, not strictly in a row: head, head, logo by
        // chance, head, head makes 4, and the next picture must be the logo.
        if (heads > 3) {
            EXPECT_EQ(picture, 0) << "four heads since the last forced logo";
            EXPECT_EQ(s.getHeadsInARow(), 0);
            ++forced;
        } else {
            // The picture moves on by 0 to 5 places out of 7, so one step back cannot happen.
            // After the logo, 0, head 6 is ruled out, since (0 + 6) % 7 = 6.
            EXPECT_NE(picture, (previous + 6) % 7) << "never one step back";
            if (picture == 0) {
                EXPECT_EQ(s.getHeadsInARow(), heads) << "a logo by chance does not clear the count";
                ++byChance;
            } else {
                EXPECT_EQ(s.getHeadsInARow(), heads + 1);
            }
        }
        if (picture == 0) {
            EXPECT_TRUE(angle == 0.f || angle == 180.f) << angle;
            logoAngles.insert(static_cast<int>(angle));
        } else {
            // An exact comparison works because multiples of 45 up to 315 have no rounding error
            // in a float.
            EXPECT_EQ(std::fmod(angle, 45.f), 0.f) << angle;
            EXPECT_TRUE(angle >= 0.f && angle <= 315.f) << angle;
            headAngles.insert(static_cast<int>(angle));
        }
    }
    EXPECT_GT(forced, 0);
    EXPECT_GT(byChance, 0);
    EXPECT_EQ(logoAngles, (std::set<int>{0, 180}));
    // Eight angles are 0 to 315 in steps of 45, so the long run must have met each of them.
    EXPECT_EQ(headAngles.size(), 8u);
}

TEST_F(Statement3Test, DrawsThePictureThenTheAngle)
{
    auto& s = make<Statement3>();
    s.enterPlay();
    for (long seed = 1; seed <= 40; ++seed) {
        const int previous = s.getPreviousPicture();
        // The count has to be read before the question, because a forced logo clears it.
        const bool forced = s.getHeadsInARow() > 3;
        srand48(seed);
        const long b = lrand48();
        const long c = lrand48() % 8;
        const long after = lrand48();
        srand48(seed);
        s.goNextQuestion();
        // With head 5 before and b % 6 equal to 4, the result is 9 % 7 = 2, head 2; from head 3
        // the same draw gives 7 % 7 = 0, the logo. A forced logo ignores b but still uses up the
        // draw.
        const int expected = forced ? 0 : static_cast<int>((previous + b % 6) % 7);
        ASSERT_EQ(pictureOf(s.getPicture()), expected) << "seed " << seed;
        // The same draw from 0 to 7 serves both kinds of picture. For a logo, 5, 6 and 7 turn it
        // upside down and 0 to 4 leave it upright; for a head, 7 means 7 * 45 = 315 degrees.
        const float angle = expected == 0 ? (c > 4 ? 180.f : 0.f) : static_cast<float>(c * 45);
        EXPECT_EQ(s.getPicture()->getRotation(), angle) << "seed " << seed;
        EXPECT_EQ(lrand48(), after) << "two draws per question";
    }
}

} // namespace
