/*
 * Plays the entrance and the paging of the picture-and-text browser in scene 10, by frames and by
 * taps. The entrance takes one second and then rolls in entry 1; after that the left arrow moves
 * towards entry 9 and the right arrow back towards 1. Both arrows are closed while an entry rolls,
 * so a test has to let the roll finish before it taps again. Texts and pictures are compared with
 * the strings in StaticData, so the tests hold no copy of them.
 */
#include "MenuFixture.h"

#include "common/StaticData.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/PediaMenu.h"

using namespace engine;

namespace zxtest {
namespace {

class PediaMenuTest : public MenuFixture {
protected:
    // Returns right after the scene opens, with the entrance still to play. Tests that tap wait
    // 1.6 seconds first: 1 second of entrance, half a second of roll and a small margin.
    PediaMenu* enter()
    {
        open(10);
        PediaMenu* pedia = mainLayer<PediaMenu>();
        EXPECT_NE(pedia, nullptr);
        return pedia;
    }
    // Looks the arrow up afresh on each call. The result is null if the node is missing or is not
    // a menu item.
    MenuItem* arrow(int tag) const { return dynamic_cast<MenuItem*>(find({8, PediaMenu::kMenuTag, tag})); }
    MenuItem* left() const { return arrow(PediaMenu::kLeftArrowTag); }
    MenuItem* right() const { return arrow(PediaMenu::kRightArrowTag); }
    Vec2 centre() const { return Vec2(w() / 2, h() / 2); }
    // The description on show.
    std::string description() const
    {
        Node* text = find({8, PediaMenu::kTextTag});
        for (Node* child : text ? text->getChildren() : std::vector<Node*>()) {
            if (auto* label = dynamic_cast<Label*>(child)) {
                return label->getString();
            }
        }
        return "<none>";
    }
    static std::string staticText(const char* format, int entry)
    {
        char key[32];
        // The format holds one %d for the entry number: "char_%d_desc" with 9 becomes
        // "char_9_desc".
        std::snprintf(key, sizeof key, format, entry);
        return StaticData::sharedStaticData()->stringFromKey(key);
    }
};

TEST_F(PediaMenuTest, EntranceShowsTheFirstEntryWithOnlyTheWayForwardOpen)
{
    PediaMenu* pedia = enter();
    EXPECT_EQ(pedia->getCurrentEntry(), 1);
    EXPECT_EQ(find({8, PediaMenu::kTitleTag})->getPosition(), Vec2(w() / 2, 2248));
    EXPECT_FLOAT_EQ(find({8, PediaMenu::kPanelTag})->getScaleY(), 0.f);
    EXPECT_FALSE(find({8, PediaMenu::kMenuTag})->isVisible());
    EXPECT_FALSE(find({8, PediaMenu::kLightTag})->isVisible());
    EXPECT_FALSE(left()->isEnabled());
    EXPECT_FALSE(right()->isEnabled());
    EXPECT_EQ(find({8, PediaMenu::kTextTag}), nullptr);

    // 59 frames at 60 a second stop one frame short of the landing, so a bar that arrives early
    // fails here and a late one fails after the next frame.
    frames(59);
    EXPECT_FALSE(find({8, PediaMenu::kMenuTag})->isVisible());
    EXPECT_NE(find({8, PediaMenu::kWhiteBarTag})->getPosition(), Vec2(w() / 2, 1770));
    EXPECT_FLOAT_EQ(find({8, PediaMenu::kPanelTag})->getScaleY(), 1.f);
    frames(1);  // 1 s: the title lands, the menu shows and the first entry rolls in
    EXPECT_EQ(find({8, PediaMenu::kWhiteBarTag})->getPosition(), Vec2(w() / 2, 1770));
    EXPECT_EQ(find({8, PediaMenu::kTitleTag})->getPosition(), Vec2(w() / 2, 1770));
    EXPECT_TRUE(find({8, PediaMenu::kMenuTag})->isVisible());
    ASSERT_NE(find({8, PediaMenu::kTextTag}), nullptr);
    EXPECT_EQ(description(), staticText("char_%d_desc", 1));
    EXPECT_FALSE(left()->isEnabled()) << "arrows wait for the roll";

    // The roll ends within this half second; the text then rests in the centre and the picture 200
    // units to its right.
    seconds(0.5f);
    EXPECT_EQ(find({8, PediaMenu::kTextTag})->getPosition(), centre());
    Node* picture = find({8, PediaMenu::kPictureTag});
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), Vec2(w() / 2 + 200, h() / 2));
    EXPECT_EQ(pictureOf(picture), staticText("char_%d_image", 1));
    EXPECT_FLOAT_EQ(picture->getScaleX(), 2.f);
    EXPECT_TRUE(left()->isEnabled());
    EXPECT_FALSE(right()->isEnabled());
}

TEST_F(PediaMenuTest, LeftArrowWalksToTheLastEntryAndRightArrowBack)
{
    enter();
    seconds(1.6f);
    // Entry 1 is already on show, so eight taps on the left arrow lead from 2 to 9.
    for (int entry = 2; entry <= 9; ++entry) {
        SCOPED_TRACE(entry);
        tapNode(left());
        EXPECT_EQ(mainLayer<PediaMenu>()->getCurrentEntry(), entry);
        seconds(1.1f);  // out and in again
        EXPECT_EQ(description(), staticText("char_%d_desc", entry));
        EXPECT_EQ(pictureOf(find({8, PediaMenu::kPictureTag})), staticText("char_%d_image", entry));
        // The way forward closes at entry 9, while the way back is open from entry 2 on.
        EXPECT_EQ(left()->isEnabled(), entry < 9);
        EXPECT_TRUE(right()->isEnabled());
    }
    int texts = 0;
    for (Node* child : mainLayer<PediaMenu>()->getChildren()) {
        // The comparison adds 0 or 1. One text and one picture make 2; an old entry left in the
        // layer would raise the sum.
        texts += child->getTag() == PediaMenu::kTextTag || child->getTag() == PediaMenu::kPictureTag;
    }
    EXPECT_EQ(texts, 2) << "rolled-out entries are removed";

    tapNode(left());  // disabled at the last entry
    EXPECT_EQ(mainLayer<PediaMenu>()->getCurrentEntry(), 9);
    tapNode(right());
    EXPECT_EQ(mainLayer<PediaMenu>()->getCurrentEntry(), 8);
}

TEST_F(PediaMenuTest, ArrowsAreClosedDuringARollSoASecondPressCannotSkip)
{
    enter();
    seconds(1.6f);
    tapNode(left());
    EXPECT_FALSE(left()->isEnabled());
    EXPECT_FALSE(right()->isEnabled());
    // 0.3 seconds is still inside the roll, so this tap must leave the entry at 2.
    seconds(0.3f);
    tapNode(left());
    EXPECT_EQ(mainLayer<PediaMenu>()->getCurrentEntry(), 2);
    seconds(1.f);
    EXPECT_EQ(description(), staticText("char_%d_desc", 2));
    EXPECT_TRUE(left()->isEnabled());
    EXPECT_TRUE(right()->isEnabled());
}

TEST_F(PediaMenuTest, OnlyTheCloseButtonLeaves)
{
    enter();
    seconds(1.6f);
    // The back key has no effect in this scene, so scene 10 is still shown two frames later.
    backKey();
    frames(2);
    EXPECT_EQ(shownScene(), 10);
    clearSounds();
    Node* close = nullptr;
    for (Node* child : find({8, PediaMenu::kMenuTag})->getChildren()) {
        // The close button is recognised by its place in the menu, 450 units right of centre and
        // 120 up, so moving it means changing this test.
        if (child->getPosition() == Vec2(w() / 2 + 450, 120)) {
            close = child;
        }
    }
    tapNode(close);
    frames(1);
    EXPECT_EQ(shownScene(), 3);
    EXPECT_EQ(effects(), std::vector<std::string>{"shoot.mp3"});
}

} // namespace
} // namespace zxtest
