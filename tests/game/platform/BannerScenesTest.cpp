// The banner before a battle (from the event scene's cache) and the maker's banner with its reports.
#include "support/FrontFixture.h"
#include "support/PlatformServers.h"

#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/InternalBannerScene.h"
#include "platform/VorlaneBannerScene.h"

#include <algorithm>

namespace zxtest {
namespace {

using Tessaly::InternalBannerScene;
using Vorlane::VorlaneBannerScene;

// Stage and cache helpers shared by the tests of both banner scenes. The scenes report through
// named posts; the ones listed in SetUp are recorded, so a test can count them and read their
// text.
class BannerScenesTest : public FrontFixture {
protected:
    void SetUp() override
    {
        FrontFixture::SetUp();
        watch({"InternalBannerScene_close", "InternalBannerScene_click", "InternalBannerShop_click",
               "VorlaneBannerScene_close"});
    }
    // The director needs runWithScene for the first scene and replaceScene for later ones, and a
    // test may show several. The single frame lets the change take effect before the caller looks
    // at the stage.
    void run(engine::Scene* scene)
    {
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        frames(1);
    }
    // Fills slot 1, the place where the event scene keeps the second entry of its list, so the
    // banner can be tested without running that scene first.
    void cache(const std::string& url, const std::string& param)
    {
        auto* defaults = engine::UserDefaults::getInstance();
        defaults->setStringForKey(Keys::eventUrl(1), url);
        defaults->setStringForKey(Keys::eventParam(1), param);
    }
    engine::Node* banner() const { return find({8, InternalBannerScene::kBannerTag}); }
};

TEST_F(BannerScenesTest, InternalBannerWithNothingCachedClosesAtOnce)
{
    run(InternalBannerScene::scene());
    EXPECT_EQ(postCount("InternalBannerScene_close"), 1);
    EXPECT_TRUE(mainLayer<InternalBannerScene>()->isClosed());
    // Further frames would bring out a second close if the scene posted it on every update.
    frames(10);
    EXPECT_EQ(postCount("InternalBannerScene_close"), 1);
}

TEST_F(BannerScenesTest, InternalBannerShowsOnlyAPictureAlreadyDownloaded)
{
    const std::string url = "http://127.0.0.1:1/pics/winter.png";
    cache(url, "shp:winter");
    run(InternalBannerScene::scene());
    EXPECT_EQ(postCount("InternalBannerScene_close"), 1) << "not downloaded yet: no banner, and no request";
    EXPECT_EQ(engine::HttpClient::getInstance()->pendingCount(), 0u);

    auto* files = engine::FileUtils::getInstance();
    const std::vector<unsigned char> png = files->getDataFromFile(files->fullPathForFilename("loading.png"));
    // A downloaded picture is cached as "event-" plus the last part of its address, so winter.png
    // becomes event-winter.png. Writing a real PNG there makes the scene find it as if an earlier
    // visit had fetched it.
    ASSERT_TRUE(files->writeFileAtomically(writablePath() + "event-winter.png", png.data(), png.size()));
    // Drops the close posted by the first scene, so that the counts below belong to the second
    // one.
    posts.clear();
    run(InternalBannerScene::scene());
    // Read off the main thread: it arrives a frame or so later.
    ASSERT_TRUE(framesUntil([&] { return banner() != nullptr; }));
    EXPECT_TRUE(find({8, InternalBannerScene::kCloseMenuTag})->isVisible());
    tap(engine::Vec2(200, 200));
    // The "shp:" prefix selects the shop post, and the rest of the parameter, "winter", becomes
    // its text.
    ASSERT_EQ(postCount("InternalBannerShop_click"), 1);
    EXPECT_EQ(posts.back().text, "winter");
    backKey();
    EXPECT_EQ(postCount("InternalBannerScene_close"), 1);
}

TEST_F(BannerScenesTest, InternalBannerRefusesAnyItemAlreadyHeldButStillShows)
{
    // Marks the item named by "buy:unlock_char_3" as held. The banner still appears, but its
    // action is emptied and a tap then posts nothing.
    GameData::charLock[3] = 1;
    cache("loading.png", "buy:unlock_char_3");
    run(InternalBannerScene::scene());
    ASSERT_NE(banner(), nullptr);
    EXPECT_TRUE(mainLayer<InternalBannerScene>()->getAction().empty());
    tap(engine::Vec2(200, 200));
    EXPECT_EQ(postCount("InternalBannerScene_click"), 0);

    GameData::charLock[3] = 0;
    // The cached entry is unchanged; a new scene looks at the lock again and keeps the action this
    // time.
    run(InternalBannerScene::scene());
    EXPECT_EQ(mainLayer<InternalBannerScene>()->getAction(), "buy:unlock_char_3");
    tap(engine::Vec2(200, 200));
    EXPECT_EQ(postCount("InternalBannerScene_click"), 1);
}

// Adds a local ad server to the banner fixture. The certificates are made by WithSuiteCertificates
// and must exist before the server starts, hence the check ahead of using certs_.
class MakerBannerTest : public WithSuiteCertificates<BannerScenesTest> {
protected:
    void SetUp() override
    {
        BannerScenesTest::SetUp();
        ASSERT_TRUE(certsMade_);
        ASSERT_TRUE(servers.start(*certs_));
    }
    void TearDown() override
    {
        // The client is reset while the servers still run, so no request is left waiting on a
        // server that has gone; the base fixture is taken down last.
        engine::HttpClient::getInstance()->resetForTests();
        servers.stop();
        BannerScenesTest::TearDown();
    }
    PlatformServers servers;
};

TEST_F(MakerBannerTest, ImpressionAnswerIsStoredAndShownAndATapIsReported)
{
    servers.setImpressionAnswer("{\"image\":\"loading.png\",\"text\":\"Try it\",\"url\":\"http://example.invalid/get\","
                                "\"partnerId\":\"p7\",\"packageId\":\"com.friend.app\"}");
    run(VorlaneBannerScene::scene());
    ASSERT_TRUE(framesUntil([&] { return find({8, VorlaneBannerScene::kBannerTag}) != nullptr; }));
    // Fields without a value in this fixture are still sent, with nothing after the equals sign,
    // so the form has the same shape whatever is known.
    EXPECT_EQ(servers.lastBody("/vorlanegames/ads/api/impression.php"),
              "deviceId=&appId=&platform=android&display=p&lang=&countryId=");
    auto* defaults = engine::UserDefaults::getInstance();
    // The answer is kept in the user defaults, and the click report further down carries the
    // partner and package ids from it.
    EXPECT_EQ(defaults->getStringForKey(Keys::kBannerText, ""), "Try it");
    EXPECT_EQ(defaults->getStringForKey(Keys::kBannerUrl, ""), "http://example.invalid/get");
    EXPECT_EQ(defaults->getStringForKey(Keys::kBannerPartnerId, ""), "p7");
    EXPECT_EQ(defaults->getStringForKey(Keys::kBannerPackageId, ""), "com.friend.app");

    engine::Node* button = find({8, VorlaneBannerScene::kCloseMenuTag, VorlaneBannerScene::kCloseButtonTag});
    ASSERT_NE(button, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    const float side = button->getContentSize().width;
    // The button takes 280 of every 2048 units of visible height, capped at four times the content
    // scale factor. With a height of 2048, a side of 140 and a factor of 1, the scale is 2. The
    // scaled side is then 280, and the centre sits one and a half sides, 420 units, from the right
    // edge.
    const float scale = std::min(visible.height / 2048.f * 280.f / side * factor, 4.f * factor);
    EXPECT_FLOAT_EQ(button->getScale(), scale);
    EXPECT_FLOAT_EQ(button->getPositionX(), visible.width - scale * side * 1.5f);

    tap(engine::Vec2(300, 300));
    ASSERT_TRUE(framesUntil([&] { return servers.hits("/vorlanegames/ads/api/click.php") == 1; }));
    EXPECT_EQ(servers.lastBody("/vorlanegames/ads/api/click.php"),
              "deviceId=&appId=&partnerId=p7&platform=android&packageId=com.friend.app&countryId=");
    // A tap on the banner reports the click and leaves the scene open.
    EXPECT_EQ(postCount("VorlaneBannerScene_close"), 0);
}

// Values the ad server sends back are escaped in the reports: they cannot add form pairs of their own.
TEST_F(MakerBannerTest, ServerGivenValuesInTheReportsAreEscaped)
{
    servers.setImpressionAnswer("{\"image\":\"loading.png\",\"text\":\"\",\"url\":\"http://example.invalid/get\","
                                "\"partnerId\":\"x&y=z\",\"packageId\":\"com.a&deviceId=evil\"}");
    run(VorlaneBannerScene::scene());
    ASSERT_TRUE(framesUntil([&] { return find({8, VorlaneBannerScene::kBannerTag}) != nullptr; }));
    tap(engine::Vec2(300, 300));
    ASSERT_TRUE(framesUntil([&] { return servers.hits("/vorlanegames/ads/api/click.php") == 1; }));
    const std::string body = servers.lastBody("/vorlanegames/ads/api/click.php");
    // The escapes use lower-case hex digits, so "=" turns into %3d; an encoder writing %3D would
    // fail this comparison.
    EXPECT_EQ(body, "deviceId=&appId=&partnerId=x%26y%3dz&platform=android&packageId=com.a%26deviceId%3devil&countryId=");
    EXPECT_EQ(std::count(body.begin(), body.end(), '&'), 5) << "six pairs, as the form has";
}

TEST_F(MakerBannerTest, AnUnreadableAnswerClosesTheMakerBanner)
{
    servers.setImpressionAnswer("no banner today");
    run(VorlaneBannerScene::scene());
    ASSERT_TRUE(framesUntil([&] { return postCount("VorlaneBannerScene_close") > 0; }));
    // By now the close has been posted; the extra frames show that it is not posted again.
    frames(5);
    EXPECT_EQ(postCount("VorlaneBannerScene_close"), 1);
    EXPECT_EQ(find({8, VorlaneBannerScene::kBannerTag}), nullptr);
}

} // namespace
} // namespace zxtest
