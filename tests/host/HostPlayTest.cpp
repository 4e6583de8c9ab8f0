// The game on its real host: a Java host loads the host build of the library, makes a GL context current
// and, through the engine's entry points alone, launches the game to the main menu, plays into a practice
// battle with touches, sends it to the background and back, and leaves it through the exit dialog. The
// game's host calls are read from the recording host classes; the main menu is checked on the drawn frame.

#include "HostGame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace hosttest;

class HostPlay : public ::testing::Test {
protected:
    void launchToMainMenu() { hosttest::launchToMainMenu(false); }
};

TEST_F(HostPlay, LaunchesToTheMainMenuPlaysPracticeAndGoesToTheBackground)
{
    if (!runsHere()) return;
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
    expectMainMenuDrawn("launched");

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
    if (!runsHere()) return;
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
