/*
 * Drives Statement11, where creatures rise from four of six holes, sink again and remove
 * themselves, and the statement holds when the named character is among them. Each question draws
 * whether he must appear, then four creature numbers, then four holes, and repeated values are
 * drawn again. A miss count limits how long that first draw can leave him out. The name, and the
 * hint head that goes with it, outlive questions and turns and change only after a right answer.
 * Expected values come from seeded draws taken in the same order.
 */
#include "Statements10To12Fixture.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/Statement11.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <set>

using namespace engine;

namespace zxtest {
namespace {

class PopUpStatementTest : public Statements10To12Fixture {
protected:
    std::string question(int character)
    {
        // Maps a character to the number of its name text: character 2 uses name_7, while 1, 5 and
        // 6 use their own number. The zeros fill places for numbers that are never named, and the
        // index must stay within 0 to 6.
        const int nameKey[7] = {0, 1, 7, 0, 0, 5, 6};
        const std::string format = text("statement_11_1");
        char out[256];
        std::snprintf(out, sizeof out, format.c_str(), text("name_" + std::to_string(nameKey[character])).c_str());
        return out;
    }

    // Creature sprites of this statement still on the two lower layers.
    int creaturesOnLayers(const OpenStatement<Statement11>& s)
    {
        int count = 0;
        for (DrawLayer* layer : {lowerTop(), lowerBottom()}) {
            for (Node* child : layer->getChildren()) {
                auto* sprite = dynamic_cast<Sprite*>(child);
                // The hint head is a sprite on the same layer but is no creature, so it is left
                // out of the count.
                if (sprite && sprite != s.getHint()) {
                    ++count;
                }
            }
        }
        return count;
    }
};

TEST_F(PopUpStatementTest, CreatureNumbersGiveBodiesAliensOrNothing)
{
    struct Case {
        int n;
        const char* frame;
    };
    // Numbers 1 to 6 give bodies and 7 to 11 give aliens counted from 1, so 7 is alien 1 and 11 is
    // alien 5. The values around both ends give no sprite.
    const Case cases[] = {{0, nullptr},         {1, "body_01a.png"},  {6, "body_06a.png"}, {7, "alien_01a.png"},
                          {11, "alien_05a.png"}, {12, nullptr},        {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Sprite* sprite = Statement11::loadChar(c.n);
        if (!c.frame) {
            EXPECT_EQ(sprite, nullptr);
            continue;
        }
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getFrameName(), c.frame);
    }
}

// First question of a seed whose first numbers and holes need no redraw: target, miss draw, four numbers,
// four holes, in that order.
TEST_F(PopUpStatementTest, FirstQuestionNamesTheCharacterThenDrawsCreaturesAndHoles)
{
    const int targets[4] = {1, 2, 5, 6};
    long seed = 1;
    std::vector<long> r;
    // A repeated number or hole would cost extra draws and shift all later ones, so a seed is
    // searched whose values are distinct from the start. Zero is ruled out as well because it
    // means an empty hole, and the checks below expect four creatures.
    for (;; ++seed) {
        r = draws(seed, 10);
        std::set<long> numbers, holes;
        for (int i = 2; i < 6; ++i) {
            numbers.insert(r[i] % 12);
        }
        for (int i = 6; i < 10; ++i) {
            holes.insert(r[i] % 6);
        }
        if (numbers.size() == 4 && numbers.count(0) == 0 && holes.size() == 4) {
            break;
        }
    }
    auto& s = make<Statement11>();
    // Seeded again after the statement is built, so the turn starts exactly at r[0].
    r = draws(seed, 10);
    s.enterPlay();
    // Ticks the statement alone, so the creatures are still at their starting height when their
    // positions are checked.
    s.tick(kFrame);  // the question only, before any action runs

    const int target = targets[r[0] % 4];
    EXPECT_TRUE(logged("new question"));
    EXPECT_EQ(s.getTargetCharacter(), target);
    EXPECT_FALSE(s.isNewTargetPending());
    for (bool top : {true, false}) {
        ASSERT_NE(s.getQuestionLabel(top), nullptr);
        EXPECT_EQ(s.getQuestionLabel(top)->getParent(), upper(top));
        EXPECT_TRUE(s.getQuestionLabel(top)->isVisible());
        EXPECT_EQ(s.getQuestionLabel(top)->getString(), question(target));
    }

    // One draw in five demands the named character. If the four numbers lack him, he takes the
    // first place: with target 5 and numbers 3, 8, 1, 10 the result is 5, 8, 1, 10. If he is
    // already among them, nothing is replaced.
    const bool heldByDraw = r[1] % 5 == 0;
    bool shown = false;
    int expected[4];
    for (int i = 0; i < 4; ++i) {
        expected[i] = int(r[2 + i] % 12);
        shown = shown || expected[i] == target;
    }
    if (heldByDraw && !shown) {
        expected[0] = target;
    }
    EXPECT_EQ(s.isHolding(), heldByDraw || shown);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.getCreatureNumber(i), expected[i]);
        // Holes 0 to 2 belong to the lower top layer and 3 to 5 to the lower bottom one. The
        // remainder by 3 gives the column, so hole 5 is on the bottom layer, 350 right of the
        // middle.
        const int hole = int(r[6 + i] % 6);
        EXPECT_EQ(s.getHole(i), hole);
        Sprite* creature = s.getCreature(i);
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->getParent(), hole < 3 ? lowerTop() : lowerBottom());
        EXPECT_EQ(creature->getLocalZOrder(), 0);
        EXPECT_FLOAT_EQ(creature->getPositionX(), w() / 2 + float((hole % 3) - 1) * 350);
        EXPECT_FLOAT_EQ(creature->getPositionY(), h() / 2 - 700);
    }

    Sprite* hint = s.getHint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getParent(), lowerTop());
    EXPECT_EQ(hint->getFrameName(), frame("head_%02db.png", target));
    EXPECT_EQ(hint->getPosition(), Common::getVisibleCenter());
    EXPECT_EQ(hint->getOpacity(), 128);
    // Blinking switches visibility on and off, so the hint is checked only after the action has
    // ended.
    tick(s, 32);
    EXPECT_TRUE(hint->isVisible()) << "visible after blinking";
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0u);
}

// Over many questions: distinct holes, no creature twice, holding exactly when the named character is
// there, and at most five questions without him by the first draw.
TEST_F(PopUpStatementTest, HoldsExactlyWhenTheNamedCharacterIsAmongDistinctCreatures)
{
    auto& s = make<Statement11>();
    srand48(5);
    s.enterPlay();
    int previousMiss = 0;
    int forced = 0;
    int byChance = 0;
    for (int q = 0; q < 300; ++q) {
        ASSERT_TRUE(untilNewQuestion(s));
        std::set<int> holes, numbers;
        bool shown = false;
        for (int i = 0; i < 4; ++i) {
            holes.insert(s.getHole(i));
            EXPECT_GE(s.getHole(i), 0);
            EXPECT_LT(s.getHole(i), 6);
            const int n = s.getCreatureNumber(i);
            EXPECT_GE(n, 0);
            EXPECT_LT(n, 12);
            // Zero is an empty hole and not a creature, so it has no sprite and is kept out of the
            // check for repeats.
            if (n != 0) {
                EXPECT_TRUE(numbers.insert(n).second) << "creature " << n << " twice";
                ASSERT_NE(s.getCreature(i), nullptr);
            } else {
                EXPECT_EQ(s.getCreature(i), nullptr);
            }
            shown = shown || n == s.getTargetCharacter();
        }
        EXPECT_EQ(holes.size(), 4u);
        EXPECT_EQ(s.isHolding(), shown) << q;
        // This counts questions whose first draw did not demand the character, even if he then
        // turned up among the numbers. It can therefore be above 0 while the statement holds.
        EXPECT_LE(s.getMissCount(), 5);
        // previousMiss is the count after the question before. At 5 the character is demanded
        // whatever the draw says, and the count falls back to 0.
        if (previousMiss == 5) {
            EXPECT_EQ(s.getMissCount(), 0) << "the sixth question is forced";
            EXPECT_TRUE(shown);
            ++forced;
        }
        if (s.getMissCount() > 0 && shown) {
            ++byChance;
        }
        previousMiss = s.getMissCount();
        // The set holds no zeros, so its size is the number of sprites this question created; one
        // left over from the last question would make the count too high.
        EXPECT_EQ(creaturesOnLayers(s), static_cast<int>(numbers.size())) << "last question's creatures gone";
    }
    EXPECT_GT(forced, 0);
    EXPECT_GT(byChance, 0) << "questions also hold by chance";
}

TEST_F(PopUpStatementTest, CreaturesRiseSinkAndRemoveThemselves)
{
    auto& s = make<Statement11>();
    srand48(3);
    s.enterPlay();
    tick(s);
    int i = 0;
    // Any of the four places may be empty, so the first one with a creature is used.
    while (i < 4 && !s.getCreature(i)) {
        ++i;
    }
    ASSERT_LT(i, 4);
    // Keeps the sprite readable after it has removed itself from its layer.
    RefPtr<Sprite> creature = s.getCreature(i);
    // The creature climbs 500 in about a second, is on its way down half a second later, and is
    // back at its starting height and gone after two seconds.
    tick(s, 60);
    EXPECT_NEAR(creature->getPositionY(), h() / 2 - 200, 1.f);
    tick(s, 30);
    EXPECT_LT(creature->getPositionY(), h() / 2 - 200) << "sinking";
    EXPECT_NE(creature->getParent(), nullptr);
    tick(s, 31);
    EXPECT_EQ(creature->getParent(), nullptr);
    EXPECT_NEAR(creature->getPositionY(), h() / 2 - 700, 0.01f);
}

// Only a right answer names a new character; a turn that ended on a wrong tap keeps him for the next.
TEST_F(PopUpStatementTest, NewCharacterOnlyAfterARightAnswer)
{
    auto& s = make<Statement11>();
    s.enterPlay();
    tick(s);
    const int target = s.getTargetCharacter();
    RefPtr<Sprite> hint = s.getHint();

    // The first question has logged its new name already; without clearing, the later check for no
    // new name would find that line.
    clearLog();
    s.setHolds(false);
    EXPECT_EQ(s.isCorrect(), -1);
    EXPECT_TRUE(logged("check correct"));
    EXPECT_FALSE(s.isNewTargetPending());
    EXPECT_EQ(s.isCorrect(), 0);
    // The ignored second tap is logged too, although it returns 0 and changes nothing.
    EXPECT_EQ(countLogged("check correct"), 2);
    EXPECT_FALSE(s.isNewTargetPending());
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_FALSE(logged("new question"));
    EXPECT_EQ(s.getTargetCharacter(), target);
    // The same sprite is kept along with the name and is not built again for each question.
    EXPECT_EQ(s.getHint(), hint.get());

    s.setHolds(true);
    EXPECT_EQ(s.isCorrect(), 1);
    EXPECT_TRUE(s.isNewTargetPending());
    ASSERT_TRUE(untilNewQuestion(s));
    EXPECT_TRUE(logged("new question"));
    // The log line and the new sprite prove the change; the character numbers are not compared.
    EXPECT_NE(s.getHint(), hint.get());
    EXPECT_EQ(hint->getParent(), nullptr) << "the old hint is replaced";

    // Third tap, wrong: the turn ends and the character stays for the next turn.
    const int kept = s.getTargetCharacter();
    s.setHolds(false);
    EXPECT_EQ(s.isCorrect(), -1);
    EXPECT_TRUE(s.canNext());
    s.leavePlay();
    clearLog();
    s.enterPlay();
    // Leaving hid the hint, and entering shows it again before any tick because the kept name
    // still needs it.
    EXPECT_TRUE(s.getHint()->isVisible());
    tick(s);
    EXPECT_FALSE(logged("new question"));
    EXPECT_EQ(s.getTargetCharacter(), kept);
}

TEST_F(PopUpStatementTest, LeavingRemovesCreaturesAndHidesTextsTwiceOver)
{
    auto& s = make<Statement11>();
    // A fixed seed keeps the creatures of the first question the same on each run, so there is
    // something to remove.
    srand48(9);
    s.enterPlay();
    tick(s);
    ASSERT_GT(creaturesOnLayers(s), 0);
    s.leavePlay();
    EXPECT_EQ(creaturesOnLayers(s), 0);
    for (bool top : {true, false}) {
        EXPECT_FALSE(s.getQuestionLabel(top)->isVisible());
    }
    EXPECT_FALSE(s.getHint()->isVisible()) << "no ghost head over the next statements";
    s.leavePlay();
    EXPECT_EQ(creaturesOnLayers(s), 0);
    // Frames go on after the turn is left, and they must run without the removed creatures.
    tick(s, 10);
}

TEST_F(PopUpStatementTest, TimeBarAndComputerPlayer)
{
    auto& s = make<Statement11>();
    EXPECT_FLOAT_EQ(s.getQuestionTime(), 2.f);
    EXPECT_TRUE(s.showTimeBar());
    s.enterPlay();
    tick(s);
    // The share left is (2 - age) / 2, so 0.5 gives 0.75 and 1.9 gives 0.05. An age beyond two
    // seconds gives 0 and not a negative value.
    const struct {
        float age;
        float left;
    } bar[] = {{0.f, 1.f}, {0.5f, 0.75f}, {1.9f, 0.05f}, {2.1f, 0.f}};
    for (const auto& b : bar) {
        s.setQuestionAge(b.age);
        EXPECT_NEAR(s.getCountdownTime(), b.left, 1e-5f) << b.age;
    }
    expectComputerPlayer(s);
}

} // namespace
} // namespace zxtest

namespace zxtest {
namespace {

#ifdef ZX_RESOURCE_DIR
// The sheets these statements attach hold every picture they ask for.
TEST_F(PopUpStatementTest, GeneratedSheetsHoldEveryPicture)
{
    // Empties the cache first, so a picture can be found only if building the statement loads the
    // sheet that holds it.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    make<Statement11>();
    for (int n = 1; n <= 11; ++n) {
        RefPtr<Sprite> sprite = Statement11::loadChar(n);
        EXPECT_NE(sprite, nullptr) << n;
    }
    // All six heads are looked up, although only characters 1, 2, 5 and 6 are ever named.
    for (int c = 1; c <= 6; ++c) {
        EXPECT_NE(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame("head_%02db.png", c)), nullptr) << c;
    }
}
#endif

} // namespace
} // namespace zxtest
