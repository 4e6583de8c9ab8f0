/*
 * Drives the referral scenes by their numbers (7 for entering a friend's ID, 8 for the milestone
 * rewards, 6 for the overview) against an HTTP server inside the test process. The fixture points
 * the service setting at that server, and a test then types, taps and runs frames until the answer
 * has come in. Results are checked in several places: the bodies the server received, the cocoa
 * balance, the GameData fields with the stored keys behind them, and the scene that follows.
 * Requests finish on other threads but are answered inside a frame, so a test must wait for the
 * answers before it looks at their effects.
 */
#include "support/StoreFixture.h"

#include "support/LoopbackServer.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/system/MessageBox.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/MenuItem.h"
#include "menus/ReferralGetMenu.h"
#include "menus/ReferralInputMenu.h"
#include "menus/ReferralMenu.h"
#include "platform/ServiceSettings.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;

namespace zxtest {
namespace {

constexpr float CX = 576;
constexpr float CY = 1024;

// The referral service as the platform would run it: counts the entries and answers with a set status.
class ReferralService {
public:
    // The handler captures this, so the object has to stay where it was built for as long as the
    // server can answer.
    ReferralService()
    {
        server.routes().Post("/referral/refer.php", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The body is recorded before the status is read, so a request answered with 404
                // counts as received too.
                bodies.push_back(req.body);
            }
            res.status = status.load();
            res.set_content("ok", "text/plain");
        });
    }
    // Returns a copy made under the lock, because the server's threads may append while a test
    // reads the list.
    std::vector<std::string> received()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bodies;
    }

    nettest::LoopbackServer server;
    // Atomic because a test changes it between submissions while the handler reads it on a server
    // thread.
    std::atomic<int> status{200};
    std::mutex mutex;
    std::vector<std::string> bodies;
};

class ReferralTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        ASSERT_TRUE(service.server.start());
        // The address is read after the start has succeeded. A failed start ends SetUp at the
        // assertion, and the test body is then skipped.
        Tessaly::serviceSettings().referralService = service.server.url("");
    }
    void TearDown() override
    {
        // The client and the service settings are shared by the whole process, so both are put
        // back before the next test, whose server is a different one.
        HttpClient::getInstance()->resetForTests();
        Tessaly::resetServiceSettings();
        StoreFixture::TearDown();
    }
    // Frames until every request has been answered (the answers arrive inside a frame).
    void waitForAnswers()
    {
        // Gives up after 500 rounds of 5 ms, about 2.5 s of sleeping. The frame in each round is
        // needed because the pending count cannot fall without one.
        for (int i = 0; i < 500 && HttpClient::getInstance()->pendingCount() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            frames(1);
        }
        // A failed assertion here returns from this helper alone; the calling test carries on with
        // its own checks.
        ASSERT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
        // One more frame lets a scene change requested by the last answer take place.
        frames(1);
    }
    void typeId(const std::string& text)
    {
        auto* box = dynamic_cast<EditBox*>(find({8, ReferralInputMenu::kEditBoxTag}));
        ASSERT_NE(box, nullptr);
        box->setText(text);
    }
    void submit() { tap(Vec2(CX, CY - 500)); }
    // A node that is missing counts as not shown. The node's own flag is read, so a hidden parent
    // is not noticed.
    bool shown(int tag) const
    {
        Node* node = find({8, tag});
        return node && node->isVisible();
    }

    ReferralService service;
};

TEST_F(ReferralTest, MalformedIdsAreRefusedWithoutAsking)
{
    GameData::setReferralId("555000111");
    struct Case {
        const char* text;
        const char* line;
    };
    // The length is checked before the digits: "12345678" has eight characters and fails on
    // length, while the last four cases have exactly nine and get as far as the digit check. A
    // space, a plus sign and an ampersand are refused like a letter.
    const Case cases[] = {
        {"12345678", "Debug lenght < 9"},
        {"", "Debug lenght < 9"},
        {"12345678a", "Debug all digit"},
        {"1234 5678", "Debug all digit"},
        {"+12345678", "Debug all digit"},
        {"12345678&", "Debug all digit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        enterScene(7, 0.3f);
        // Cleared for each case, so the expected line must come from this submission and not from
        // an earlier case with the same message.
        clearLog();
        typeId(c.text);
        submit();
        EXPECT_TRUE(logged(c.line));
        frames(35);  // it blinks, then stays
        EXPECT_TRUE(shown(ReferralInputMenu::kInvalidTag));
        EXPECT_FALSE(shown(ReferralInputMenu::kNetworkErrorTag));
    }
    // Both checks are needed: a request still under way would not be in the service's list yet.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_TRUE(service.received().empty());
    EXPECT_EQ(ReferralInputMenu::referBody("555000111", "123456789"),
              "gamecode=zantrix&device_refid=555000111&target_refid=123456789");
    // A stored own ID of another shape cannot add fields to the form.
    EXPECT_EQ(ReferralInputMenu::referBody("1&x=2", "123456789"), "gamecode=zantrix&device_refid=1%26x%3D2&target_refid=123456789");
}

TEST_F(ReferralTest, AnAcceptedIdGivesTenCocoaOnceAndMovesOn)
{
    GameData::setReferralId("555000111");
    // Starting from 2 rather than 0 shows that the reward is added to the balance: 2 + 10 = 12.
    setBalance(2);
    enterScene(7, 0.3f);
    typeId("123456789");
    submit();
    // Pressed again while the first answer is on its way.
    submit();
    waitForAnswers();

    const std::vector<std::string> bodies = service.received();
    // One body for two presses: the second press sends nothing while the first request is open.
    // The assertion also guards the index below.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0], "gamecode=zantrix&device_refid=555000111&target_refid=123456789");
    EXPECT_EQ(balance(), 12);
    EXPECT_EQ(GameData::cocoa, 12);
    EXPECT_FALSE(GameData::showReferral);
    // The default is true, so this passes only if false was really stored.
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("referral_show", true));
    frames(1);
    EXPECT_EQ(standInOnStage(), 9);

    // After a restart the values come from storage, which shows that the dismissal was saved and
    // that the reward is not added a second time.
    relaunch();
    EXPECT_FALSE(GameData::showReferral);
    EXPECT_EQ(GameData::cocoa, 12);
}

TEST_F(ReferralTest, RefusalsAndNetworkFailuresLeaveTheEntryOpen)
{
    GameData::setReferralId("555000111");
    setBalance(0);
    enterScene(7, 0.3f);
    // Typed once for all three submissions below; a refusal or a failure leaves the text in the
    // box.
    typeId("123456789");

    // An answer with an error status means the ID was refused, so the invalid line appears and not
    // the network one.
    service.status = 404;
    submit();
    waitForAnswers();
    frames(35);
    EXPECT_TRUE(shown(ReferralInputMenu::kInvalidTag));
    EXPECT_FALSE(shown(ReferralInputMenu::kNetworkErrorTag));

    // Nothing listens there: no answer at all.
    Tessaly::serviceSettings().referralService = "http://127.0.0.1:1";
    // The address is taken from the settings at each submission, so the change works without
    // entering the scene again.
    submit();
    waitForAnswers();
    frames(35);
    EXPECT_TRUE(logged("network error"));
    EXPECT_TRUE(shown(ReferralInputMenu::kNetworkErrorTag));
    // The invalid line left by the first attempt has to be hidden again when the second one fails
    // differently.
    EXPECT_FALSE(shown(ReferralInputMenu::kInvalidTag));

    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(GameData::showReferral);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("referral_show", true));
    ASSERT_NE(dynamic_cast<ReferralInputMenu*>(find({8})), nullptr);

    // The player may try again, and this time it is taken.
    Tessaly::serviceSettings().referralService = service.server.url("");
    service.status = 200;
    submit();
    waitForAnswers();
    EXPECT_EQ(balance(), 10);
    // The 404 and the 200; the attempt in between never reached this server.
    EXPECT_EQ(service.received().size(), 2u);
}

TEST_F(ReferralTest, ClosingTheEntryDismissesItForGoodAndTheBackKeyQuits)
{
    enterScene(7, 0.3f);
    tap(Vec2(CX + 450, 120));
    frames(1);
    EXPECT_EQ(standInOnStage(), 9);
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("referral_show", true));
    EXPECT_FALSE(GameData::showReferral);

    // The scene can still be entered by number after its dismissal; the flag does not block it.
    enterScene(7, 0.3f);
    backKey();
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(ReferralTest, MilestoneRewardsComeOneAfterAnotherAndOnlyOnce)
{
    setBalance(0);
    // Four friends pass the milestones at 1 and 3 but not the one at 5, so two rewards of 5 are
    // due, one after the other.
    GameData::referral = 4;
    ASSERT_TRUE(ReferralGetMenu::haveMore());
    enterScene(8, 0.1f);
    // Granted and saved as the card starts to fall.
    EXPECT_EQ(balance(), 5);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("referral_cocoa1", false));
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("referral_cocoa2", false));
    seconds(3.1f);
    EXPECT_TRUE(logged("animation done"));
    EXPECT_TRUE(logged("go next"));
    EXPECT_EQ(balance(), 10);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("referral_cocoa2", false));
    seconds(3.1f);
    EXPECT_EQ(standInOnStage(), 9);
    EXPECT_FALSE(ReferralGetMenu::haveMore());

    // A fifth friend later: the last reward, cut short by leaving, is still granted once.
    GameData::referral = 5;
    // The last milestone pays 10, taking the balance from 10 to 20 as soon as the scene is up.
    ASSERT_TRUE(ReferralGetMenu::haveMore());
    enterScene(8, 0.5f);
    EXPECT_EQ(balance(), 20);
    Common::changeScene(0);
    frames(2);
    relaunch();
    GameData::referral = 5;
    // The count was set to 5 again after the restart, so nothing is due because the saved marks
    // say so, not because friends are lacking.
    EXPECT_FALSE(ReferralGetMenu::haveMore());
    EXPECT_EQ(GameData::cocoa, 20);
}

// The currency store refuses (locked by another process). A milestone is not marked granted: the game goes
// on and the reward comes at the next start. An accepted entry, which the service has counted, is kept and
// added once the store works again; the entry is not offered again.
TEST_F(ReferralTest, RewardsTheCurrencyStoreRefusesAreNotMarkedGivenAndTheCountedEntryIsKept)
{
    setBalance(0);
    GameData::referral = 1;
    lockCurrencyStore();
    MessageBox::clearShownMessages();
    enterScene(8, 0.1f);
    // The mark must stay down in memory as well as in storage, or the reward would be lost.
    EXPECT_FALSE(GameData::referral_cocoa[0]);
    EXPECT_FALSE(UserDefaults::getInstance()->getBoolForKey("referral_cocoa1", false));
    EXPECT_EQ(MessageBox::getShownMessages().size(), 1u);
    frames(2);
    EXPECT_EQ(standInOnStage(), 9);

    GameData::setReferralId("555000111");
    enterScene(7, 0.3f);
    typeId("123456789");
    submit();
    waitForAnswers();
    EXPECT_FALSE(GameData::showReferral);
    EXPECT_EQ(standInOnStage(), 9);
    // One message for each refused reward, the milestone's first and the entry's second. The size
    // is asserted before index 1 is read.
    ASSERT_EQ(MessageBox::getShownMessages().size(), 2u);
    EXPECT_NE(MessageBox::getShownMessages()[1].text.find("added as soon as it can be"), std::string::npos);
    unlockCurrencyStore();

    relaunch();
    GameData::referral = 1;
    EXPECT_EQ(GameData::cocoa, 10) << "the kept entry reward";
    EXPECT_FALSE(GameData::showReferral);
    ASSERT_TRUE(ReferralGetMenu::haveMore());
    enterScene(8, 0.1f);
    // The kept 10 plus 5 for the first milestone.
    EXPECT_EQ(balance(), 15);
    EXPECT_TRUE(UserDefaults::getInstance()->getBoolForKey("referral_cocoa1", false));
}

TEST_F(ReferralTest, RewardsSceneWithNothingDueGoesStraightOnAndItsBackKeyQuits)
{
    GameData::referral = 0;
    enterScene(8, 0.1f);
    EXPECT_EQ(standInOnStage(), 9);

    // With one friend a reward is due, so the scene stays up and can receive the back key.
    GameData::referral = 1;
    enterScene(8, 0.1f);
    backKey();
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isEnded());
}

TEST_F(ReferralTest, OverviewShowsTheCountTheMilestonesAndTheDetails)
{
    GameData::setReferralId("555000111");
    GameData::referral = 3;
    enterScene(6);
    Node* menu = find({8, ReferralMenu::kMenuTag});
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    std::vector<std::string> texts;
    std::vector<std::string> cards;
    // Labels and sprites are collected in child order, so the comparisons below also fix the order
    // in which the menu adds them.
    for (Node* child : menu->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
        if (auto* sprite = dynamic_cast<Sprite*>(child)) cards.push_back(sprite->getFrameName());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"ID : 555000111", "Referral Count : 3"}));
    // With three friends the cards for 1 and 3 show their plain pictures and the card for 5 shows
    // the "_g" one.
    EXPECT_EQ(cards, (std::vector<std::string>{"referral_1.png", "referral_3.png", "referral_5_g.png"}));

    tap(Vec2(CX + 280, CY - 560));
    frames(15);
    auto* view = dynamic_cast<ReferralMenu*>(find({8}));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isShowingDetails());
    auto* details = dynamic_cast<Label*>(find({8, ReferralMenu::kMenuTag, ReferralMenu::kDetailsTextTag}));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->getString(), StaticData::sharedStaticData()->stringFromKey("referral_text"));
    EXPECT_TRUE(find({8, ReferralMenu::kMenuTag})->isVisible());

    // Back from the details shows the overview; back again leaves for the main menu.
    backKey();
    // The same scene is still running, so the view pointer taken above remains valid.
    frames(15);
    EXPECT_FALSE(view->isShowingDetails());
    EXPECT_NE(find({8, ReferralMenu::kMenuTag, ReferralMenu::kDetailsTag}), nullptr);
    tap(Vec2(CX + 450, 120));
    frames(1);
    EXPECT_EQ(standInOnStage(), 3);
}

} // namespace
} // namespace zxtest
