/*
 * Plays through the store scene by tapping points of the design area and checks the page, the
 * balance and what is saved. A typical test sets locks and balance, enters scene 4, opens a page,
 * taps an item and answers the alert, with some frames run after a tap so that the change is
 * complete. Several places have to agree afterwards: the currency store, its mirror
 * GameData::cocoa, the lock arrays and the user defaults; relaunch() shows what a new process
 * would read. Finished videos are imitated by posting the notifications that the store listens
 * for.
 */
#include "support/StoreFixture.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/system/MessageBox.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "store/StoreMenu.h"

#include <cmath>
#include <set>
#include <vector>

using namespace engine;

namespace zxtest {
namespace {

// Frame 576 x 1024: the design area is 1152 x 2048.
constexpr float W = 1152;
// The positions below are offsets from the centre, (576, 1024): the characters tile, for one, lies
// at (276, 1144).
constexpr float H = 2048;

// The helpers look nodes up by tag or position at each call and keep no pointers, because turning
// a page or buying something replaces or removes items. A missing node gives null, or an empty
// string from the text helpers, so a wrong page shows as a failed check.
class StoreMenuTest : public StoreFixture {
protected:
    StoreMenu* store() const { return dynamic_cast<StoreMenu*>(mainLayer()); }
    Node* pageMenu() const { return find({8, StoreMenu::kMenuTag}); }
    MenuItem* item(int tag) const
    {
        Node* menu = pageMenu();
        return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
    }
    // Every visible menu item of the page at a point (its position, not its area).
    MenuItem* itemAt(float x, float y) const
    {
        Node* menu = pageMenu();
        if (!menu) return nullptr;
        for (Node* child : menu->getChildren()) {
            auto* it = dynamic_cast<MenuItem*>(child);
            if (it && it->isVisible() && std::fabs(it->getPositionX() - x) < 0.5f && std::fabs(it->getPositionY() - y) < 0.5f) {
                return it;
            }
        }
        return nullptr;
    }
    // The character cards shown on the page, by number.
    std::set<int> visibleCards() const
    {
        std::set<int> cards;
        Node* menu = pageMenu();
        for (Node* child : menu ? menu->getChildren() : std::vector<Node*>()) {
            int n = child->getTag() - StoreMenu::kItemTagBase;
            // The range leaves out the arrows and the price. Missions use the same tag base, so
            // the result means characters only on the characters page.
            if (n >= 1 && n <= 18 && child->isVisible()) cards.insert(n);
        }
        return cards;
    }
    AlertLayer* alert() const
    {
        for (Node* child : mainLayer()->getChildren()) {
            if (auto* a = dynamic_cast<AlertLayer*>(child)) return a;
        }
        return nullptr;
    }
    std::string alertText() const
    {
        AlertLayer* a = alert();
        auto* label = a ? dynamic_cast<Label*>(a->getContent()) : nullptr;
        return label ? label->getString() : std::string();
    }
    // The asserts leave only this helper, so a caller goes on after a failure here. The button's
    // own position is used as the tap point, which holds as long as the alert and its menu sit at
    // the origin, unscaled.
    void tapAlert(int buttonTag)
    {
        AlertLayer* a = alert();
        ASSERT_NE(a, nullptr);
        Node* button = a->getChildByTag(AlertLayer::kMenuTag)->getChildByTag(buttonTag);
        ASSERT_NE(button, nullptr);
        tap(button->getPosition());
        frames(20);
    }
    std::string frameOf(MenuItem* it) const
    {
        auto* sprite = dynamic_cast<MenuItemSprite*>(it);
        auto* image = sprite ? dynamic_cast<Sprite*>(sprite->getNormalImage()) : nullptr;
        return image ? image->getFrameName() : std::string();
    }
    std::string priceText() const
    {
        auto* price = dynamic_cast<MenuItemLabel*>(item(StoreMenu::kPriceTag));
        auto* label = price ? dynamic_cast<Label*>(price->getLabel()) : nullptr;
        return label ? label->getString() : std::string();
    }
    // Only the listed characters stay locked.
    static void lockOnly(std::initializer_list<int> locked)
    {
        // 0 means locked and 1 owned; slot 0 of the array is not touched. The tests call this
        // before the page is opened, because the page picks its cards from these values.
        for (int n = 1; n <= 18; ++n) GameData::charLock[n] = 1;
        for (int n : locked) GameData::charLock[n] = 0;
    }
    void openPage(float x, float y)
    {
        tap(Vec2(x, y));
        frames(20);
    }
    void openCharacters() { openPage(W / 2 - 300, H / 2 + 120); }
    void openSpecial() { openPage(W / 2 - 300, H / 2 - 400); }
    void openCocoa() { openPage(W / 2 + 300, H / 2 - 400); }
};

TEST_F(StoreMenuTest, EntranceShowsThePageMenuAfterOneSecondAndTheBalance)
{
    setBalance(12);
    // Uses changeScene and two frames rather than enterScene, to see the entrance before it is
    // over.
    Common::changeScene(4);
    frames(2);
    ASSERT_NE(store(), nullptr);
    EXPECT_FALSE(pageMenu()->isVisible());
    // The title starts 200 above the top edge of 2048 and ends at 1770.
    EXPECT_EQ(find({8, StoreMenu::kTitleTag})->getPositionY(), 2248.f);
    seconds(1.1f);
    EXPECT_TRUE(pageMenu()->isVisible());
    EXPECT_EQ(find({8, StoreMenu::kTitleTag})->getPositionY(), 1770.f);
    EXPECT_FLOAT_EQ(find({8, StoreMenu::kPanelTag})->getScaleY(), 1.f);
    auto* counter = dynamic_cast<Label*>(find({8, StoreMenu::kCocoaLabelTag}));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), "x12");
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(find({8, StoreMenu::kLightTagBase + i})->isVisible());
}

TEST_F(StoreMenuTest, CarouselWalksThroughTheLockedCharacters)
{
    lockOnly({3, 6, 7});
    enterScene(4);
    openCharacters();
    ASSERT_EQ(store()->getPage(), StoreMenu::kPageChars);

    // 0 stands for no card on that side. The left arrow is enabled while there is a card to the
    // right, the right arrow while there is one to the left.
    struct Step {
        int left, centre, right;
        bool leftArrow, rightArrow;
        const char* price;
    };
    const Step steps[] = {
        {0, 3, 6, true, false, "-3"},
        {3, 6, 7, true, true, "-3"},
        {6, 7, 0, false, true, "-8"},
    };
    for (size_t i = 0; i < 3; ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        if (i > 0) {
            tap(Vec2(W / 2 - 500, 400));  // the left arrow shows the next character
            seconds(0.6f);
        }
        EXPECT_EQ(store()->getCurrent(), s.centre);
        std::set<int> expected{s.centre};
        if (s.left) expected.insert(s.left);
        if (s.right) expected.insert(s.right);
        EXPECT_EQ(visibleCards(), expected);
        MenuItem* centre = item(StoreMenu::kItemTagBase + s.centre);
        ASSERT_NE(centre, nullptr);
        EXPECT_EQ(centre->getPosition(), Vec2(W / 2, H / 2 - 200));
        EXPECT_FLOAT_EQ(centre->getRotationY(), 0.f);
        EXPECT_TRUE(centre->isEnabled());
        // Side cards are half transparent and disabled, so a tap can buy only the one in the
        // centre. They stand 200 higher than it and are turned by 50 degrees in mirrored
        // directions.
        if (s.left) {
            MenuItem* left = item(StoreMenu::kItemTagBase + s.left);
            EXPECT_EQ(left->getPosition(), Vec2(W / 2 - 390, H / 2));
            EXPECT_EQ(left->getOpacity(), 128);
            EXPECT_FALSE(left->isEnabled());
            EXPECT_FLOAT_EQ(left->getRotationY(), 50.f);
        }
        if (s.right) {
            MenuItem* right = item(StoreMenu::kItemTagBase + s.right);
            EXPECT_EQ(right->getPosition(), Vec2(W / 2 + 390, H / 2));
            EXPECT_FLOAT_EQ(right->getRotationY(), -50.f);
            EXPECT_FALSE(right->isEnabled());
        }
        EXPECT_EQ(item(StoreMenu::kLeftArrowTag)->isEnabled(), s.leftArrow);
        EXPECT_EQ(item(StoreMenu::kRightArrowTag)->isEnabled(), s.rightArrow);
        EXPECT_EQ(priceText(), s.price);
    }

    // And back again with the right arrow.
    tap(Vec2(W / 2 + 500, 400));
    seconds(0.6f);
    EXPECT_EQ(store()->getCurrent(), 6);
    EXPECT_EQ(visibleCards(), (std::set<int>{3, 6, 7}));
    EXPECT_TRUE(item(StoreMenu::kLeftArrowTag)->isEnabled());
    EXPECT_TRUE(item(StoreMenu::kRightArrowTag)->isEnabled());
}

TEST_F(StoreMenuTest, MainTilesGreyOutWhenNothingIsLeftToSell)
{
    struct Case {
        std::vector<int> lockedChars;
        bool missionsLocked;
        const char* charFrame;
        const char* missionFrame;
    };
    const Case cases[] = {
        {{3, 6, 7}, true, "buy_char.png", "buy_statement.png"},
        // The characters tile looks at 7..18 only.
        {{3, 6}, true, "buy_char_g.png", "buy_statement.png"},
        {{18}, false, "buy_char.png", "buy_statement_g.png"},
        {{}, false, "buy_char_g.png", "buy_statement_g.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charFrame + std::string(" ") + c.missionFrame);
        // The locks are set by hand since lockOnly takes a braced list, not a vector. The scene is
        // entered afterwards, and left at the end of the round, so each case gets a newly built
        // main page.
        for (int n = 1; n <= 18; ++n) GameData::charLock[n] = 1;
        for (int n : c.lockedChars) GameData::charLock[n] = 0;
        for (int m = 7; m <= 12; ++m) GameData::statementLock[m] = c.missionsLocked ? 0 : 1;
        enterScene(4);
        MenuItem* chars = itemAt(W / 2 - 300, H / 2 + 120);
        MenuItem* missions = itemAt(W / 2 + 300, H / 2 + 120);
        ASSERT_NE(chars, nullptr);
        ASSERT_NE(missions, nullptr);
        EXPECT_EQ(frameOf(chars), c.charFrame);
        EXPECT_EQ(frameOf(missions), c.missionFrame);
        EXPECT_EQ(chars->isEnabled(), std::string(c.charFrame) == "buy_char.png");
        EXPECT_EQ(missions->isEnabled(), std::string(c.missionFrame) == "buy_statement.png");
        tap(Vec2(W / 2 + 300, H / 2 + 120));
        frames(20);
        EXPECT_EQ(store()->getPage(), c.missionsLocked ? StoreMenu::kPageMissions : StoreMenu::kPageMain);
        Common::changeScene(0);
        frames(2);
    }
}

TEST_F(StoreMenuTest, BuyingACharacterTakesItsPriceAndIsKeptAcrossARestart)
{
    lockOnly({7});
    // The balance is exactly the price of character 7, so the purchase also covers the limit case
    // and leaves 0.
    setBalance(8);
    enterScene(4);
    openCharacters();
    ASSERT_EQ(store()->getCurrent(), 7);
    tap(Vec2(W / 2, H / 2 - 200));
    ASSERT_NE(alert(), nullptr);
    // The alert takes over the tag of the tapped item, so it still says which character is asked
    // about.
    EXPECT_EQ(alert()->getTag(), StoreMenu::kItemTagBase + 7);
    EXPECT_EQ(alert()->getLocalZOrder(), 100001);
    // The confirmation names the referral bonus first, then the price.
    EXPECT_NE(alertText().find("10"), std::string::npos);
    EXPECT_NE(alertText().find("8"), std::string::npos);
    EXPECT_EQ(alert()->getChildByTag(AlertLayer::kMenuTag)->getChildByTag(AlertLayer::kCancelTag), nullptr);
    tapAlert(AlertLayer::kOkTag);

    EXPECT_EQ(balance(), 0);
    EXPECT_EQ(GameData::cocoa, 0);
    EXPECT_EQ(GameData::charLock[7], 1);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("unlock_char_7", false));
    bool voiced = false;
    for (const auto& r : AudioEngine::getInstance()->getPlayRecords()) voiced |= r.file.find("char7") != std::string::npos;
    EXPECT_TRUE(voiced);
    // Nothing left to show: the carousel is empty and the counter reads the new balance.
    EXPECT_TRUE(visibleCards().empty());
    EXPECT_EQ(dynamic_cast<Label*>(find({8, StoreMenu::kCocoaLabelTag}))->getString(), "x0");

    // A relaunch reads the state again from storage, so values that were changed only in memory
    // would be lost here.
    relaunch();
    EXPECT_EQ(GameData::charLock[7], 1);
    EXPECT_EQ(GameData::cocoa, 0);
}

// User defaults that cannot be written (their file a folder) lose nothing bought: the unlock is recorded with
// the cocoa, and the next process reads it from there.
TEST_F(StoreMenuTest, PurchasesAreKeptWhenTheUserDefaultsCannotBeWritten)
{
    lockOnly({7});
    // 11 pays for the character at 8 and the mission at 3, leaving 0.
    setBalance(11);
    makeUserDefaultsUnwritable();
    enterScene(4);
    openCharacters();
    tap(Vec2(W / 2, H / 2 - 200));
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(GameData::charLock[7], 1);
    store()->backCallback(nullptr);
    frames(20);
    openPage(W / 2 + 300, H / 2 + 120);
    ASSERT_EQ(store()->getPage(), StoreMenu::kPageMissions);
    tap(Vec2(W / 2 - 300, H / 2 + 270));
    ASSERT_NE(alert(), nullptr);
    // Mission 7 has the same tag as character 7 above, so the tag alone does not tell the two
    // kinds apart.
    EXPECT_EQ(alert()->getTag(), StoreMenu::kItemTagBase + 7);
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(balance(), 0);

    relaunch();
    EXPECT_EQ(GameData::charLock[7], 1);
    EXPECT_EQ(GameData::statementLock[7], 1);
    EXPECT_EQ(GameData::cocoa, 0);
    // The fallback of 0 comes back, so the unlock seen above was not read from the user defaults.
    EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey("unlock_statement_7", 0), 0) << "from the records";
}

// A currency store that refuses (locked by another process) takes nothing and unlocks nothing, and the
// player is told; once it works again the same purchase goes through.
TEST_F(StoreMenuTest, APurchaseTheCurrencyStoreRefusesUnlocksNothing)
{
    lockOnly({7});
    setBalance(8);
    enterScene(4);
    openCharacters();
    tap(Vec2(W / 2, H / 2 - 200));
    // Locked only now, with the question already open, so the refusal meets the purchase itself
    // and not the opening of the page.
    lockCurrencyStore();
    MessageBox::clearShownMessages();
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(GameData::charLock[7], 0);
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("unlock_char_7", false));
    ASSERT_EQ(MessageBox::getShownMessages().size(), 1u);
    EXPECT_NE(MessageBox::getShownMessages()[0].text.find("Nothing was taken"), std::string::npos);
    unlockCurrencyStore();
    EXPECT_EQ(balance(), 8);

    tap(Vec2(W / 2, H / 2 - 200));
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(GameData::charLock[7], 1);
    EXPECT_EQ(balance(), 0);
}

TEST_F(StoreMenuTest, TooLittleCocoaOffersTheCocoaPageAndTakesNothing)
{
    lockOnly({7});
    // One less than the price of 8. The tap brings up the "not enough" alert instead of the
    // purchase question, and its OK opens the cocoa page.
    setBalance(7);
    enterScene(4);
    openCharacters();
    tap(Vec2(W / 2, H / 2 - 200));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alertText(), StaticData::sharedStaticData()->stringFromKey("not_enough_cocoa"));
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(store()->getPage(), StoreMenu::kPageCocoa);
    EXPECT_EQ(balance(), 7);
    EXPECT_EQ(GameData::charLock[7], 0);
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("unlock_char_7", false));
}

TEST_F(StoreMenuTest, ABalanceSpentWhileTheQuestionIsOpenUnlocksNothing)
{
    lockOnly({7});
    setBalance(8);
    enterScene(4);
    openCharacters();
    tap(Vec2(W / 2, H / 2 - 200));
    ASSERT_NE(alert(), nullptr);
    // Spent elsewhere before the OK: the mirror follows, the take must fail.
    ASSERT_TRUE(CurrencyInventory::getInstance()->take("currency_cocoa", 5));
    // 8 - 5 = 3 no longer covers the price in the open alert, so its OK has to test the balance
    // again and not rely on what was true when it opened. The failed purchase then opens a second
    // alert.
    tapAlert(AlertLayer::kOkTag);
    EXPECT_EQ(balance(), 3);
    EXPECT_EQ(GameData::cocoa, 3);
    EXPECT_EQ(GameData::charLock[7], 0);
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("unlock_char_7", false));
    EXPECT_EQ(alertText(), StaticData::sharedStaticData()->stringFromKey("not_enough_cocoa"));
}

TEST_F(StoreMenuTest, MissionsPageShowsFourLockedMissionsPerHalfAndSellsThemForThree)
{
    // A showMenu of 1 opens the store on the missions page. It is reset to 0 on entry, so the
    // request counts for one visit.
    GameData::showMenu = 1;
    setBalance(6);
    enterScene(4);
    ASSERT_EQ(store()->getPage(), StoreMenu::kPageMissions);
    EXPECT_EQ(GameData::showMenu, 0);

    // Four places in two columns and two rows: a = 3 gives x = 576 - 300 + 600 = 876 and y = 1024
    // + 270 - 550 = 744.
    auto iconPosition = [](int a) { return Vec2(W / 2 - 300 + 600 * (a % 2), H / 2 + 270 - 550 * (a / 2)); };
    auto expectShown = [&](std::vector<int> missions) {
        for (int m = 7; m <= 12; ++m) {
            bool shown = std::find(missions.begin(), missions.end(), m) != missions.end();
            // Looks for the node itself, not its visibility: missions of the other half or already
            // bought are not in the menu at all.
            EXPECT_EQ(item(StoreMenu::kItemTagBase + m) != nullptr, shown) << m;
        }
        for (size_t a = 0; a < missions.size(); ++a) {
            MenuItem* icon = item(StoreMenu::kItemTagBase + missions[a]);
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->getPosition(), iconPosition(static_cast<int>(a))) << missions[a];
        }
    };
    expectShown({7, 8, 9, 10});
    EXPECT_FALSE(item(StoreMenu::kLeftArrowTag)->isEnabled());
    EXPECT_TRUE(item(StoreMenu::kRightArrowTag)->isEnabled());

    // Here the right arrow leads on to the later missions, unlike the carousel, where the left one
    // does.
    tap(Vec2(W / 2 + 500, 380));
    frames(20);
    expectShown({11, 12});
    EXPECT_TRUE(item(StoreMenu::kLeftArrowTag)->isEnabled());
    EXPECT_FALSE(item(StoreMenu::kRightArrowTag)->isEnabled());
    tap(Vec2(W / 2 - 500, 380));
    frames(20);

    // 7 and 8 are both bought at the first place, because the remaining missions move up after
    // each purchase. The 6 cocoa cover two at 3.
    for (int m : {7, 8}) {
        tap(iconPosition(0));
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->getTag(), StoreMenu::kItemTagBase + m);
        tapAlert(AlertLayer::kOkTag);
        EXPECT_EQ(GameData::statementLock[m], 1);
        EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey("unlock_statement_" + std::to_string(m), 0), 1);
    }
    EXPECT_EQ(balance(), 0);
    expectShown({9, 10, 11, 12});
    // Four missions fit in one half, so the arrows are gone rather than disabled.
    EXPECT_EQ(item(StoreMenu::kLeftArrowTag), nullptr);
    EXPECT_EQ(item(StoreMenu::kRightArrowTag), nullptr);

    // Nothing left to pay with: the "not enough" alert, whose cancel only writes a line.
    tap(iconPosition(0));
    EXPECT_EQ(alertText(), StaticData::sharedStaticData()->stringFromKey("not_enough_cocoa"));
    tapAlert(AlertLayer::kCancelTag);
    EXPECT_TRUE(logged("ng callback"));
    EXPECT_EQ(store()->getPage(), StoreMenu::kPageMissions);
    EXPECT_EQ(GameData::statementLock[9], 0);
}

TEST_F(StoreMenuTest, SocialPageRewardIsGivenOnce)
{
    setBalance(0);
    enterScene(4);
    openSpecial();
    // The x position shared by the rows; the taps go 40 further right to land on the row's text.
    const float rowX = W / 2 - 520;
    ASSERT_NE(itemAt(rowX, 1224), nullptr);
    ASSERT_NE(itemAt(rowX, 996), nullptr);  // the day pass, second row
    ASSERT_NE(itemAt(rowX, 732), nullptr);  // the video, third row
    tap(Vec2(rowX + 40, 1224));
    frames(20);
    EXPECT_EQ(balance(), 3);
    EXPECT_FALSE(GameData::specialOffer);
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("facebook", true));
    EXPECT_EQ(store()->getPage(), StoreMenu::kPageMain);

    // A second call, as from a tap that was still in flight, pays nothing.
    store()->fackbookCallback(nullptr);
    EXPECT_EQ(balance(), 3);

    openSpecial();
    // With the social row gone two rows remain, and they are spaced anew: the first is at 1260
    // instead of 1224, the second still at 996.
    EXPECT_EQ(itemAt(rowX, 1224), nullptr);
    EXPECT_NE(itemAt(rowX, 1260), nullptr);
    EXPECT_NE(itemAt(rowX, 996), nullptr);

    // With a day pass running the video row moves up.
    GameData::bDayPass = true;
    // The rows are chosen when the page is built, so it is left and opened again for the pass to
    // show.
    store()->backCallback(nullptr);
    frames(20);
    openSpecial();
    auto* first = dynamic_cast<MenuItemLabel*>(itemAt(rowX, 1260));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(first->getLabel())->getString(), StaticData::sharedStaticData()->stringFromKey("watch_video"));
    EXPECT_EQ(itemAt(rowX, 996), nullptr);

    relaunch();
    EXPECT_FALSE(GameData::specialOffer);
    EXPECT_EQ(GameData::cocoa, 3);
}

// Rewards while the currency store refuses (locked by another process): the social reward stays on offer
// and a watched video's cocoa is kept; each comes once, and the player is told each time.
TEST_F(StoreMenuTest, RewardsTheCurrencyStoreRefusesAreNeitherMarkedGivenNorLost)
{
    setBalance(0);
    enterScene(4);
    openSpecial();
    const float rowX = W / 2 - 520;
    lockCurrencyStore();
    MessageBox::clearShownMessages();
    tap(Vec2(rowX + 40, 1224));
    frames(20);
    // The flag and the saved key must not change before the cocoa is really stored; otherwise the
    // reward would be gone without having been paid.
    EXPECT_TRUE(GameData::specialOffer);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("facebook", true));
    EXPECT_NE(itemAt(rowX, 1224), nullptr) << "the row stays for another try";
    // 1 makes the finished video pay cocoa; the day pass test below has 0 here.
    Common::isRewardCocoa = 1;
    NotificationCenter::getInstance()->postNotification("reward_unityvideo_callback");
    ASSERT_EQ(MessageBox::getShownMessages().size(), 2u);
    EXPECT_NE(MessageBox::getShownMessages()[0].text.find("could not be saved."), std::string::npos);
    EXPECT_NE(MessageBox::getShownMessages()[1].text.find("added as soon as it can be"), std::string::npos);
    unlockCurrencyStore();

    tap(Vec2(rowX + 40, 1224));
    frames(20);
    EXPECT_FALSE(GameData::specialOffer);
    // 3 for the social reward and 1 for the video kept from the refused attempt.
    EXPECT_EQ(balance(), 4) << "the social reward and the kept video";
    EXPECT_EQ(GameData::cocoa, 4);
    relaunch();
    EXPECT_FALSE(GameData::specialOffer);
    EXPECT_EQ(GameData::cocoa, 4);
}

TEST_F(StoreMenuTest, EachCompletedVideoGivesOneCocoaWhileTheStoreIsOnStage)
{
    setBalance(0);
    enterScene(4);
    openCocoa();
    tap(Vec2(W / 2 - 520 + 40, 1304));
    frames(2);
    // No host here: no video can be played, and the player is told so.
    EXPECT_EQ(alertText(), "Video not available,\n please try again later");
    // The flag is set by the tap even though no video could start, so the notifications posted
    // below count as cocoa videos.
    EXPECT_EQ(Common::isRewardCocoa, 1);
    tapAlert(AlertLayer::kOkTag);

    auto* centre = NotificationCenter::getInstance();
    centre->postNotification("reward_unityvideo_callback");
    EXPECT_EQ(balance(), 1);
    EXPECT_EQ(GameData::cocoa, 1);
    centre->postNotification("video_done");
    EXPECT_EQ(balance(), 2);
    // The store falls back to the other network's reward video, and that one pays as well.
    centre->postNotification("reward_video_callback");
    EXPECT_EQ(balance(), 3);
    EXPECT_EQ(countLogged("Store video done"), 3);

    // Once the store has left the stage it must no longer react: the three posts below leave the
    // balance at 3.
    Common::changeScene(0);
    frames(2);
    for (const char* name : {"reward_unityvideo_callback", "video_done", "reward_video_callback"}) {
        centre->postNotification(name);
    }
    EXPECT_EQ(balance(), 3);
}

TEST_F(StoreMenuTest, DayPassVideoOpensTheMissionsForADayAndReturnsToTheMainMenu)
{
    setBalance(4);
    enterScene(4);
    openSpecial();
    // The social row comes first, so the day pass is the second row.
    tap(Vec2(W / 2 - 520 + 40, 996));
    frames(2);
    // 0 turns the reward into a day pass, which is why the balance stays at 4 below.
    EXPECT_EQ(Common::isRewardCocoa, 0);
    tapAlert(AlertLayer::kOkTag);

    // The time is taken before the post, since the frames that follow may move the clock on and
    // the stored second has to match.
    const int now = static_cast<int>(Clock::time());
    NotificationCenter::getInstance()->postNotification("reward_unityvideo_callback");
    frames(2);
    EXPECT_EQ(balance(), 4);
    EXPECT_TRUE(GameData::bDayPass);
    EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey("day_pass", 0), now);
    EXPECT_EQ(standInOnStage(), 3);
    EXPECT_EQ(AudioEngine::getInstance()->getBackgroundMusicFile().find("normal"), 0u);

    // The store still sells the missions: the pass only lets the selection choose them.
    GameData::showMenu = 1;
    enterScene(4);
    for (int m : {7, 8, 9, 10}) EXPECT_NE(item(StoreMenu::kItemTagBase + m), nullptr);

    // Launched again while the pass runs: the missions are open for the day, and still for sale.
    const double bought = Clock::time();
    setTime(bought + 3600);
    relaunch();
    ASSERT_TRUE(GameData::bDayPass);
    // 3 marks a mission opened by the pass, apart from 0 for locked and 1 for bought, so the store
    // can still offer it.
    ASSERT_EQ(GameData::statementLock[7], 3);
    GameData::showMenu = 1;
    enterScene(4);
    for (int m : {7, 8, 9, 10}) EXPECT_NE(item(StoreMenu::kItemTagBase + m), nullptr);

    // A day after the purchase the pass has run out.
    setTime(bought + 86400);
    // The start time was read after the pass had been given, so adding 86400 s lands a full day or
    // slightly more after it.
    relaunch();
    EXPECT_FALSE(GameData::bDayPass);
}

TEST_F(StoreMenuTest, BackKeyReturnsToTheMainPageThenLeavesTheStore)
{
    enterScene(4);
    openCocoa();
    ASSERT_EQ(store()->getPage(), StoreMenu::kPageCocoa);
    backKey();
    frames(20);
    ASSERT_NE(store(), nullptr);
    EXPECT_EQ(store()->getPage(), StoreMenu::kPageMain);
    backKey();
    frames(1);
    EXPECT_EQ(standInOnStage(), 3);
}

TEST_F(StoreMenuTest, ResumeRebuildsThePageWithTheCurrentBalance)
{
    setBalance(2);
    enterScene(4);
    // Points from the offerwall arrive while the store is in the background.
    CurrencyInventory::getInstance()->give("currency_cocoa", 4);
    // 2 + 4 = 6 reaches the mirror at once; the counter is read after the resume, which builds the
    // page again.
    EXPECT_EQ(GameData::cocoa, 6);
    Common::handleOnPause();
    Common::handleOnResume();
    frames(20);
    EXPECT_TRUE(logged("StoreMenu : onPause"));
    EXPECT_TRUE(logged("StoreMenu : onResume"));
    EXPECT_EQ(dynamic_cast<Label*>(find({8, StoreMenu::kCocoaLabelTag}))->getString(), "x6");
    EXPECT_TRUE(pageMenu()->isVisible());
}

} // namespace
} // namespace zxtest
