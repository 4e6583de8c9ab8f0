/*
 * Drives the character carousel with taps, direct calls and simulated time, then checks its cards,
 * sounds, menu and key hints. Cases about the carousel itself put one on a bare scene; the
 * practice case starts a whole battle, where the computer's choice needs no tap. Two numbers run
 * through the checks: the position in the list of unlocked characters and the 0-based character
 * number, which part as soon as a locked character is skipped. Turns and confirmations are
 * animated, so a case lets time pass before it reads where they end.
 */
#include "support/BattleFixture.h"

#include "battle/CharacterSelection.h"
#include "battle/MainGame.h"
#include "common/GameData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"

#include <algorithm>

using namespace engine;

namespace zxtest {
namespace {

class CharacterSelectionTest : public BattleFixture {
protected:
    // Puts a new carousel on a scene of its own. One frame runs before start(), so the carousel is
    // already on the running scene when it begins. Locks a case wants changed are set before this
    // call.
    CharacterSelection* show(bool top)
    {
        Scene* scene = Scene::create();
        // The two templates give unrelated pointer types, so one branch is cast to the shared base
        // for the conditional to have a type.
        CharacterSelection* carousel = top ? static_cast<CharacterSelection*>(DrawLayer2Top<CharacterSelection>::create())
                                           : DrawLayer2Bottom<CharacterSelection>::create();
        scene->addChild(carousel);
        Director::getInstance()->runWithScene(scene);
        frames(1);
        carousel->start();
        return carousel;
    }
    int countEffect(const std::string& file) const
    {
        // Kept in a variable so that begin and end belong to the same container.
        auto played = effects();
        return static_cast<int>(std::count(played.begin(), played.end(), file));
    }
    // Holds for the bottom carousel only; the top one is turned and has its arrows elsewhere.
    Vec2 leftArrow() const { return Vec2(w() / 2 - 500.f, 250.f); }
};

TEST_F(CharacterSelectionTest, SixFreeCharactersGoRoundWithTheLeftArrow)
{
    CharacterSelection* carousel = show(false);
    ASSERT_EQ(carousel->getUnlockedCount(), 6);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        // Read before the tap, so the first entry is the starting position 0 and the sixth tap
        // wraps from 5 back to 0.
        seen.push_back(carousel->getSelectedcurrId());
        tap(leftArrow());
        seconds(0.35f);
        EXPECT_FALSE(carousel->isBusy());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(carousel->getSelectedcurrId(), 0);
    EXPECT_EQ(countEffect("shoot.mp3"), 6);
    // The list holds the 0-based numbers of characters 1, 2, 4, 5, 14, 15.
    std::vector<int> list;
    for (int i = 0; i < 6; ++i) {
        list.push_back(carousel->getUnlocked(i));
    }
    EXPECT_EQ(list, (std::vector<int>{0, 1, 3, 4, 13, 14}));
}

TEST_F(CharacterSelectionTest, CardsShowTheMiddleBrightAndTheNeighboursDimmed)
{
    CharacterSelection* carousel = show(false);
    // cardAt counts along the list, not from the middle: after one step card 1 is the bright one,
    // while this card has moved to the left place.
    Node* middle = carousel->cardAt(0);
    Node* left = carousel->cardAt(-1);
    Node* right = carousel->cardAt(1);
    EXPECT_EQ(middle->getOpacity(), 255);
    EXPECT_EQ(middle->getLocalZOrder(), 61);
    // Positions are cut to whole units, so the expected value is cut the same way; with an odd
    // width the plain half would not match.
    EXPECT_FLOAT_EQ(middle->getPositionX(), static_cast<float>(static_cast<int>(w() / 2)));
    EXPECT_EQ(left->getOpacity(), 128);
    EXPECT_FLOAT_EQ(left->getRotationY(), 50.f);
    EXPECT_EQ(left->getColor(), Color3B(0, 0, 0));
    EXPECT_FLOAT_EQ(right->getRotationY(), -50.f);
    EXPECT_EQ(carousel->cardAt(2)->getOpacity(), 0) << "the others stay invisible";

    carousel->goNext(true);
    seconds(0.35f);
    EXPECT_EQ(carousel->cardAt(1)->getOpacity(), 255);
    EXPECT_FLOAT_EQ(middle->getRotationY(), 50.f);
    EXPECT_FLOAT_EQ(middle->getPositionX(), static_cast<float>(static_cast<int>(w() / 2 - 400.f)));
}

TEST_F(CharacterSelectionTest, ArrowsAreIgnoredWhileTheCarouselTurns)
{
    CharacterSelection* carousel = show(false);
    tap(leftArrow());
    EXPECT_TRUE(carousel->isBusy());
    tap(leftArrow());
    // Input during a turn is dropped, not queued. Had the second tap and this step back both
    // counted, the position would still be 0 + 1 + 1 - 1 = 1, so the single sound is needed to
    // prove the tap was ignored.
    carousel->goNext(false);
    seconds(0.35f);
    EXPECT_EQ(carousel->getSelectedcurrId(), 1);
    EXPECT_EQ(countEffect("shoot.mp3"), 1);
}

TEST_F(CharacterSelectionTest, ChosenNumberAndListPositionDiffer)
{
    // charLock is indexed by the 1-based character number. With 3 unlocked the list is 0, 1, 2, 3,
    // 4, 13, 14, so position 3 holds number 3.
    GameData::charLock[3] = 1;  // character 3 sits between 2 and 4
    CharacterSelection* carousel = show(false);
    ASSERT_EQ(carousel->getUnlockedCount(), 7);
    carousel->goNext(true);
    seconds(0.35f);
    carousel->goNext(true);
    seconds(0.35f);
    carousel->goNext(true);
    seconds(0.35f);
    EXPECT_EQ(carousel->getSelectedcurrId(), 3);
    EXPECT_EQ(carousel->getSelectedId(), 3);  // character 4
    // Locked again before the second carousel is made: its list is 0, 1, 3, 4, 13, 14, and the
    // same position 3 now holds number 4.
    GameData::charLock[3] = 0;
    CharacterSelection* fewer = show(false);
    fewer->getReadyNow(3);
    EXPECT_EQ(fewer->getSelectedcurrId(), 3);
    EXPECT_EQ(fewer->getSelectedId(), 4);  // character 5: the list skips character 3
}

TEST_F(CharacterSelectionTest, ConfirmMovesTheCardWhereTheAreaDrawsIt)
{
    CharacterSelection* carousel = show(false);
    Node* card = carousel->cardAt(0);
    tap(Vec2(w() / 2, 450.f));
    // The menu goes at once, but the choice counts as done only when the card has finished moving.
    EXPECT_FALSE(carousel->getChildByTag(CharacterSelection::kMenuTag)->isVisible());
    EXPECT_FALSE(carousel->isDone());
    seconds(0.45f);
    EXPECT_TRUE(carousel->isDone());
    // The cut to a whole number comes before the 10 is added: a width of 1152 gives 576 - 400 + 10
    // = 186.
    EXPECT_NEAR(card->getPositionX(), static_cast<int>(w() / 2 - 400.f) + 10.f, 0.01f);
    EXPECT_NEAR(card->getPositionY(), 220.f, 0.01f);
    EXPECT_FLOAT_EQ(card->getScale(), 1.4f);
    EXPECT_FLOAT_EQ(card->getRotation(), 30.f);
    EXPECT_EQ(carousel->cardAt(1)->getOpacity(), 0);
    EXPECT_EQ(countEffect("voice/char1.mp3"), 1);
}

TEST_F(CharacterSelectionTest, OpponentIndexOutsideOurListIsClamped)
{
    CharacterSelection* carousel = show(true);
    struct Case {
        int index;
        int expected;
    };
    // Six characters leave positions 0 to 5: 4 stays, 10 and 6 become 5, and -2 becomes 0. One
    // carousel serves all four cases because an index by itself does not confirm.
    for (const Case c : {Case{4, 4}, Case{10, 5}, Case{6, 5}, Case{-2, 0}}) {
        carousel->getReadyNow(c.index);
        EXPECT_EQ(carousel->getSelectedcurrId(), c.expected) << c.index;
    }
    EXPECT_TRUE(logged("CharacterSelection: opponent index 10 outside 6 characters, using 5"));
    EXPECT_FALSE(carousel->isDone()) << "the index alone draws and confirms nothing";
}

TEST_F(CharacterSelectionTest, PracticeComputerConfirmsTheFirstCharacterAtOnce)
{
    MainGame* battle = startBattle(/*practice=*/true);
    CharacterSelection* top = battle->getTopSelection();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isTopCarousel());
    auto* menu = dynamic_cast<Menu*>(top->getChildByTag(CharacterSelection::kMenuTag));
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(menu->getChildByTag(CharacterSelection::kLeftArrowTag)->isVisible());
    EXPECT_FALSE(menu->getChildByTag(CharacterSelection::kRightArrowTag)->isVisible());
    // Long enough for a confirmation to finish, with no tap made: the top carousel is done while
    // the bottom one still waits.
    seconds(0.45f);
    EXPECT_TRUE(top->isDone());
    EXPECT_EQ(top->getSelectedId(), 0);
    EXPECT_FALSE(battle->getBottomSelection()->isDone());

    // In a local battle the top player chooses for himself.
    MainGame* local = startBattle(false);
    // The same wait as in practice, so only the kind of battle can explain why the top carousel is
    // not done.
    seconds(0.45f);
    EXPECT_FALSE(local->getTopSelection()->isDone());
    EXPECT_TRUE(dynamic_cast<Menu*>(local->getTopSelection()->getChildByTag(CharacterSelection::kMenuTag))->isEnabled());
}

TEST_F(CharacterSelectionTest, KeyHintsStandUprightBesideTheArrowsOnTheSidesTheyName)
{
    for (bool top : {false, true}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        CharacterSelection* carousel = show(top);
        carousel->showKeyHints("Q", "W", "A: choose");
        // The second call must neither add labels nor change their texts, hence three children and
        // the first call's strings below.
        carousel->showKeyHints("X", "Y", "Z");  // once only
        Node* hints = carousel->getChildByTag(CharacterSelection::kKeyHintsTag);
        ASSERT_NE(hints, nullptr);
        ASSERT_EQ(hints->getChildrenCount(), 3u);
        Node* menu = carousel->getChildByTag(CharacterSelection::kMenuTag);
        // Takes the node's own origin, not its anchor point, into the world; the bounds below
        // therefore allow an arrow's width.
        auto worldX = [](Node* n) { return n->convertToWorldSpace(Vec2(0, 0)).x; };
        Node* leftmost = menu->getChildByTag(CharacterSelection::kLeftArrowTag);
        Node* rightmost = menu->getChildByTag(CharacterSelection::kRightArrowTag);
        if (top) {
            // From here on the two names mean sides of the screen, the order in which the hints
            // are also stored.
            std::swap(leftmost, rightmost);  // turned with the carousel
        }
        const char* expected[3] = {"Q", "W", "A: choose"};
        for (size_t i = 0; i < 3; ++i) {
            auto* label = dynamic_cast<Label*>(hints->getChildren()[i]);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), expected[i]);
            // Upright on the screen: the label's x axis points right and its y axis up in the world.
            const AffineTransform t = label->getNodeToWorldTransform();
            // A half turn left uncorrected would make both of these negative.
            EXPECT_GT(t.a, 0.f);
            EXPECT_GT(t.d, 0.f);
        }
        const float arrowWidth = leftmost->getContentSize().width;
        EXPECT_NEAR(hints->getChildren()[0]->getPosition().x, leftmost->getPosition().x, 1.f);
        EXPECT_LT(worldX(hints->getChildren()[0]), w() / 2 - 300.f + arrowWidth);
        EXPECT_GT(worldX(hints->getChildren()[1]), w() / 2 + 300.f - arrowWidth);
        EXPECT_NEAR(hints->getChildren()[1]->getPosition().x, rightmost->getPosition().x, 1.f);

        // Confirmed, the hints go with the arrows.
        carousel->getReadyNow();
        // Checked without running a frame, so the hints must be hidden at once; they stay children
        // of the carousel and the pointer remains usable.
        EXPECT_FALSE(hints->isVisible());
    }
}

} // namespace
} // namespace zxtest
