// What a real phone does to the library beyond a straight game: the GL context taken away and a new one
// made on a new GL thread mid-battle, an activity destroyed and made again in the same process, a resume that
// comes before the view has a context, refusals from every thread, and the host's callbacks coming from the UI
// thread. Each test launches the library in a process of its own; the view runs on a GL thread of its own.

#include "HostGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace hosttest;

std::string glThreadName()
{
    return callString(kPhoneHost, "glThreadName", "()Ljava/lang/String;");
}

std::string glObjects()
{
    return callString(kPhoneHost, "glObjects", "()Ljava/lang/String;");
}

bool sameFrameAgain()
{
    return callBool(kPhoneHost, "sameFrameAgain", "()Z");
}

size_t countLines(const std::string& text, const std::string& line)
{
    std::istringstream in(text);
    size_t count = 0;
    for (std::string each; std::getline(in, each);) count += each == line ? 1 : 0;
    return count;
}

class HostLifecycle : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!runsHere()) return;
        ASSERT_NO_FATAL_FAILURE(launchToMainMenu(true));
        calls();
    }
};

TEST_F(HostLifecycle, AContextLostMidBattleIsMadeAgainOnANewThreadWithTheSamePicture)
{
    if (!runsHere()) return;
    ASSERT_NO_FATAL_FAILURE(playIntoBattle(false));
    // A frame of no time: the battle stands still, so the picture can be compared.
    ASSERT_TRUE(sameFrameAgain());
    const std::vector<int> before = picture();
    const std::string objectsBefore = glObjects();
    const std::string oldThread = glThreadName();
    calls();

    StderrCapture log;
    ASSERT_TRUE(callBool(kPhoneHost, "loseContextOnNewThread", "()Z"));
    EXPECT_NE(glThreadName(), oldThread);
    ASSERT_TRUE(sameFrameAgain());
    const std::vector<int> after = picture();
    const std::string said = log.text();
    EXPECT_NE(said.find("a new GL context on a new thread; the engine's GL objects are made again"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("Failed to"), std::string::npos) << said;
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(differingPixels(before, after), 0u) << "of " << before.size();
    if (differingPixels(before, after) != 0) savePicture("zx-host-after-context-loss.ppm");
    EXPECT_EQ(glObjects(), objectsBefore) << "the engine's GL objects, as the driver counts them";

    // The old GL thread is no longer the engine's; the new one goes on with the battle.
    StderrCapture late;
    EXPECT_FALSE(callBool(kPhoneHost, "frameOnOldGlThread", "()Z"));
    EXPECT_NE(late.text().find("Refused the host's frame: it came from a thread other than the engine's."),
              std::string::npos);
    EXPECT_TRUE(frames(120));
    EXPECT_GT(differingPixels(after, picture()), 0u) << "the battle goes on moving";
}

TEST_F(HostLifecycle, AnActivityMadeAgainGoesOnOnItsNewGLThreadAndTheGameEndsOncePerProcess)
{
    if (!runsHere()) return;
    const std::string objectsBefore = glObjects();
    const std::string oldThread = glThreadName();
    ASSERT_TRUE(callBool(kPhoneHost, "recreateActivity", "(Ljava/lang/String;Ljava/lang/String;)Z",
                         text(resourceFolder().c_str()), text(writableFolder().c_str())));
    EXPECT_NE(glThreadName(), oldThread);
    expectInOrder(calls(), {"TapjoyXBridge.onPause()V", "Activity.showLocalNotification(Ljava/lang/String;II)V|",
                            "TapjoyXBridge.onResume()V", "Activity.cancelLocalNotification(I)V|0"});
    ASSERT_TRUE(frames(30));
    expectMainMenuDrawn("after the activity was made again");
    EXPECT_EQ(glObjects(), objectsBefore);
    EXPECT_FALSE(callBool(kPhoneHost, "frameOnOldGlThread", "()Z"));

    // The new activity ends the game: it hears so, once.
    ASSERT_TRUE(callBool(kPhoneHost, "backKey", "()Z"));
    ASSERT_TRUE(frames(60));
    ASSERT_TRUE(tap(kDesignWidth / 3, 2048 * 0.3f));
    ASSERT_GT(framesUntil("EngineHost.finish()V|activity 2", 5), 0) << calls();

    // Another activity of the same process cannot start the game again: the process must end with it.
    StderrCapture log;
    EXPECT_FALSE(callBool(kPhoneHost, "recreateActivity", "(Ljava/lang/String;Ljava/lang/String;)Z",
                          text(resourceFolder().c_str()), text(writableFolder().c_str())));
    EXPECT_NE(log.text().find("Refused the host's surface created: the game has finished; it starts again only in "
                              "a new process (end it after finish)."),
              std::string::npos)
        << log.text();
}

TEST_F(HostLifecycle, AResumeBeforeTheContextMakesNoGLCallAndTheNewContextShowsTheGame)
{
    if (!runsHere()) return;
    const std::string objectsBefore = glObjects();
    ASSERT_TRUE(callBool(kPhoneHost, "pauseAndLoseContext", "()Z"));
    StderrCapture log;
    EXPECT_EQ(callString(kPhoneHost, "resumeBeforeTheContext", "()Ljava/lang/String;"), "")
        << "what the engine did to GL between the resume and the next surface call";
    EXPECT_NE(log.text().find("Refused the host's frame: there has been no surface call since the surface went away."),
              std::string::npos)
        << log.text();
    expectInOrder(calls(), {"TapjoyXBridge.onResume()V", "Activity.cancelLocalNotification(I)V|2"});

    ASSERT_TRUE(callBool(kPhoneHost, "newContext", "()Z"));
    ASSERT_TRUE(frames(30));
    expectMainMenuDrawn("in the new context");
    EXPECT_EQ(glObjects(), objectsBefore);
}

// The phone plays sound with the activity's own players: a battle with sound on asks the host to load, play,
// pause, resume and stop its music and effects, each effect loaded once.
TEST_F(HostLifecycle, ABattleWithSoundOnHasTheHostPlayItsMusicAndEffects)
{
    if (!runsHere()) return;
    ASSERT_NO_FATAL_FAILURE(playIntoBattle(true));
    ASSERT_TRUE(callBool(kPhoneHost, "pause", "()Z"));
    ASSERT_TRUE(callBool(kPhoneHost, "resume", "()Z"));
    ASSERT_TRUE(frames(600));
    const std::string all = calls();
    expectInOrder(all, {"EngineHost.loadEffect(Ljava/lang/String;)Z|shoot.mp3",  // the button's click
                        "EngineHost.playEffect(Ljava/lang/String;F)Z|shoot.mp3|1.0", "EngineHost.pauseMusic()V",
                        "EngineHost.resumeMusic()V", "EngineHost.stopMusic()V",
                        "EngineHost.playMusic(Ljava/lang/String;ZF)Z|boss_bgm.mp3|true|1.0"});  // the battle's
    // Every effect is loaded once, before it first plays; the battle plays several (a character's voice among
    // them).
    std::istringstream lines(all);
    std::set<std::string> loaded, played;
    for (std::string line; std::getline(lines, line);) {
        const std::string load = "EngineHost.loadEffect(Ljava/lang/String;)Z|";
        const std::string play = "EngineHost.playEffect(Ljava/lang/String;F)Z|";
        if (line.rfind(load, 0) == 0) {
            EXPECT_TRUE(loaded.insert(line.substr(load.size())).second) << "loaded twice: " << line;
        } else if (line.rfind(play, 0) == 0) {
            const std::string name = line.substr(play.size(), line.rfind('|') - play.size());
            EXPECT_TRUE(loaded.count(name)) << "played before it was loaded: " << line;
            played.insert(name);
        }
    }
    EXPECT_GE(played.size(), 3u) << all;
    EXPECT_TRUE(played.count("voice/char1.mp3")) << all;
}

// Every refusal is one whole line in the platform's log (standard error here), whichever thread made the call.
TEST_F(HostLifecycle, RefusalsOfEveryThreadReachThePlatformLogOneWholeLineEach)
{
    if (!runsHere()) return;
    StderrCapture log;
    EXPECT_EQ(callInt(kPhoneHost, "framesFromOtherThreads", "(II)I", jint(4), jint(25)), 0);
    EXPECT_FALSE(callBool(kPhoneHost, "textCall", "(Ljava/lang/String;Ljava/lang/String;)Z",
                          text("nativeInsertText"), text("abc")));
    const std::string said = log.text();
    EXPECT_EQ(countLines(said, "Refused the host's frame: it came from a thread other than the engine's."), 100u)
        << said;
    EXPECT_EQ(countLines(said, "Refused the host's text: no edit box has the keyboard."), 1u) << said;
    EXPECT_EQ(said.find("Refused the host's frame: it came from a thread other than the engine's.R"), std::string::npos)
        << "lines never run into each other";
}

// The login SDK answers on the UI thread: the game hears it on the GL thread, before the next frame, and not
// while the host is still in its call.
TEST_F(HostLifecycle, CallbacksFromTheUIThreadRunOnTheGLThreadBeforeItsNextFrame)
{
    if (!runsHere()) return;
    StderrCapture during;
    ASSERT_TRUE(frames(1));
    ASSERT_TRUE(callBool(kPhoneHost, "fireFromAnotherThread", "(Ljava/lang/String;Ljava/lang/String;II)Z",
                         text("VorlaneLoginstatusChangedCallback"), text("Welcome back"), jint(0), jint(1)));
    EXPECT_EQ(during.text().find("onVorlaneLogin"), std::string::npos) << "nothing runs on the UI thread";

    StderrCapture next;
    ASSERT_TRUE(frames(1));
    EXPECT_NE(next.text().find("onVorlaneLogin message:Welcome back"), std::string::npos) << next.text();
    // The menu refreshes its login button a moment later, asking the host on the GL thread.
    ASSERT_GT(framesUntil("Activity.vorlane_isLoggedin()Z", 30), 0) << calls();
    EXPECT_EQ(callString("bridgetest/Record", "threadOf", "(Ljava/lang/String;)Ljava/lang/String;",
                         text("Activity.vorlane_isLoggedin")),
              glThreadName());

    // Offerwall points from the UI thread while the GL thread draws: both at once, and the game goes on.
    EXPECT_TRUE(callBool(kPhoneHost, "fireDuringFrames", "(Ljava/lang/String;III)Z", text("earnedTapPoints"), jint(1),
                         jint(200), jint(30)));
    EXPECT_TRUE(frames(2));
}

// The soft keyboard on the referral box, which takes digits only: composed text shows until committed, what
// the box refuses is refused back to the host, and a keyboard the user closed is not closed again.
TEST(HostKeyboard, ComposingCommittingRefusedTextAndAKeyboardClosedByTheUser)
{
    if (!runsHere()) return;
    // A referral waiting to be confirmed: the splash opens the referral box.
    std::ofstream(writableFolder() + "/UserDefaults.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>referral_id</key><string>123456</string></dict></plist>\n";
    ASSERT_TRUE(callBool(kPhoneHost, "startOnGlThread", "(Ljava/lang/String;Ljava/lang/String;II)Z",
                         text(resourceFolder().c_str()), text(writableFolder().c_str()), jint(kFrameWidth),
                         jint(kFrameHeight)));
    ASSERT_GT(framesUntil("Activity.showCBAds()V", 600), 0) << calls();
    ASSERT_TRUE(frames(120));
    const std::vector<int> empty = picture();
    calls();

    // The box in the middle of the screen takes the keyboard, for digits.
    ASSERT_TRUE(tap(kDesignWidth / 2, 1024));
    EXPECT_NE(calls().find("EngineHost.showKeyboard(ZZ)V|true|true"), std::string::npos);

    auto composing = [](const char* value) {
        return callBool(kPhoneHost, "textCall", "(Ljava/lang/String;Ljava/lang/String;)Z",
                        text("nativeSetComposingText"), text(value));
    };
    auto committing = [](const char* value) {
        return callBool(kPhoneHost, "textCall", "(Ljava/lang/String;Ljava/lang/String;)Z", text("nativeInsertText"),
                        text(value));
    };
    StderrCapture log;
    EXPECT_TRUE(composing("12"));
    ASSERT_TRUE(frames(1));
    const std::vector<int> composed = picture();
    EXPECT_GT(differingPixels(empty, composed), 0u) << "the composition shows";
    EXPECT_FALSE(composing("ab"));
    EXPECT_TRUE(committing("12"));
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(differingPixels(composed, picture()), 0u) << "committed as it was composed";
    EXPECT_FALSE(committing("x"));
    EXPECT_TRUE(composing("3"));
    EXPECT_TRUE(composing(""));
    ASSERT_TRUE(frames(1));
    EXPECT_EQ(differingPixels(composed, picture()), 0u) << "an ended composition leaves the text";

    // The user closes the keyboard: the box lets it go, and the host is not told to close it.
    EXPECT_TRUE(callBool(kPhoneHost, "call", "(Ljava/lang/String;)Z", text("nativeKeyboardClosed")));
    EXPECT_FALSE(callBool(kPhoneHost, "call", "(Ljava/lang/String;)Z", text("nativeKeyboardClosed")));
    EXPECT_FALSE(committing("4"));
    const std::string said = log.text();
    EXPECT_EQ(calls().find("EngineHost.showKeyboard"), std::string::npos) << "closed by the user already";
    for (const char* refusal : {"Refused the host's composing text: the edit box took none of 'ab'.",
                                "Refused the host's text: the edit box took none of 'x'.",
                                "Refused the host's keyboard closed: no edit box has the keyboard.",
                                "Refused the host's text: no edit box has the keyboard."}) {
        EXPECT_EQ(countLines(said, refusal), 1u) << refusal << "\nin:\n" << said;
    }

    // A tap on the box opens the keyboard again.
    ASSERT_TRUE(tap(kDesignWidth / 2, 1024));
    EXPECT_NE(calls().find("EngineHost.showKeyboard(ZZ)V|true|true"), std::string::npos);
}

} // namespace
