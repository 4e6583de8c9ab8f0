/*
 * Covers the mission selection in scene 5: the timed entrance, the state of each mission, paging,
 * the start rule and saving. The twelve mission states live in GameData::statementLock; building
 * the scene reads them, tapping a mission changes them, and leaving the scene writes them to the
 * user defaults. Starting needs two chosen missions and, the first time in a process, leads
 * through a banner scene whose notifications decide between the store and the battle. The tests
 * set the states first and enter the scene afterwards, because icons are made from the states
 * found at that moment.
 */
#include "MenuFixture.h"

#include "common/GameData.h"
#include "common/Sound.h"
#include "engine/base/Value.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/sprites/DrawNode.h"
#include "engine/system/MessageBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/SettingsMenu.h"
#include "platform/InternalBannerScene.h"

using namespace engine;

namespace zxtest {
namespace {

// State codes used throughout: 0 locked, 1 owned and chosen, 2 owned but not chosen, 3 free today
// and chosen, 4 free today but not chosen.
class SettingsMenuTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Shown messages are kept for the whole process, so they are cleared before and after each
        // test; otherwise the counts would include messages of earlier tests.
        MessageBox::resetForTests();
        // Owned: 1 and 2 chosen, 3 not chosen; 4..12 locked.
        const int states[13] = {0, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int n = 1; n <= 12; ++n) {
            GameData::statementLock[n] = states[n];
        }
    }
    void TearDown() override
    {
        MessageBox::resetForTests();
        MenuFixture::TearDown();
    }
    // Enters and waits until the mission menu shows.
    SettingsMenu* enter()
    {
        // Opening builds the icons from the current states, and the second of waiting brings the
        // mission menu into view, which tapping needs.
        open(5);
        SettingsMenu* menu = mainLayer<SettingsMenu>();
        EXPECT_NE(menu, nullptr);
        seconds(1.f);
        return menu;
    }
    // Gives null for a mission on another page, since the menu holds just the four missions of the
    // current one. The paging test relies on that.
    MenuItem* mission(int n) const
    {
        SettingsMenu* menu = mainLayer<SettingsMenu>();
        return menu ? dynamic_cast<MenuItem*>(menu->getMissionMenu()->getChildByTag(SettingsMenu::kMissionTagBase + n))
                    : nullptr;
    }
    MenuItem* startButton() const
    {
        // The item at the bottom centre.
        SettingsMenu* menu = mainLayer<SettingsMenu>();
        for (Node* child : menu->getMissionMenu()->getChildren()) {
            if (child->getPosition() == Vec2(w() / 2, 120)) {
                return dynamic_cast<MenuItem*>(child);
            }
        }
        return nullptr;
    }
    MenuItem* closeButton() const
    {
        SettingsMenu* menu = mainLayer<SettingsMenu>();
        for (Node* child : menu->getMissionMenu()->getChildren()) {
            if (child->getPosition() == Vec2(w() / 2 + 450, 120)) {
                return dynamic_cast<MenuItem*>(child);
            }
        }
        return nullptr;
    }
    std::vector<int> storedStates()
    {
        std::vector<int> states;
        for (int n = 1; n <= 12; ++n) {
            // -1 is no valid state, so a key that was never written cannot be mistaken for a
            // locked mission.
            states.push_back(storedInt("unlock_statement_" + std::to_string(n), -1));
        }
        return states;
    }
    std::vector<int> currentStates() const
    {
        // Copies slots 1 to 12; the end pointer at 13 is exclusive. The result lines up with the
        // stored states for a direct comparison.
        return std::vector<int>(GameData::statementLock + 1, GameData::statementLock + 13);
    }
};

TEST_F(SettingsMenuTest, EntranceDropsTheTitleUnfoldsThePanelThenShowsTheMissions)
{
    open(5);
    SettingsMenu* menu = mainLayer<SettingsMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->getTitle(), nullptr);
    ASSERT_NE(menu->getWhiteBar(), nullptr);
    ASSERT_NE(menu->getPanel(), nullptr);
    const Vec2 top(w() / 2, 2248);
    const Vec2 rest(w() / 2, 1770);
    EXPECT_EQ(menu->getTitle()->getPosition(), top);
    EXPECT_FALSE(menu->getLight(0)->isVisible());
    EXPECT_FLOAT_EQ(menu->getPanel()->getScaleY(), 0.f);
    EXPECT_FALSE(menu->getMissionMenu()->isVisible());

    // Frames add up at 60 a second: 30 is 0.5 s, 41 about 0.68 s, 44 about 0.73 s, 48 is 0.8 s, 59
    // is one short and 60 is 1 s. Changing one step shifts all the later ones.
    frames(30);  // 0.5 s: the jump starts
    EXPECT_EQ(menu->getTitle()->getPosition(), top);
    EXPECT_TRUE(menu->getLight(5)->isVisible());
    frames(11);  // just before 0.7 s
    EXPECT_FLOAT_EQ(menu->getPanel()->getScaleY(), 0.f);
    // Frame 44 lies inside the unfolding between 0.7 and 0.8 s, so the scale must be strictly
    // between 0 and 1.
    frames(3);
    EXPECT_GT(menu->getPanel()->getScaleY(), 0.f);
    EXPECT_LT(menu->getPanel()->getScaleY(), 1.f);
    frames(4);  // 0.8 s: unfolded
    EXPECT_FLOAT_EQ(menu->getPanel()->getScaleY(), 1.f);
    EXPECT_FLOAT_EQ(menu->getPanel()->getScaleX(), 1.f);
    // One frame before the end the title must not be at rest yet and the missions must still be
    // hidden.
    frames(11);
    EXPECT_NE(menu->getTitle()->getPosition(), rest);
    EXPECT_FALSE(menu->getMissionMenu()->isVisible());
    frames(1);  // 1.0 s
    EXPECT_EQ(menu->getTitle()->getPosition(), rest);
    EXPECT_EQ(menu->getWhiteBar()->getPosition(), rest);
    EXPECT_TRUE(menu->getMissionMenu()->isVisible());
    EXPECT_EQ(menu->getPanel()->getPosition(), Vec2(w() / 2, h() / 2 - 100));
}

TEST_F(SettingsMenuTest, IconsShowEachMissionsStateInATwoByTwoGrid)
{
    struct Case {
        int state;
        bool freeToday;
        bool toggle;
        unsigned shown;  // toggle state: 0 chosen (colour), 1 not chosen (grey)
        int stateAfterBuild;
    };
    // States 3 and 4 keep their value even without a day pass. A locked mission stays 0 and gets
    // no toggle, but with the day pass the build turns 0 into 4 and offers it as a grey toggle.
    const Case cases[] = {
        {1, false, true, 0, 1}, {2, false, true, 1, 2}, {3, false, true, 0, 3}, {4, false, true, 1, 4},
        {0, false, false, 0, 0}, {0, true, true, 1, 4},  // never bought, offered free today
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << (c.freeToday ? " free" : ""));
        GameData::bDayPass = c.freeToday;
        GameData::statementLock[1] = c.state;
        enter();
        // A null result here means the mission is a plain item and not a toggle, which is how a
        // locked one is built.
        auto* toggle = dynamic_cast<MenuItemToggle*>(mission(1));
        ASSERT_NE(mission(1), nullptr);
        EXPECT_EQ(toggle != nullptr, c.toggle);
        if (toggle) {
            EXPECT_EQ(toggle->getSelectedIndex(), c.shown);
            EXPECT_EQ(pictureOf(toggle->getSubItems()[0].get()), "statement1_icon.png");
            EXPECT_EQ(pictureOf(toggle->getSubItems()[1].get()), "statement1_icon_g.png");
        }
        EXPECT_EQ(GameData::statementLock[1], c.stateAfterBuild);
    }
    // The last case leaves the day pass on, so it is switched off before the grid is measured.
    GameData::bDayPass = false;
    enter();
    // Missions fill the grid from left to right and from top to bottom, 300 units either side of
    // the centre.
    const Vec2 grid[4] = {Vec2(w() / 2 - 300, h() / 2 + 270), Vec2(w() / 2 + 300, h() / 2 + 270),
                          Vec2(w() / 2 - 300, h() / 2 - 280), Vec2(w() / 2 + 300, h() / 2 - 280)};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(mission(n)->getPosition(), grid[n - 1]) << n;
    }
}

TEST_F(SettingsMenuTest, TappingOwnedMissionsSwitchesThemOffAndBackOn)
{
    GameData::statementLock[4] = 3;  // free today and chosen, left from a launch on a free day
    enter();
    // These three cover the switches 1 to 2, 2 to 1 and 3 to 4. A second tap must restore the
    // exact starting state, so a free mission never turns into an owned one.
    for (int n : {1, 3, 4}) {
        SCOPED_TRACE(n);
        const int before = GameData::statementLock[n];
        auto* toggle = dynamic_cast<MenuItemToggle*>(mission(n));
        ASSERT_NE(toggle, nullptr);
        clearSounds();
        tapNode(toggle);
        const int flipped = GameData::statementLock[n];
        EXPECT_EQ(flipped, before == 1 ? 2 : before == 2 ? 1 : 4);
        // Sub-item 0 is the coloured icon for a played mission and 1 the grey one; the icon has to
        // follow the state after each tap.
        EXPECT_EQ(toggle->getSelectedIndex(), GameData::isPlayed(flipped) ? 0u : 1u);
        EXPECT_EQ(effects(), std::vector<std::string>{"item.mp3"});
        tapNode(toggle);
        EXPECT_EQ(GameData::statementLock[n], before);
        EXPECT_EQ(toggle->getSelectedIndex(), GameData::isPlayed(before) ? 0u : 1u);
    }
    EXPECT_EQ(shownScene(), 5);
}

TEST_F(SettingsMenuTest, ALockedMissionOpensTheStoreOnOrdinaryDaysAndIsChosenOnFreeOnes)
{
    enter();
    tapNode(mission(4));
    frames(1);
    EXPECT_EQ(shownScene(), 4);
    // A tap on a locked mission leads to the store but does not unlock anything by itself.
    EXPECT_EQ(GameData::statementLock[4], 0);
    EXPECT_EQ(GameData::showMenu, 1);

    // Without a store in the registry the player stays.
    installScenes({2, 9});
    GameData::showMenu = 0;
    enter();
    tapNode(mission(4));
    frames(1);
    EXPECT_EQ(shownScene(), 5);
    EXPECT_EQ(GameData::statementLock[4], 0);

    // A day pass earned since the scene was built: the next build offers the mission, one tap chooses it.
    GameData::bDayPass = true;
    enter();
    // The build alone has turned 0 into 4: offered, but not chosen until the tap makes it 3.
    EXPECT_EQ(GameData::statementLock[4], 4);
    tapNode(mission(4));
    EXPECT_EQ(GameData::statementLock[4], 3);
    EXPECT_EQ(dynamic_cast<MenuItemToggle*>(mission(4))->getSelectedIndex(), 0u);
}

TEST_F(SettingsMenuTest, ArrowsPageThroughThreePagesAndStopAtTheEnds)
{
    SettingsMenu* menu = enter();
    EXPECT_FALSE(menu->getPrevArrow()->isEnabled());
    EXPECT_TRUE(menu->getNextArrow()->isEnabled());
    EXPECT_FLOAT_EQ(menu->getPrevArrow()->getRotation(), 180.f);
    tapNode(menu->getPrevArrow());  // disabled: nothing happens
    EXPECT_EQ(menu->getCurrentPage(), 0);

    Sound::setSound(false);  // the rebuilt sound buttons follow the switch
    for (int page = 1; page <= 2; ++page) {
        clearSounds();
        // Sound is on for the tap so that its effect can be checked, then off again so that the
        // page is left with the switch off.
        Sound::setSound(true);
        tapNode(menu->getNextArrow());
        Sound::setSound(false);
        EXPECT_EQ(menu->getCurrentPage(), page);
        EXPECT_EQ(effects(), std::vector<std::string>{"shoot.mp3"});
        for (int n = 1; n <= 12; ++n) {
            // Missions of other pages are absent, not merely hidden. Page 1 holds 5 to 8 and page
            // 2 holds 9 to 12.
            EXPECT_EQ(mission(n) != nullptr, n > page * 4 && n <= page * 4 + 4) << n;
        }
    }
    EXPECT_TRUE(menu->getPrevArrow()->isEnabled());
    EXPECT_FALSE(menu->getNextArrow()->isEnabled());
    tapNode(menu->getNextArrow());
    EXPECT_EQ(menu->getCurrentPage(), 2);

    Sound::setSound(false);
    // Going back builds the page while the sound is off, so the off button must be the visible
    // one. Tapping the visible button flips the switch and swaps the two.
    tapNode(menu->getPrevArrow());
    EXPECT_EQ(menu->getCurrentPage(), 1);
    EXPECT_FALSE(menu->getSoundOnItem()->isVisible());
    EXPECT_TRUE(menu->getSoundOffItem()->isVisible());
    tapNode(menu->getSoundOffItem());
    EXPECT_TRUE(Sound::isSoundOn());
    EXPECT_TRUE(menu->getSoundOnItem()->isVisible());
    EXPECT_FALSE(menu->getSoundOffItem()->isVisible());
    tapNode(menu->getSoundOnItem());
    EXPECT_FALSE(Sound::isSoundOn());
}

TEST_F(SettingsMenuTest, StartNeedsTwoChosenMissions)
{
    // Missions 2 and 3 are owned but off, so one mission is chosen, one fewer than a start needs.
    GameData::statementLock[2] = 2;  // only mission 1 chosen
    enter();
    tapNode(startButton());
    frames(2);
    EXPECT_EQ(shownScene(), 5);
    ASSERT_EQ(MessageBox::getShownMessages().size(), 1u);
    EXPECT_EQ(MessageBox::getShownMessages()[0].text, "You need to choose at least two missions");
    EXPECT_EQ(MessageBox::getShownMessages()[0].title, "Information!");
    // A refused start must not use up the one banner of the process, so the status is still 0.
    EXPECT_EQ(Common::adStatus, 0);

    tapNode(mission(3));  // owned, now chosen: two in all
    tapNode(startButton());
    seconds(0.5f);
    EXPECT_EQ(shownScene(), 2);
    // Still one message, the one from the refused start; a start that succeeds adds none.
    EXPECT_EQ(MessageBox::getShownMessages().size(), 1u);
}

TEST_F(SettingsMenuTest, OnlyTheFirstStartOfAProcessGoesThroughTheBannerAndEveryStartIsCounted)
{
    NotificationCenter* center = NotificationCenter::getInstance();
    enter();
    tapNode(startButton());
    // The status goes from 0 to 1 with the first start, and from then on a start skips the banner.
    EXPECT_EQ(Common::adStatus, 1);
    seconds(0.5f);  // the banner has nothing cached to show and closes at once
    EXPECT_EQ(shownScene(), 2);
    EXPECT_EQ(Common::adsNum, 1);
    // An observer left behind would react to the late notifications below and could change the
    // scene or count a second start.
    EXPECT_EQ(center->observerCount(), 0u) << "the banner's answers are no longer watched";

    // A late banner answer changes nothing.
    center->postNotification("InternalBannerScene_close");
    center->postNotification("InternalBannerShop_click");
    frames(2);
    EXPECT_EQ(shownScene(), 2);
    EXPECT_EQ(Common::adsNum, 1);

    enter();
    tapNode(startButton());
    // One frame is enough here because the status is already 1 and the battle follows directly.
    frames(1);
    EXPECT_EQ(shownScene(), 2);
    EXPECT_EQ(Common::adsNum, 2);
}

TEST_F(SettingsMenuTest, TheBannersShopLinkOpensTheStoreAndItsCloseStartsTheBattle)
{
    // A cached banner keeps the banner scene up until the player leaves it.
    UserDefaults::getInstance()->setStringForKey("event-url-1", "main_menu_bg.jpg");
    UserDefaults::getInstance()->flush();
    NotificationCenter* center = NotificationCenter::getInstance();
    for (const char* way : {"shop", "close"}) {
        SCOPED_TRACE(way);
        // Both values last for the whole process. Without this reset the second way would skip the
        // banner and begin with a count left by the first.
        Common::adStatus = 0;
        Common::adsNum = 0;
        enter();
        tapNode(startButton());
        seconds(0.5f);
        // Confirms that the banner is really up; otherwise the answers below would be sent to
        // nobody.
        ASSERT_NE(dynamic_cast<Tessaly::InternalBannerScene*>(Common::getMainLayer()), nullptr);
        EXPECT_EQ(storedInt("unlock_statement_1", -1), 1) << "leaving for the banner saves the choice";
        if (std::string(way) == "shop") {
            center->postNotification("InternalBannerShop_click", ValueObject::create(Value(std::string("coins"))));
        } else {
            backKey();
        }
        frames(2);
        EXPECT_EQ(shownScene(), std::string(way) == "shop" ? 4 : 2);
        // The count goes up when a battle starts, so the way to the store leaves it at 0 and
        // closing the banner makes it 1.
        EXPECT_EQ(Common::adsNum, std::string(way) == "shop" ? 0 : 1);
        EXPECT_EQ(center->observerCount(), 0u);
    }
}

TEST_F(SettingsMenuTest, EveryWayOutSavesAllTwelveStates)
{
    struct Way {
        const char* name;
        int scene;
    };
    const Way ways[] = {{"back key", 3}, {"close", 3}, {"locked mission", 4}, {"start", 2}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // With the status at 1 the start button goes straight to the battle, so one frame is
        // enough for all four ways.
        Common::adStatus = 1;
        // The round before has switched mission 3 to 1 and saved it. Setting it back to 2 makes
        // the tap below a real change again.
        GameData::statementLock[3] = 2;
        GameData::statementLock[12] = 0;
        enter();
        tapNode(mission(3));  // 2 -> 1
        // Drops the sound of the mission tap, so that just the sound of leaving is compared.
        clearSounds();
        const std::string name = way.name;
        if (name == "back key") {
            backKey();
        } else if (name == "close") {
            tapNode(closeButton());
        } else if (name == "locked mission") {
            tapNode(mission(4));
        } else {
            tapNode(startButton());
        }
        frames(1);
        EXPECT_EQ(shownScene(), way.scene);
        // Comparing all twelve catches a missing key, which reads as -1. The line after it shows
        // that the fresh tap was saved and not the state from before it.
        EXPECT_EQ(storedStates(), currentStates());
        EXPECT_EQ(storedInt("unlock_statement_3", -1), 1);
        // The sound is compared for the two ways that return to the main menu.
        if (way.scene == 3) {
            EXPECT_EQ(effects(), std::vector<std::string>{"shoot.mp3"});
        }
    }
}

} // namespace
} // namespace zxtest
