// What the first scenes and the banners tell the host, seen by the recording host classes in a real JVM.
#include "support/FrontFixture.h"
#include "support/PlatformServers.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "support/TestJvm.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "support/HostRecord.h"
#include "menus/Loading.h"
#include "platform/TessalyEvent.h"
#include "platform/VorlaneBannerScene.h"

#include <string>

namespace zxtest {
namespace {

// Registering at namespace scope happens before main runs the tests, so the JVM environment is set
// up ahead of the first test. googletest takes ownership of it; nothing here may delete it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

class FrontHostTest : public FrontFixture {
protected:
    void SetUp() override
    {
        FrontFixture::SetUp();
        ASSERT_NE(testJvm(), nullptr);
        resetHost();
    }
    // Searches for a substring, not a whole line, so a caller may leave out the class prefix, as
    // in "connectGoogle()V", or start in the middle at a "|".
    static bool has(const std::string& record, const std::string& line)
    {
        return record.find(line) != std::string::npos;
    }
    static int count(const std::string& record, const std::string& line)
    {
        int n = 0;
        // Each search resumes one character past the last hit, so two entries in the same record
        // count as two.
        for (size_t at = record.find(line); at != std::string::npos; at = record.find(line, at + 1)) ++n;
        return n;
    }
};

TEST_F(FrontHostTest, SplashShowsTheInterstitialAndLoadingSignsInForOnlinePlay)
{
    launchApp();
    // The two waits bracket the change of scene: nothing is shown at 5.9 s, and by 6.2 s Loading
    // is the main layer and the ad call has been recorded.
    seconds(5.9f);
    std::string record = takeHostRecord();
    EXPECT_FALSE(has(record, "Activity.showCBAds()V"));
    seconds(0.3f);
    ASSERT_NE(mainLayer<Loading>(), nullptr);
    record = takeHostRecord();
    EXPECT_TRUE(has(record, "Activity.showCBAds()V")) << record;
    EXPECT_TRUE(has(record, "connectGoogle()V")) << record;

    // The click is posted by hand below, so the handlers have to be registered first or nothing
    // would log "promotion_banner".
    Loading::registerEventHandlers();
    engine::NotificationCenter::getInstance()->postNotification("TessalyEvent_click");
    EXPECT_TRUE(has(takeHostRecord(), "Activity.logEvent(Ljava/lang/String;)V|promotion_banner"));
    engine::NotificationCenter::getInstance()->postNotification("TessalyEvent_close");
}

class EventHostTest : public WithSuiteCertificates<FrontHostTest> {
protected:
    void SetUp() override
    {
        FrontHostTest::SetUp();
        // These are fatal checks because certs_ is dereferenced next. A fatal failure in SetUp
        // makes googletest skip the test body, though TearDown still runs.
        ASSERT_TRUE(certsMade_);
        ASSERT_TRUE(servers.start(*certs_));
        watch({"TessalyEvent_close"});
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the client is reset while the servers still run, then they
        // stop, then the base fixture goes.
        engine::HttpClient::getInstance()->resetForTests();
        servers.stop();
        FrontHostTest::TearDown();
    }
    PlatformServers servers;
};

TEST_F(EventHostTest, ALinkBannerTracksTheInstallOfItsPackageOnce)
{
    // Has to be set before the scene runs, since the list request carries it as "v=3".
    setHostText("getBundleString:EventVersion", "3");
    servers.setEventList(200, "[{\"image\":\"loading.png\",\"param\":\"url:http://example.invalid/app\","
                              "\"timeleft\":\"0\",\"packageId\":\"com.friend.app\"}]");
    engine::Director::getInstance()->runWithScene(Tessaly::TessalyEvent::scene());
    frames(1);
    // The banner depends on an answer that comes over a socket, so the test waits for the node
    // rather than for a fixed number of frames.
    ASSERT_TRUE(framesUntil([&] { return find({8, Tessaly::TessalyEvent::kBannerTag}) != nullptr; }));
    EXPECT_EQ(servers.lastQuery(), "id=com.vorlaneworks.zantrix&platform=android&v=3") << "the host's event version";
    std::string record = takeHostRecord();
    EXPECT_TRUE(has(record, "Activity.isFullScreenAdsLoaded()Z"));

    // The answer at the time of the tap decides the log's suffix: false gives
    // "not_installed_before".
    setHostFlag("detectInstalled", false);
    tap(engine::Vec2(300, 300));
    record = takeHostRecord();
    EXPECT_TRUE(has(record, "Activity.logEvent(Ljava/lang/String;)V|ClickedBanner")) << record;
    EXPECT_TRUE(has(record, "|Vorlane_bannerClick_com.friend.app_|not_installed_before")) << record;
    // The "url:" prefix of the event's param is gone by the time the host is asked to open it.
    EXPECT_TRUE(has(record, "Activity.openURL(Ljava/lang/String;)V|http://example.invalid/app")) << record;
    auto* defaults = engine::UserDefaults::getInstance();
    EXPECT_EQ(defaults->getStringForKey(Keys::kBannerPackageId, ""), "com.friend.app");

    setHostFlag("detectInstalled", true);  // installed from the store page, then back in the game
    backKey();
    backKey();
    record = takeHostRecord();
    // Two back keys give two close posts but a single install entry. The per-package flag checked
    // below is set by then.
    EXPECT_EQ(count(record, "Vorlane_banner_clickedAndInstalled_com.friend.app"), 1) << record;
    EXPECT_EQ(postCount("TessalyEvent_close"), 2);
    EXPECT_TRUE(defaults->getBoolForKey(Keys::bannerInstalled("com.friend.app"), false));
}

TEST_F(EventHostTest, TheMakerBannerReportsAnInstallOnceWithTheHostsDeviceFacts)
{
    // These four answers turn up in the impression body as deviceId, appId, lang and countryId, so
    // they must be in place before the scene is entered.
    setHostText("getUDID", "dev-1");
    setHostText("getBundleId", "com.vorlaneworks.zantrix");
    setHostText("getDeviceLanguage", "en");
    setHostText("getDeviceCountry", "ID");
    // The partnerId and packageId given here must come back in the install report; the url goes to
    // the host as it stands.
    servers.setImpressionAnswer("{\"image\":\"loading.png\",\"text\":\"\",\"url\":\"http://example.invalid/get\","
                                "\"partnerId\":\"p7\",\"packageId\":\"com.friend.app\"}");
    watch({"VorlaneBannerScene_close"});
    engine::Director::getInstance()->runWithScene(Vorlane::VorlaneBannerScene::scene());
    frames(1);
    ASSERT_TRUE(framesUntil([&] { return find({8, Vorlane::VorlaneBannerScene::kBannerTag}) != nullptr; }));
    EXPECT_EQ(servers.lastBody("/vorlanegames/ads/api/impression.php"),
              "deviceId=dev-1&appId=com.vorlaneworks.zantrix&platform=android&display=p&lang=en&countryId=ID");

    setHostFlag("detectInstalled", false);
    tap(engine::Vec2(300, 300));
    EXPECT_TRUE(has(takeHostRecord(), "Activity.openURL(Ljava/lang/String;)V|http://example.invalid/get"));
    setHostFlag("detectInstalled", true);
    backKey();
    backKey();
    // Waiting for the first hit alone could end before a duplicate report arrived. With no request
    // pending as well, the exact count of 1 below covers both back keys.
    ASSERT_TRUE(framesUntil([&] {
        return servers.hits("/vorlanegames/ads/api/install.php") >= 1 && engine::HttpClient::getInstance()->pendingCount() == 0;
    }));
    EXPECT_EQ(servers.hits("/vorlanegames/ads/api/install.php"), 1);
    // Unlike the impression, the install report has no display or lang, and adds the partner and
    // package from the server's answer.
    EXPECT_EQ(servers.lastBody("/vorlanegames/ads/api/install.php"),
              "deviceId=dev-1&appId=com.vorlaneworks.zantrix&partnerId=p7&platform=android&packageId=com.friend.app&countryId=ID");
    EXPECT_EQ(postCount("VorlaneBannerScene_close"), 2);
}

} // namespace
} // namespace zxtest
