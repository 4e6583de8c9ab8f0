// The mission selection's handicap page: off until chosen, each player's setting kept in the user defaults,
// and the game's suggestion for the two who played last taken with one tap.
#include "MenuFixture.h"

#include "common/Handicap.h"
#include "common/HandicapAdvice.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/HandicapPanel.h"
#include "menus/SettingsMenu.h"

using namespace engine;

namespace zxtest {
namespace {

class HandicapOptionTest : public MenuFixture {
protected:
    SettingsMenu* enter()
    {
        open(5);
        seconds(1.f);
        return mainLayer<SettingsMenu>();
    }
    HandicapPanel* openPage(SettingsMenu* menu)
    {
        tapNode(menu->getHandicapItem());
        return menu->getHandicapPanel();
    }
};

TEST_F(HandicapOptionTest, OffByDefaultAndEachPressIsKeptForTheNextStart)
{
    SettingsMenu* menu = enter();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getHandicapItem(), nullptr);
    EXPECT_EQ(pictureOf(menu->getHandicapItem()), "button_handicap_off.png");
    HandicapPanel* page = openPage(menu);
    ASSERT_NE(page, nullptr);
    // In place of the missions: their buttons cannot be touched meanwhile.
    EXPECT_FALSE(menu->getMissionMenu()->isVisible());
    EXPECT_EQ(page->valueText(0), "Off");
    EXPECT_EQ(page->valueText(1), "Off");
    EXPECT_FALSE(page->getItem(HandicapPanel::kLessTag)->isEnabled());
    EXPECT_FALSE(UserDefaults::getInstance()->hasKey(Keys::kHandicapTop)) << "not written until chosen";
    EXPECT_NE(page->suggestionText().find("Play 3 battles"), std::string::npos) << page->suggestionText();
    EXPECT_FALSE(page->getItem(HandicapPanel::kTakeTag)->isVisible());

    // The bottom player: more, more, less.
    MenuItem* more = page->getItem(HandicapPanel::kMoreTag + 1);
    tapNode(more);
    tapNode(more);
    tapNode(page->getItem(HandicapPanel::kLessTag + 1));
    EXPECT_EQ(page->valueText(1), "0.05 s");
    EXPECT_EQ(page->valueText(0), "Off");
    EXPECT_EQ(storedInt(Keys::kHandicapBottom, -1), 50);
    EXPECT_EQ(storedInt(Keys::kHandicapTop, -1), 0);
    // No further than the most there is.
    for (int i = 0; i < 20; ++i) {
        menu->getHandicapPanel()->moreCallback(more);
    }
    EXPECT_EQ(Handicap::load().delayMs[1], Handicap::kMaxMs);
    EXPECT_FALSE(more->isEnabled());

    // The back key leaves the page first, then the scene; the button shows a handicap is on.
    backKey();
    EXPECT_EQ(menu->getHandicapPanel(), nullptr);
    EXPECT_TRUE(menu->getMissionMenu()->isVisible());
    EXPECT_EQ(shownScene(), 5);
    EXPECT_EQ(pictureOf(menu->getHandicapItem()), "button_handicap_on.png");
    menu = enter();
    EXPECT_EQ(openPage(menu)->valueText(1), "0.50 s");
}

TEST_F(HandicapOptionTest, TakesTheSuggestionForTheTwoWhoPlayedLast)
{
    HandicapAdvice::Pair pair;
    pair.character[0] = 4;
    pair.character[1] = 0;
    for (int i = 0; i < HandicapAdvice::kFirstAfter; ++i) {
        // The top player wins 5 to 1 each time.
        HandicapAdvice::Result r;
        r.score[0] = 5;
        r.score[1] = 1;
        HandicapAdvice::recordBattle(pair, r);
    }
    HandicapPanel* page = openPage(enter());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->suggestionText(), "From their last 3 battles the game suggests: top player 0.08 s");
    MenuItem* take = page->getItem(HandicapPanel::kTakeTag);
    ASSERT_TRUE(take->isVisible());
    tapNode(take);
    EXPECT_EQ(page->valueText(0), "0.08 s");
    EXPECT_EQ(storedInt(Keys::kHandicapTop, -1), 80);
    EXPECT_FALSE(take->isVisible());
    EXPECT_NE(page->suggestionText().find("(in use)"), std::string::npos);
}

} // namespace
} // namespace zxtest
