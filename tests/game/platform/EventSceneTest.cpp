// The event scene against a real platform on the loopback: list, pictures and their cache, settings,
// taps, failures and the one-time registration.
#include "support/FrontFixture.h"
#include "support/PlatformServers.h"

#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "platform/TessalyEvent.h"

#include <fstream>
#include <memory>

namespace zxtest {
namespace {

using Tessaly::TessalyEvent;

// Runs the event scene against local servers that each test fills with its own list and pictures.
// The picture bytes come from loading.png, so a download delivers an image the engine can really
// decode.
class EventSceneTest : public WithSuiteCertificates<FrontFixture> {
protected:
    void SetUp() override
    {
        FrontFixture::SetUp();
        // A failed assertion in SetUp ends it and skips the test body, so certs_ is not touched
        // unless the certificates were made.
        ASSERT_TRUE(certsMade_) << "openssl could not make the test certificates";
        ASSERT_TRUE(servers.start(*certs_));
        picture = engine::FileUtils::getInstance()->getDataFromFile(
            engine::FileUtils::getInstance()->fullPathForFilename("loading.png"));
        ASSERT_FALSE(picture.empty());
        watch({"TessalyEvent_close", "TessalyEvent_set", "TessalyEvent_click", "TessalyEvent_shopclick"});
    }
    void TearDown() override
    {
        // Open requests are dropped before the servers go away, and the base fixture is taken down
        // after both.
        engine::HttpClient::getInstance()->resetForTests();
        servers.stop();
        FrontFixture::TearDown();
    }

    // A fresh event scene on the stage, run until the list has been answered and handled.
    TessalyEvent* show(bool answered = true)
    {
        // Counted before the scene appears, so the wait below needs a new hit and is not satisfied
        // by an earlier visit.
        const int before = servers.hits("/tessalygames/events2.php");
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(TessalyEvent::scene());
        } else {
            director->replaceScene(TessalyEvent::scene());
        }
        frames(1);
        TessalyEvent* layer = mainLayer<TessalyEvent>();
        EXPECT_NE(layer, nullptr);
        // An idle client has nothing pending either, so the wait also asks for a new hit on the
        // list address. Without a server that hit can't come; show(false) leaves the condition out
        // and waits just for the client to finish.
        EXPECT_TRUE(framesUntil([&] {
            return (!answered || servers.hits("/tessalygames/events2.php") > before) &&
                   engine::HttpClient::getInstance()->pendingCount() == 0;
        }));
        // Gives the scene time to act on the answer once the client has finished.
        frames(2);
        return layer;
    }
    // nullptr when there is no such node, and also when the node is not a sprite.
    engine::Sprite* banner() const { return dynamic_cast<engine::Sprite*>(find({8, TessalyEvent::kBannerTag})); }
    // A missing menu and a hidden one count the same.
    bool closeShown() const
    {
        engine::Node* menu = find({8, TessalyEvent::kCloseMenuTag});
        return menu != nullptr && menu->isVisible();
    }
    std::string stored(const std::string& key) { return engine::UserDefaults::getInstance()->getStringForKey(key, ""); }
    bool cached(const std::string& name) { return engine::FileUtils::getInstance()->isFileExist(writablePath() + name); }

    PlatformServers servers;
    std::vector<unsigned char> picture;
};

TEST_F(EventSceneTest, NetworkPictureIsDownloadedCachedShownAndReusedOnTheNextVisit)
{
    servers.addPicture("summer.png", picture);
    // Three kinds of entry: a picture to download, a packaged picture with a link, and a packaged
    // picture whose item the store does not sell. The first is the one shown; the others test what
    // is stored and skipped.
    servers.setEventList(200, "[{\"image\":\"" + servers.pictureUrl("summer.png") +
                                  "\",\"param\":\"shp:summer\",\"timeleft\":\"60\",\"packageId\":\"\"},"
                                  "{\"image\":\"loading.png\",\"param\":\"url:http://example.invalid/app\","
                                  "\"timeleft\":\"0\",\"packageId\":\"com.friend.app\"},"
                                  "{\"image\":\"loading.png\",\"param\":\"buy:nothing_sold\",\"timeleft\":\"0\","
                                  "\"packageId\":\"com.other.app\"}]");
    TessalyEvent* layer = show();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(servers.lastQuery(), "id=com.vorlaneworks.zantrix&platform=android&v=0");
    // The list has been handled when show() returns, but the picture may take more frames to load,
    // so the banner is polled.
    ASSERT_TRUE(framesUntil([&] { return banner() != nullptr; }));
    EXPECT_TRUE(cached("event-summer.png"));
    EXPECT_EQ(servers.hits("/pics/summer.png"), 1);
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(find({8, TessalyEvent::kLoadingTag})->getLocalZOrder(), TessalyEvent::kLoadingZ);

    // Fills the height of the portrait screen, centred.
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    engine::Sprite* shown = banner();
    // Scaled by height alone: a picture 1024 high on a visible height of 2048 gets a scale of 2,
    // whatever its width.
    EXPECT_FLOAT_EQ(shown->getScale(), visible.height / shown->getContentSize().height);
    EXPECT_EQ(shown->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
    EXPECT_EQ(shown->getLocalZOrder(), TessalyEvent::kBannerZ);

    // Every event with a picture is remembered; a refused one keeps only its parameter.
    EXPECT_EQ(stored(Keys::eventUrl(0)), servers.pictureUrl("summer.png"));
    EXPECT_EQ(stored(Keys::eventParam(0)), "shp:summer");
    EXPECT_EQ(stored(Keys::eventUrl(1)), "loading.png");
    EXPECT_EQ(stored(Keys::eventParam(2)), "buy:nothing_sold");
    // Left empty although the list named a picture for this entry, so a later visit finds no
    // banner to show for a refused item.
    EXPECT_EQ(stored(Keys::eventUrl(2)), "");
    EXPECT_FALSE(layer->isSkipped(1));
    EXPECT_TRUE(layer->isSkipped(2));
    EXPECT_EQ(layer->getAction(), "shp:summer");
    // The action belongs to event 0, while the package id comes from event 2, even though that
    // event is skipped.
    EXPECT_EQ(layer->getPackageId(), "com.other.app") << "the last event with picture and parameter";

    // Both players' fingers at once count as one tap.
    touchDown(0, engine::Vec2(visible.width / 2, visible.height / 2));
    touchDown(1, engine::Vec2(visible.width / 3, visible.height / 3));
    frames(1);
    touchUp(0, engine::Vec2(visible.width / 2, visible.height / 2));
    touchUp(1, engine::Vec2(visible.width / 3, visible.height / 3));
    frames(1);
    ASSERT_EQ(postCount("TessalyEvent_shopclick"), 1);
    EXPECT_EQ(posts.back().text, "summer");
    EXPECT_EQ(postCount("TessalyEvent_close"), 0) << "a tap on the banner does not close it";

    show();
    ASSERT_TRUE(framesUntil([&] { return banner() != nullptr; }));
    // The list itself is asked for on each visit, which gives two hits there against a single one
    // for the picture.
    EXPECT_EQ(servers.hits("/pics/summer.png"), 1) << "the second showing comes from the cache";
    EXPECT_EQ(servers.hits("/tessalygames/events2.php"), 2);
}

TEST_F(EventSceneTest, AnAddressEndingInASlashIsCachedAsEventJpg)
{
    // Registered under an empty name, so the picture's address ends in the slash. Nothing is left
    // to build an "event-" name from, and the fixed name event.jpg is used.
    servers.addPicture("", picture);
    servers.setEventList(200, "[{\"image\":\"" + servers.pictureUrl("") + "\",\"param\":\"\"}]");
    show();
    ASSERT_TRUE(framesUntil([&] { return banner() != nullptr; }));
    EXPECT_TRUE(cached("event.jpg"));
    EXPECT_EQ(postCount("TessalyEvent_close"), 0);
}

TEST_F(EventSceneTest, EventsWithoutPicturePostTheirSettingsAndTheSceneClosesWithNothingToShow)
{
    // Covers the forms a setting can take: name and value, a name alone, a missing name, an empty
    // value, a parameter that is no setting, and an empty parameter.
    servers.setEventList(200, "[{\"image\":\"\",\"param\":\"set:freeride=4\",\"timeleft\":\"60\"},"
                              "{\"image\":\"\",\"param\":\"set:bonus\",\"timeleft\":\"5\"},"
                              "{\"image\":\"\",\"param\":\"set:=4\",\"timeleft\":\"1\"},"
                              "{\"image\":\"\",\"param\":\"set:name=\",\"timeleft\":\"1\"},"
                              "{\"image\":\"\",\"param\":\"url:http://example.invalid\",\"timeleft\":\"1\"},"
                              "{\"image\":\"\",\"param\":\"\"}]");
    show();
    std::vector<std::string> settings;
    for (const Post& post : posts) {
        if (post.name == "TessalyEvent_set") settings.push_back(post.text);
    }
    // A post joins name, value and time left: "set:freeride=4" with 60 gives "freeride|4|60". A
    // name without "=" gets the value 1. A missing name or an empty value after "=" drops the
    // setting.
    EXPECT_EQ(settings, (std::vector<std::string>{"freeride|4|60", "bonus|1|5"}));
    frames(30);
    EXPECT_EQ(postCount("TessalyEvent_close"), 1) << "closes once, on the frame after the list";
    EXPECT_EQ(banner(), nullptr);
}

TEST_F(EventSceneTest, EveryFailureOfEventZeroClosesTheSceneOnce)
{
    // Makes statement 1 count as owned, which the last case relies on.
    GameData::statementLock[1] = kStatementSelected;
    struct Case {
        const char* label;
        int status;
        std::string body;
    };
    // No picture is added under this name, so the address reaches the server but the download
    // fails.
    const std::string missing = servers.pictureUrl("missing.png");
    // The first four cases yield no usable list, the next four name a picture that can't be
    // loaded, and the last two have a good picture but an item that is refused.
    const Case cases[] = {
        {"empty list", 200, "[]"},
        {"not JSON", 200, "events: none"},
        {"not a list", 200, "{\"image\":\"loading.png\"}"},
        {"server error page", 500, "<html>down</html>"},
        {"https address is a resource name", 200, "[{\"image\":\"https://127.0.0.1/loading.png\",\"param\":\"\"}]"},
        {"missing resource", 200, "[{\"image\":\"no-such-banner.png\",\"param\":\"\"}]"},
        {"resource outside the folders", 200, "[{\"image\":\"/etc/hostname\",\"param\":\"\"}]"},
        {"picture not found", 200, "[{\"image\":\"" + missing + "\",\"param\":\"\"}]"},
        {"item the store does not sell", 200, "[{\"image\":\"loading.png\",\"param\":\"buy:nothing_sold\"}]"},
        {"item already owned", 200, "[{\"image\":\"loading.png\",\"param\":\"buy:unlock_statement_1\"}]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Closes are counted per case, so the posts of the previous one must go first.
        posts.clear();
        servers.setEventList(c.status, c.body);
        TessalyEvent* layer = show();
        ASSERT_NE(layer, nullptr);
        // The result is not checked here because the count below reports a close that never came;
        // the ten further frames would reveal a repeated one.
        framesUntil([&] { return postCount("TessalyEvent_close") > 0; });
        frames(10);
        EXPECT_EQ(postCount("TessalyEvent_close"), 1);
        EXPECT_TRUE(layer->isSkipped(0));
        EXPECT_EQ(banner(), nullptr);
        EXPECT_FALSE(closeShown());
    }
}

TEST_F(EventSceneTest, WithoutAnswerTheCachedBannerShowsEvenWhenItsItemIsNoLongerOffered)
{
    // TearDown calls stop() again later, so it has to tolerate a second call.
    servers.stop();  // nothing answers
    auto* defaults = engine::UserDefaults::getInstance();
    defaults->setStringForKey(Keys::eventUrl(0), "loading.png");
    defaults->setStringForKey(Keys::eventParam(0), "buy:unlock_statement_1");
    // With an answered list this same item makes the scene close. From the cache the banner is
    // shown all the same, but with its action emptied.
    GameData::statementLock[1] = kStatementSelected;
    TessalyEvent* layer = show(false);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(banner(), nullptr);
    EXPECT_TRUE(layer->getAction().empty());
    tap(engine::Vec2(100, 100));
    frames(5);
    EXPECT_EQ(postCount("TessalyEvent_click"), 0) << "the refused item makes the tap do nothing";
    EXPECT_EQ(postCount("TessalyEvent_close"), 0);

    // With no stored address there is nothing to fall back on, so the scene closes. No close was
    // posted before this point, which is why the count is exactly 1.
    defaults->setStringForKey(Keys::eventUrl(0), "");
    show(false);
    framesUntil([&] { return postCount("TessalyEvent_close") > 0; });
    EXPECT_EQ(postCount("TessalyEvent_close"), 1);
}

TEST_F(EventSceneTest, BuyBannerTapPostsTheClickAndTheStoreSellsTheItemForCocoa)
{
    GameData::charPrice[3] = 3;
    // Set before the cocoa is given, so that GameData::cocoa follows the inventory from the first
    // change on.
    engine::CurrencyInventory::getInstance()->setBalanceChangedCallback(
        [](const std::string&, int balance) { GameData::cocoa = balance; });
    engine::CurrencyInventory::getInstance()->give("currency_cocoa", 5);
    servers.setEventList(200, "[{\"image\":\"loading.png\",\"param\":\"buy:unlock_char_3\",\"timeleft\":\"0\"}]");
    show();
    ASSERT_NE(banner(), nullptr);
    tap(engine::Vec2(300, 300));
    // The tap does no more than post the click with the item; the purchase follows from it. The
    // price of 3 out of 5 cocoa leaves 2, and the unlock is recorded both in GameData and in the
    // user defaults.
    EXPECT_EQ(postCount("TessalyEvent_click"), 1);
    EXPECT_EQ(GameData::charLock[3], 1);
    EXPECT_EQ(engine::CurrencyInventory::getInstance()->balance("currency_cocoa"), 2);
    EXPECT_TRUE(engine::UserDefaults::getInstance()->getBoolForKey(Keys::unlockChar(3), false));
    tap(engine::Vec2(300, 300));
    EXPECT_EQ(engine::CurrencyInventory::getInstance()->balance("currency_cocoa"), 2) << "owned: not sold twice";
}

TEST_F(EventSceneTest, CloseButtonAndBackKeyCloseTheScene)
{
    servers.setEventList(200, "[{\"image\":\"loading.png\",\"param\":\"\"}]");
    show();
    ASSERT_TRUE(closeShown());
    engine::Node* button = find({8, TessalyEvent::kCloseMenuTag, TessalyEvent::kCloseButtonTag});
    ASSERT_NE(button, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // 84 pixels of the 1024 folder: 168 design units.
    const float side = button->getContentSize().width;
    EXPECT_FLOAT_EQ(side, 84.0f / engine::Director::getInstance()->getContentScaleFactor());
    // The scaled button is a tenth of the visible width. For a width of 1152 and a side of 168 it
    // measures 115.2, and its centre lies 0.8 of that, 92.16 units, from both the right and the
    // top edge.
    const float scale = 0.1f * visible.width / side;
    EXPECT_FLOAT_EQ(button->getScale(), scale);
    EXPECT_FLOAT_EQ(button->getPositionX(), visible.width - scale * side * 0.8f);
    EXPECT_FLOAT_EQ(button->getPositionY(), visible.height - scale * side * 0.8f);
    EXPECT_FLOAT_EQ(find({8, TessalyEvent::kLoadingTag})->getScale(), scale / 2);

    // The button's centre is converted to world coordinates, so the tap hits it wherever the
    // layout has put it.
    tap(button->convertToWorldSpace(engine::Vec2(side / 2, side / 2)));
    EXPECT_EQ(postCount("TessalyEvent_close"), 1);
    backKey();
    // The scene stays on the stage after the first close because the test does not replace it, so
    // the back key posts a second one.
    EXPECT_EQ(postCount("TessalyEvent_close"), 2);
}

TEST_F(EventSceneTest, TheUserIsRegisteredOnceAcrossVisits)
{
    servers.setEventList(200, "[]");
    show();
    // Registration takes two requests, one for the user and one for the profile, and may still be
    // running when show() returns. The stored number 2 marks its end, and the hits are counted
    // after that.
    ASSERT_TRUE(framesUntil([&] {
        return engine::UserDefaults::getInstance()->getIntegerForKey(Keys::kUserRegistered, 0) == 2;
    }));
    EXPECT_EQ(servers.hits("/vorlanegames/apis/initUser.php"), 1);
    EXPECT_EQ(servers.hits("/vorlanegames/apis/initProfile.php"), 1);
    EXPECT_NE(servers.lastBody("/vorlanegames/apis/initProfile.php").find("currencyType=cocoa"), std::string::npos);
    show();
    frames(10);
    // The mark in the user defaults outlives the scene, so the second visit does not register
    // again.
    EXPECT_EQ(servers.hits("/vorlanegames/apis/initUser.php"), 1);
}

} // namespace
} // namespace zxtest
