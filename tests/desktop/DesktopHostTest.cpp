// The desktop host's answers to the game's host calls: the real bridge, a real VM, the desktop host classes.
#include "host/HostOverlay.h"
#include "host/DesktopHost.h"

#include "bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Checks what the desktop host answers when the game calls the bridge. A global environment starts
// one host for the whole run, with a temporary folder for its files, and the tests share it. Calls
// that answer later do so through the NotificationCenter: a test adds an observer, makes the call,
// then runs frames() until the answer is due. Observers hold references to a test's local
// variables, so they are removed at its end, and tests that run a scene also reset the director.
std::unique_ptr<DesktopHost> g_host;
std::string g_writable;

class DesktopHostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // mkdtemp writes the finished name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/zx-desktop-host-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        // The slash is needed because the tests append file names directly, as in g_writable +
        // "host-login".
        g_writable = std::string(dir) + "/";
        DesktopHost::Options options;
        options.classPath = ZX_HOST_CLASSES;
        options.writable = g_writable;
        // Fixed answers for the tests below: language and country must win over the machine's
        // locale, and a one-second ad sets the frame counts in the video tests.
        options.settings = {"language=th", "country=TH", "ad.seconds=1"};
        std::string why;
        g_host = DesktopHost::start(options, why);
        ASSERT_NE(g_host, nullptr) << why;
    }
    void TearDown() override
    {
        // The host goes first, so that it is no longer running when its folder is deleted.
        g_host.reset();
        std::filesystem::remove_all(g_writable);
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so it must not be deleted here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new DesktopHostEnvironment());

// The buffer starts as "unset", so a getter that writes nothing can't pass for one that answers
// with an empty text, which is what getGCMRegisterID is expected to do.
std::string outText(void (*getter)(char*, size_t))
{
    char out[100] = "unset";
    getter(out, sizeof out);
    return out;
}

// Frames as the runner drives them: the host's queue, then the director.
void frames(int count)
{
    // Each round moves the clock and the director on by the same 1/60 s, so 60 rounds make one
    // second. The host's queue runs first, so its answers are in before the director's frame.
    for (int i = 0; i < count; ++i) {
        g_host->frame();
        engine::Clock::advance(1.0 / 60);
        engine::Director::getInstance()->mainLoop(1.0f / 60);
    }
}

TEST(DesktopHost, AnswersTheGamesQuestionsAsADesktopWould)
{
    ASSERT_NE(g_host, nullptr);
    // Answers are turned into text so that flags, strings and null fit one table. They are
    // functions, so the host is asked in the loop and not while the table is built.
    struct Case {
        const char* call;
        std::function<std::string()> answer;
        std::string expected;
    };
    // Where a call may fail or return null, the text shows it: getBundleString gives "false" when
    // it finds nothing, and migme_getUserID is put in quotes so that an empty id ('') differs from
    // null.
    const std::vector<Case> cases = {
        {"getBundleString EventVersion", [] { char out[100]; return Tessaly::getBundleString("EventVersion", out) ? std::string(out) : "false"; }, "1"},
        {"getBundleString AdMobId (no ad networks)", [] { char out[100]; return Tessaly::getBundleString("AdMobId", out) ? std::string(out) : "false"; }, "false"},
        {"getBundleBoolean", [] { return std::string(Tessaly::getBundleBoolean("UnknownFlag") ? "true" : "false"); }, "false"},
        {"getBundleId", [] { return outText(Tessaly::getBundleId); }, "com.vorlaneworks.zantrix"},
        {"getVersionID", [] { return outText(Tessaly::getVersionID); }, "1.0"},
        {"getDeviceLanguage (a setting over the locale)", [] { return outText(Tessaly::getDeviceLanguage); }, "th"},
        {"getDeviceCountry", [] { return outText(Tessaly::getDeviceCountry); }, "TH"},
        {"getGCMRegisterID (no push service)", [] { return outText(Tessaly::getGCMRegisterID); }, ""},
        {"detectInstalled", [] { return std::string(Tessaly::detectInstalled("com.example.app") ? "true" : "false"); }, "false"},
        {"isConnectedInternet (services off)", [] { return std::string(Tessaly::isConnectedInternet() ? "true" : "false"); }, "false"},
        {"showUnityAvailable (ads as an overlay)", [] { return std::string(Tessaly::showUnityAvailable() ? "true" : "false"); }, "true"},
        {"isSupersonicInterstitialReady (interstitials off)", [] { return std::string(Tessaly::isSupersonicInterstitialReady() ? "true" : "false"); }, "false"},
        {"isFullScreenAdsLoaded (interstitials off)", [] { return std::string(Tessaly::isFullScreenAdsLoaded() ? "true" : "false"); }, "false"},
        {"migme_getUserID", [] { const char* id = Tessaly::migme_getUserID(); return id ? std::string("'") + id + "'" : "null"; }, "''"},
        {"getFacebookToken", [] { const char* token = Tessaly::getFacebookToken(); return token ? std::string(token) : "null"; }, "null"},
        {"isWebViewShowing", [] { return std::string(Tessaly::isWebViewShowing() ? "true" : "false"); }, "false"},
    };
    // EXPECT lets the loop go on after a wrong answer, and the call's name tells which one it was.
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer(), c.expected) << c.call;
    }
}

// The id must be 32 lowercase hex digits, the same on a second call, and equal to what the host
// has written to its file.
TEST(DesktopHost, TheDeviceIdIsMadeOnceAndKept)
{
    const std::string first = outText(Tessaly::getUDID);
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{32}"))) << first;
    EXPECT_EQ(outText(Tessaly::getUDID), first);
    std::ifstream kept(g_writable + "host-device-id");
    std::string stored;
    kept >> stored;
    EXPECT_EQ(stored, first);
}

TEST(DesktopHost, TheLoginIsSimulatedLocallyAndAnsweredOnTheEngineThread)
{
    std::vector<std::string> answers;
    auto* centre = engine::NotificationCenter::getInstance();
    // The node serves only as the observer's key. The RefPtr keeps it alive until
    // removeAllObservers has used it.
    engine::RefPtr<engine::Node> target(engine::Node::create());
    centre->addObserver(target.get(), "vorlane_login", [&](engine::Ref* object) {
        auto* text = dynamic_cast<engine::ValueObject*>(object);
        answers.push_back(text ? text->value().asString() : "<none>");
    });
    EXPECT_FALSE(Tessaly::vorlane_isLoggedin());
    Tessaly::vorlane_login("", "");
    EXPECT_TRUE(answers.empty()) << "answered from the host's queue, not inside the call";
    frames(1);  // the host answers, and the callback runs before the next frame
    // ASSERT and not EXPECT, because the next line reads answers[0].
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "Signed in as the desktop player.");
    EXPECT_TRUE(Tessaly::vorlane_isLoggedin());
    EXPECT_TRUE(std::filesystem::exists(g_writable + "host-login"));

    // Logging out is also answered through the queue, hence another frame. It leaves the shared
    // host logged out again.
    Tessaly::vorlane_logout();
    frames(1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], "") << "an empty text refreshes the button without an alert";
    EXPECT_FALSE(Tessaly::vorlane_isLoggedin());
    centre->removeAllObservers(target.get());
}

TEST(DesktopHost, ARewardVideoCoversTheGameThenGrantsItsRewardThroughTheCallback)
{
    engine::Clock::setFixed(1798020000);  // the overlay's time is the game's clock
    auto* director = engine::Director::getInstance();
    // The ad is looked up as a child of the running scene, so a scene has to be running before the
    // video starts.
    director->runWithScene(engine::Scene::create());
    frames(1);
    int rewards = 0;
    auto* centre = engine::NotificationCenter::getInstance();
    engine::RefPtr<engine::Node> target(engine::Node::create());
    centre->addObserver(target.get(), "reward_unityvideo_callback", [&](engine::Ref*) { ++rewards; });

    Tessaly::showUnityRewardAds();
    EXPECT_TRUE(g_host->overlay().adShowing());
    ASSERT_NE(director->getRunningScene()->getChildByName("host-ad"), nullptr);
    // Half of the one-second video: 30 frames of 1/60 s.
    frames(30);
    EXPECT_EQ(rewards, 0) << "not before the video has run its time";
    EXPECT_TRUE(g_host->overlay().adShowing());
    // Now 70 frames in all, about 1.17 s, so the video is over. The reward must have come exactly
    // once and the overlay must have left the scene.
    frames(40);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(g_host->overlay().adShowing());
    EXPECT_EQ(director->getRunningScene()->getChildByName("host-ad"), nullptr);

    centre->removeAllObservers(target.get());
    director->resetForTests();
}

// Takes every touch that reaches it.
class TouchCounter : public engine::Layer {
public:
    bool init() override
    {
        if (!engine::Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        return true;
    }
    // Returning true claims the touch. Only beginnings are counted, so one tap adds one.
    bool onTouchBegan(engine::Touch*) override
    {
        ++began;
        return true;
    }
    int began = 0;
};

// Interstitials must neither cover the game nor pay, while a reward video does both. The touch
// counter stands in for the game: a tap that it doesn't count was stopped on the way.
TEST(DesktopHost, InterstitialsAreSkippedByDefaultSoTheTapAfterOneReachesTheGame)
{
    engine::Clock::setFixed(1798020000);
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    auto* game = engine::createAutoreleased<TouchCounter>();
    scene->addChild(game);
    director->runWithScene(scene);
    frames(1);
    int rewards = 0;
    auto* centre = engine::NotificationCenter::getInstance();
    engine::RefPtr<engine::Node> target(engine::Node::create());
    centre->addObserver(target.get(), "reward_unityvideo_callback", [&](engine::Ref*) { ++rewards; });
    const struct {
        const char* call;
        std::function<void()> show;
    } interstitials[] = {
        {"showFullScreenAds", [] { Tessaly::showFullScreenAds(); }},
        {"showCBAds", [] { Tessaly::showCBAds(); }},
        {"showSupersonicInterstitial", [] { Tessaly::showSupersonicInterstitial(); }},
        {"showUnityAds", [] { Tessaly::showUnityAds(); }},
        {"showVideoAds", [] { ::showVideoAds(); }},
    };
    int taps = 0;
    for (const auto& ad : interstitials) {
        // Names the ad call in any failure inside this round, as the checks are the same for all
        // five.
        SCOPED_TRACE(ad.call);
        ad.show();
        EXPECT_FALSE(g_host->overlay().adShowing());
        // Beginning and end of the tap are queued under the same touch id, with a frame after each
        // so that the director handles them one after the other.
        director->queueTouchBegan(7, engine::Vec2(100, 100));
        frames(1);
        director->queueTouchEnded(7, engine::Vec2(100, 100));
        frames(1);
        // The expected count rises with each ad, from 1 to 5, so a single swallowed tap shows up
        // in its own round.
        EXPECT_EQ(game->began, ++taps);
    }
    EXPECT_EQ(rewards, 0);
    // The store's reward video still covers the game while it runs.
    Tessaly::showUnityRewardAds();
    EXPECT_TRUE(g_host->overlay().adShowing());
    director->queueTouchBegan(7, engine::Vec2(100, 100));
    frames(1);
    director->queueTouchEnded(7, engine::Vec2(100, 100));
    frames(1);
    // The tap made during the video must not arrive: the count is still 5.
    EXPECT_EQ(game->began, taps);
    // With the two frames of the tap this makes 72, or 1.2 s, enough for the one-second video to
    // end and pay.
    frames(70);
    EXPECT_EQ(rewards, 1);
    centre->removeAllObservers(target.get());
    director->resetForTests();
}

TEST(DesktopHost, OnlinePlayWithoutAnyoneToInviteFailsAtOnce)
{
    int failures = 0;
    auto* centre = engine::NotificationCenter::getInstance();
    engine::RefPtr<engine::Node> target(engine::Node::create());
    centre->addObserver(target.get(), "multiplayer_ConnectFail", [&](engine::Ref*) { ++failures; });
    Tessaly::getMultiplayerMatch(1, 1, false);  // invite friends, with no --peer given
    // One frame is enough: the failure has to come at once, without waiting for a connection to
    // time out, and only once.
    frames(1);
    EXPECT_EQ(failures, 1);
    centre->removeAllObservers(target.get());
}

} // namespace
