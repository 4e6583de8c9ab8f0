// The game on its real host: a Java host loads the host build of the library, makes a GL context current
// and, through the engine's entry points alone, launches the game to the main menu, plays into a practice
// battle with touches, sends it to the background and back, and leaves it through the exit dialog. The
// game's host calls are read from the recording host classes; the main menu is checked on the drawn frame.

#include "HostJvm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace hosttest;

// A 9:16 portrait frame: the design space is 1152 x 2048 units.
constexpr int kWidth = 180;
constexpr int kHeight = 320;
constexpr float kDesignWidth = 1152.f;
// Real seconds, generous for a sanitizer build: frames run as fast as they can, but the loading scene
// waits for its pictures, decoded in real time.
constexpr double kLaunchSeconds = 60;

std::string calls()
{
    return callString(kPhoneHost, "calls", "()Ljava/lang/String;");
}

int framesUntil(const char* marker, int max)
{
    return callInt(kPhoneHost, "framesUntil", "(Ljava/lang/String;I)I", text(marker), jint(max));
}

bool frames(int count)
{
    return callBool(kPhoneHost, "frames", "(I)Z", jint(count));
}

bool tap(float designX, float designY)
{
    return callBool(kPhoneHost, "tap", "(FF)Z", jfloat(designX), jfloat(designY));
}

// Every entry of `expected`, in this order, among the recorded host calls.
void expectInOrder(const std::string& recorded, std::initializer_list<const char*> expected)
{
    size_t at = 0;
    for (const char* entry : expected) {
        size_t found = recorded.find(entry, at);
        EXPECT_NE(found, std::string::npos) << "missing (in this order): " << entry << "\nin:\n" << recorded;
        if (found != std::string::npos) at = found + 1;
    }
}

class HostPlay : public ::testing::Test {
protected:
    // Launches through the host's start-up and plays frames until the main menu has settled.
    void launchToMainMenu()
    {
        const std::string resources = resourceFolder();
        const std::string writable = writableFolder();
        ASSERT_TRUE(callBool(kPhoneHost, "start", "(Ljava/lang/String;Ljava/lang/String;II)Z",
                             text(resources.c_str()), text(writable.c_str()), jint(kWidth), jint(kHeight)));
        // The main menu's version check asks the host for the installed version.
        ASSERT_TRUE(callBool(kPhoneHost, "playUntil", "(Ljava/lang/String;D)Z", text("Activity.getVersionID()"),
                             jdouble(kLaunchSeconds)))
            << calls();
        // Its title and buttons have come to rest by now.
        ASSERT_TRUE(frames(60));
    }

    // Red, green, blue of a drawn pixel (x from the left, y from the top).
    static void rgb(int x, int y, int& r, int& g, int& b)
    {
        const unsigned value = static_cast<unsigned>(callInt(kPhoneHost, "rgba", "(II)I", jint(x), jint(y)));
        r = int(value >> 24);
        g = int((value >> 16) & 0xff);
        b = int((value >> 8) & 0xff);
    }

    void savePicture(const char* name)
    {
        const std::string path = std::string(::testing::TempDir()) + name;
        if (callBool(kPhoneHost, "save", "(Ljava/lang/String;)Z", text(path.c_str()))) {
            std::printf("the drawn frame is in %s\n", path.c_str());
        }
    }
};

TEST_F(HostPlay, LaunchesToTheMainMenuPlaysPracticeAndGoesToTheBackground)
{
    if (!claimLaunch()) GTEST_SKIP() << "the library has launched in this process already";
    ASSERT_NO_FATAL_FAILURE(launchToMainMenu());
    expectInOrder(calls(), {
                               "Activity.initFullScreenAds(Ljava/lang/String;)V",
                               "Activity.cancelLocalNotification(I)V|0",
                               "Activity.cancelLocalNotification(I)V|2",
                               "Activity.showCBAds()V",              // the splash
                               "Activity.connectGoogle()V",          // the loading scene
                               "Activity.isFullScreenAdsLoaded()Z",  // the event scene, closed: no services
                               "Activity.getVersionID()Ljava/lang/String;",
                           });

    // The main menu as drawn: the dark night sky at the sides, the pink title banner at the top, the white
    // "VS" on its orange star in the middle.
    struct Probe {
        const char* what;
        int x, y;
        bool (*looks)(int r, int g, int b);
    };
    const Probe probes[] = {
        {"night sky", 4, 160, [](int r, int g, int b) { return r < 90 && g < 70 && b > 40 && b > r; }},
        {"title banner", 90, 36, [](int r, int g, int b) { return r > 180 && b > 100 && g < r - 60; }},
        {"VS", 90, 112, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; }},
        {"star behind VS", 62, 125, [](int r, int g, int b) { return r > 220 && g > 130 && g < 210 && b < 110; }},
    };
    bool allLook = true;
    for (const Probe& probe : probes) {
        int r = 0, g = 0, b = 0;
        rgb(probe.x, probe.y, r, g, b);
        const bool looks = probe.looks(r, g, b);
        allLook = allLook && looks;
        EXPECT_TRUE(looks) << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << r << ", " << g << ", "
                           << b;
    }
    if (!allLook) savePicture("zx-host-main-menu.ppm");

    // Practice, then the missions' start button.
    ASSERT_TRUE(tap(kDesignWidth / 2 - 380, 673));
    EXPECT_NE(calls().find("Activity.logEvent(Ljava/lang/String;Ljava/lang/String;)V|BattleMode|1"),
              std::string::npos);
    ASSERT_TRUE(frames(90));
    ASSERT_TRUE(tap(kDesignWidth / 2, 120));
    ASSERT_TRUE(frames(90));
    // The bottom player takes the character in the middle of the carousel.
    ASSERT_TRUE(tap(kDesignWidth / 2, 450));
    ASSERT_GT(framesUntil("|PlayCharacter|", 60), 0) << calls();
    ASSERT_TRUE(frames(30));
    calls();

    ASSERT_TRUE(callBool(kPhoneHost, "pause", "()Z"));
    const std::string away = calls();
    expectInOrder(away, {"TapjoyXBridge.onPause()V", "Activity.showLocalNotification(Ljava/lang/String;II)V|"});
    EXPECT_NE(away.find("|0"), std::string::npos) << "the reminder has id 0: " << away;
    EXPECT_FALSE(frames(1)) << "no frames while in the background";

    ASSERT_TRUE(callBool(kPhoneHost, "resume", "()Z"));
    expectInOrder(calls(), {"TapjoyXBridge.onResume()V", "Activity.cancelLocalNotification(I)V|0",
                            "Activity.cancelLocalNotification(I)V|1", "Activity.cancelLocalNotification(I)V|2"});
    EXPECT_TRUE(frames(60));
}

TEST_F(HostPlay, TheExitDialogsYesAsksTheHostToFinish)
{
    if (!claimLaunch()) GTEST_SKIP() << "the library has launched in this process already";
    ASSERT_NO_FATAL_FAILURE(launchToMainMenu());
    calls();

    // The back key on the main menu opens the exit dialog; Yes ends the game.
    ASSERT_TRUE(callBool(kPhoneHost, "backKey", "()Z"));
    ASSERT_TRUE(frames(60));
    ASSERT_TRUE(tap(kDesignWidth / 3, 2048 * 0.3f));
    ASSERT_GT(framesUntil("EngineHost.finish()V", 5), 0) << calls();
    const std::string ending = calls();
    EXPECT_EQ(ending.find("EngineHost.finish()V"), ending.rfind("EngineHost.finish()V")) << "told once: " << ending;

    StderrCapture capture;
    EXPECT_FALSE(frames(1));
    EXPECT_NE(capture.text().find("Refused the host's frame: the game has finished."), std::string::npos);
    EXPECT_EQ(calls(), "") << "nothing more once the game has finished";
}

} // namespace
