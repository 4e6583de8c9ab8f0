// The application shell's calls into the host, seen by recording host classes in a real JVM.
#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "support/TestJvm.h"
#include "support/HostRecord.h"

#include <string>

namespace {

using zxtest::GameFixture;
using zxtest::takeHostRecord;

// Runs during static initialisation, before main, so gtest already knows the environment when it
// starts the tests. gtest takes ownership of the pointer, so it must not be deleted here.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

// Ends in the bar that separates a recorded call from its argument, so appending an id gives a
// full line: kCancel + "0" is the cancel of reminder 0.
const std::string kCancel = "Activity.cancelLocalNotification(I)V|";

class GameAppHostTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // JVM.
        ASSERT_NE(zxtest::testJvm(), nullptr);
        zxtest::resetHost();
    }

    // Position of line in the record, failing the test when it is absent.
    static size_t at(const std::string& record, const std::string& line)
    {
        size_t pos = record.find(line);
        // EXPECT, because ASSERT needs a function returning void. A missing line yields npos, the
        // largest size_t, so a later EXPECT_LT with it on the left fails as well.
        EXPECT_NE(pos, std::string::npos) << line << "\nnot in:\n" << record;
        return pos;
    }
};

TEST_F(GameAppHostTest, LaunchInitialisesAdsAndCancelsTheReminders)
{
    launchApp();
    const std::string record = takeHostRecord();
    const size_t ads = at(record, "Activity.initFullScreenAds(Ljava/lang/String;)V");
    const size_t c0 = at(record, kCancel + "0");
    const size_t c1 = at(record, kCancel + "1");
    const size_t c2 = at(record, kCancel + "2");
    EXPECT_LT(ads, c0);
    EXPECT_LT(c0, c1);
    EXPECT_LT(c1, c2);
}

TEST_F(GameAppHostTest, BackgroundSchedulesTheFreeDayReminderAndForegroundCancelsIt)
{
    setTime(localEpoch(2026, 12, 23, 9));  // Wednesday 09:00: next Tuesday 18:00 is 6 days 9 hours away
    GameApp& app = launchApp();
    // Taking the record also empties it. Without this, the cancels made by the launch would mix
    // with the lines checked below.
    takeHostRecord();

    app.applicationDidEnterBackground();
    const std::string text = StaticData::sharedStaticData()->stringFromKey("freeday");
    const std::string away = takeHostRecord();
    const size_t pause = at(away, "zantrixmain.TapjoyXBridge.onPause()V");
    // The recorded arguments are the text, the delay in seconds and the id: 6 * 86400 + 9 * 3600 =
    // 550800, then 0.
    const size_t reminder = at(away, "Activity.showLocalNotification(Ljava/lang/String;II)V|" + text + "|" +
                                         std::to_string(6 * 86400 + 9 * 3600) + "|0");
    EXPECT_LT(pause, reminder);

    app.applicationWillEnterForeground();
    const std::string back = takeHostRecord();
    const size_t resume = at(back, "zantrixmain.TapjoyXBridge.onResume()V");
    EXPECT_LT(resume, at(back, kCancel + "0"));
    EXPECT_LT(at(back, kCancel + "0"), at(back, kCancel + "2"));
    EXPECT_EQ(back.find("showLocalNotification"), std::string::npos);
}

TEST_F(GameAppHostTest, OnlyTheSixthCountedCallShowsAnInterstitial)
{
    for (int call = 1; call <= 5; ++call) {
        Common::countedFullscreenAd();
    }
    EXPECT_EQ(takeHostRecord(), "");
    Common::countedFullscreenAd();
    EXPECT_EQ(takeHostRecord(), "Activity.showFullScreenAds()V");
    // The seventh call is silent again, so the count starts over after an interstitial instead of
    // staying at its limit.
    Common::countedFullscreenAd();
    EXPECT_EQ(takeHostRecord(), "");
}

TEST_F(GameAppHostTest, PlainInterstitialsAskTheirNetworkEveryTime)
{
    for (int call = 0; call < 2; ++call) {
        Common::checkAndShowFullscreenAd();
        EXPECT_EQ(takeHostRecord(), "Activity.showFullScreenAds()V");
        Common::showChartboost();
        EXPECT_EQ(takeHostRecord(), "Activity.showCBAds()V");
    }
    // Neither counts towards the every-sixth interstitial.
    EXPECT_EQ(Common::adsNum, 0);
}

TEST_F(GameAppHostTest, VideoAdTakesTheFirstReadyNetwork)
{
    struct Case {
        bool supersonic, unity;
        std::string shown;
    };
    const Case cases[] = {
        {true, true, "Activity.showSupersonicInterstitial()V"},
        {false, true, "Activity.showUnityAds()V"},
        {false, false, "Activity.showFullScreenAds()V"},
    };
    for (const Case& c : cases) {
        zxtest::setHostFlag("isSupersonicInterstitialReady", c.supersonic);
        zxtest::setHostFlag("showUnityAvailable", c.unity);
        Common::showVungleVideoAd();
        const std::string record = takeHostRecord();
        // Compares only the last line, so calls recorded before the chosen ad don't matter. With a
        // single line, rfind gives npos and npos + 1 wraps to 0, which compares the whole record.
        EXPECT_EQ(record.substr(record.rfind('\n') + 1), c.shown) << record;
    }
}

TEST_F(GameAppHostTest, MultiplayerMessagesAreCutTo51Characters)
{
    Common::sendMultiplayerMessage("S", "Z3");
    EXPECT_EQ(takeHostRecord(), "Activity.sendMultiplayerMessage(Ljava/lang/String;)V|SZ3");
    // The one-character tag counts towards the limit: "E" plus 80 x is cut to "E" plus 50 x.
    Common::sendMultiplayerMessage("E", std::string(80, 'x').c_str());
    EXPECT_EQ(takeHostRecord(), "Activity.sendMultiplayerMessage(Ljava/lang/String;)V|E" + std::string(50, 'x'));
}

} // namespace
