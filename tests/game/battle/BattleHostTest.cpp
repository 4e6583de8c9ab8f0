// What a battle tells the host, seen by the recording host classes in a real JVM.
#include "support/BattleFixture.h"

#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "common/Common.h"
#include "engine/base/Value.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/text/Label.h"
#include "menus/AlertLayer.h"
#include "common/GameData.h"
#include "support/TestJvm.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/HostRecord.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace zxtest {
namespace {

// The initializer runs before main(), so the environment is registered in time for GoogleTest to
// set it up ahead of the first test. GoogleTest owns the object and deletes it; the variable
// exists only to make the call happen.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

// Shared base for tests that compare the host calls of a battle, in order, with an expected list.
class BattleHostTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on without
        // a JVM.
        ASSERT_NE(testJvm(), nullptr);
        resetHost();
    }

    // The battle's calls since the last take, each as "method|arguments".
    static std::vector<std::string> calls()
    {
        std::vector<std::string> found;
        std::istringstream record(takeHostRecord());
        for (std::string line; std::getline(record, line);) {
            for (const char* method : {"logEvent", "sendMultiplayerMessage", "leaveMultiplayerRoom"}) {
                // The leading dot and the opening bracket make the whole method name match, not
                // just a part of a longer one.
                const size_t name = line.find(std::string(".") + method + "(");
                const size_t args = line.find('|');
                if (name != std::string::npos && args != std::string::npos) {
                    found.push_back(method + line.substr(args));
                }
            }
        }
        return found;
    }
};

TEST_F(BattleHostTest, PracticeStartAnnouncesReadinessThenLogsCharactersModeAndStatements)
{
    // Locks 1 and 3 both count as played here, so statements 2 and 5 appear in the expected log
    // and 7 does not.
    GameData::statementLock[2] = 1;
    GameData::statementLock[5] = 3;
    GameData::statementLock[7] = 2;  // deselected: not logged
    startBattle(/*practice=*/true);
    // Throws away what starting the battle recorded, so the list below begins with the
    // confirmation of the characters.
    takeHostRecord();
    game->setOrderSeed(4);  // a seed already fixed is not sent again
    chooseCharacters();
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
    EXPECT_EQ(calls(), (std::vector<std::string>{"sendMultiplayerMessage|SR0", "logEvent|PlayCharacter|0",
                                                 "logEvent|PlayCharacter|0", "logEvent|BattleMode|1",
                                                 "logEvent|PlayStatement|2", "logEvent|PlayStatement|5"}));
    EXPECT_TRUE(game->isReadySent());
    seconds(0.6f);
    EXPECT_FALSE(game->isReadySent()) << "the announcement cools down after half a second";

    // Replacing the running scene takes the battle down, and that is what must leave the room,
    // even after a practice battle.
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    frames(1);
    EXPECT_EQ(calls(), std::vector<std::string>{"leaveMultiplayerRoom|0"});
}

TEST_F(BattleHostTest, TheFirstAnnouncementSendsTheSeedItPicks)
{
    startBattle(false);
    takeHostRecord();
    chooseCharacters();
    const std::vector<std::string> sent = calls();
    // Only the two messages at the front and the mode at the end are pinned down; the entries
    // between them are left open.
    ASSERT_GE(sent.size(), 3u);
    // The seed goes out ahead of the readiness. It is read back from the game because the test
    // does not fix it.
    EXPECT_EQ(sent[0], "sendMultiplayerMessage|SZ" + std::to_string(game->getOrderSeed()));
    EXPECT_EQ(sent[1], "sendMultiplayerMessage|SR0");
    EXPECT_EQ(sent.back(), "logEvent|BattleMode|2");
}

// An online battle on this device, playing statement 4, with the opponent's carousel confirmed.
class OnlineBattleTest : public BattleHostTest {
protected:
    // Brings an online battle to the point where statement 4 is being asked. The statement has to
    // be put in before the character is confirmed, and the opponent's confirmation comes as the
    // message "SR0" instead of a tap. The host record is emptied last, so a test sees only the
    // calls it causes itself. Tests that loop call this again for a fresh battle, which also
    // replaces `made`.
    void play()
    {
        startBattle(false, /*online=*/1);
        made = useStatements({4});
        tap(bottomConfirm());
        game->handleMessage("SR0");
        seconds(0.6f);
        ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
        seconds(3.2f);  // no tutorial online: the countdown runs at once
        ASSERT_EQ(game->getCurrentStatement(), made[0]);
        takeHostRecord();
    }
    std::string topLabel() const
    {
        auto* label = dynamic_cast<engine::Label*>(game->getTopArea()->getChildByTag(TouchArea::kScoreLabelTag));
        return label ? label->getString() : "<none>";
    }
    // Delivers a message the way the game listens for one, through the notification center and not
    // by calling handleMessage(). The effect on seed and score can be checked right after it
    // returns.
    static void post(const std::string& name, const std::string& text)
    {
        engine::NotificationCenter::getInstance()->postNotification(
            name, engine::ValueObject::create(engine::Value(text)));
    }
    // The scripted statements of the latest play(); made[0] is statement 4. Set its answer after
    // play(), since the next play() fills the vector anew.
    std::vector<ScriptedStatement*> made;
};

// The battle is only started, not played, so the seeds are compared before anything is asked: 2
// gives way to 5, and a later 3 leaves 5 in place.
TEST_F(OnlineBattleTest, BothDevicesPlayTheLargerSeed)
{
    startBattle(false, 1);
    game->setOrderSeed(2);
    post("multiplayer_Ready", "SZ5");
    EXPECT_EQ(game->getOrderSeed(), 5);
    post("multiplayer_Ready", "SZ3");
    EXPECT_EQ(game->getOrderSeed(), 5);
    int table[MainGame::kOrderSize];
    // The order is computed from the seed alone, so two devices holding the same seed ask the
    // statements in the same order.
    MainGame::fillStatementOrder(5, table);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(game->getStatementOrder(i), table[i]);
    }
    // Too short or unknown: ignored.
    post("multiplayer_Ready", "S");
    post("multiplayer_Ready", "XZ6");
    EXPECT_EQ(game->getOrderSeed(), 5);
}

TEST_F(OnlineBattleTest, TapsSendTheScoreAndTheOpponentsShowsLater)
{
    play();
    // An answer of 0 makes the tap an ignored one: the score stays 0, and that 0 is still sent.
    made[0]->answer = 0;
    tap(bottomTarget());
    EXPECT_EQ(calls(), std::vector<std::string>{"sendMultiplayerMessage|GS0"}) << "an ignored tap is sent too";
    tap(topTarget());
    EXPECT_TRUE(calls().empty()) << "the top half is the remote player";

    post("multiplayer_Ready", "GS2");
    // The score itself changes at once, while the label still shows 0 until the delayed reaction
    // has run, within 0.2 seconds.
    EXPECT_EQ(game->getTopArea()->getScore(), 2);
    EXPECT_EQ(topLabel(), "0");
    seconds(0.2f);
    EXPECT_EQ(topLabel(), "2");
}

TEST_F(OnlineBattleTest, WinnerReportsTheEndAndTheConfirmationShowsIt)
{
    play();
    // One point short of the end: the tap makes it 5 and finishes the battle.
    game->getBottomArea()->updateScore(4);
    tap(bottomTarget());
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);
    const int frame = game->getEndFrame();
    const std::vector<std::string> sent = calls();
    ASSERT_EQ(sent.size(), 2u);
    // The end is sent before the score that caused it, so the other device hears "EW" first and
    // "GS5" second.
    EXPECT_EQ(sent[0], "sendMultiplayerMessage|EW" + std::to_string(frame));
    EXPECT_EQ(sent[1], "sendMultiplayerMessage|GS5");
    EXPECT_FALSE(game->getBottomArea()->getChildByTag(TouchArea::kWinTag)->isVisible()) << "not before it is confirmed";

    // The other device concedes with an end 30 frames after ours. Only this answer brings up the
    // win and lose signs here.
    post("multiplayer_Ready", "EL" + std::to_string(frame + 30));
    seconds(0.2f);
    EXPECT_TRUE(game->getBottomArea()->getChildByTag(TouchArea::kWinTag)->isVisible());
    EXPECT_TRUE(game->getTopArea()->getChildByTag(TouchArea::kLoseTag)->isVisible());
    EXPECT_TRUE(game->getQuitPanel()->isVisible());
    // Once the result is shown the battle stops listening, so a late message cannot change it.
    EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(game, "multiplayer_Ready"));
}

// With equal frame counts neither side was first, so our half shows a loss and the answer sent is
// "EL".
TEST_F(OnlineBattleTest, BothReachingFiveInTheSameFrameCountLoseBoth)
{
    play();
    game->getBottomArea()->updateScore(4);
    tap(bottomTarget());
    const int frame = game->getEndFrame();
    // Discards our own "EW" and "GS5", leaving only the answer to the tie for the check below.
    calls();
    post("multiplayer_Ready", "EW" + std::to_string(frame));
    seconds(0.2f);
    EXPECT_TRUE(game->getBottomArea()->getChildByTag(TouchArea::kLoseTag)->isVisible());
    EXPECT_FALSE(game->getBottomArea()->getChildByTag(TouchArea::kWinTag)->isVisible());
    EXPECT_EQ(calls(), std::vector<std::string>{"sendMultiplayerMessage|EL" + std::to_string(game->getFrameCounter())});
}

// The other device's "E" "W" is handled in the frame of our own fifth point, before our tap: it is judged
// after its wait, with the score and end frame of then, so the one with fewer frames wins and the other's
// rule (the same, on our "E" "W") makes it lose.
TEST_F(OnlineBattleTest, TheOthersEndArrivingInTheFrameOfOurFifthPointIsJudgedWithOurEnd)
{
    struct Case {
        const char* name;
        int otherFramesMore;  // the other device's frame count against ours
        bool weWin;
    };
    // If our end falls on frame 500, the other device's 530 means we were first and win, and its
    // 470 means we lose.
    for (const Case& c : {Case{"the other reached five later", 30, true},
                          Case{"the other reached five sooner", -30, false}}) {
        SCOPED_TRACE(c.name);
        play();
        game->getBottomArea()->updateScore(4);
        const int ourEnd = game->getFrameCounter() + 1;  // the tap lands in the next frame
        // Posted before the tap, while our score is still 4. Judging it on arrival would make both
        // cases a defeat; the wait lets the fifth point count.
        post("multiplayer_Ready", "EW" + std::to_string(ourEnd + c.otherFramesMore));
        tap(bottomTarget());
        ASSERT_EQ(game->getBattleState(), MainGame::kOver);
        ASSERT_EQ(game->getEndFrame(), ourEnd);
        seconds(0.2f);
        TouchArea* bottom = game->getBottomArea();
        EXPECT_EQ(bottom->getChildByTag(TouchArea::kWinTag)->isVisible(), c.weWin);
        EXPECT_EQ(bottom->getChildByTag(TouchArea::kLoseTag)->isVisible(), !c.weWin);
        EXPECT_EQ(game->getTopArea()->getChildByTag(TouchArea::kWinTag)->isVisible(), !c.weWin);
        const std::vector<std::string> sent = calls();
        // The middle message is the score; the first is our own end and the last our verdict on
        // the other's, sent after the wait.
        ASSERT_EQ(sent.size(), 3u);
        EXPECT_EQ(sent[0], "sendMultiplayerMessage|EW" + std::to_string(ourEnd));
        EXPECT_EQ(sent[2], std::string("sendMultiplayerMessage|") + (c.weWin ? "EW" : "EL") +
                               std::to_string(game->getEndFrame()));
    }
}

TEST_F(OnlineBattleTest, AnEndNobodyConfirmsShowsItsOwnResultAfterFiveSeconds)
{
    struct Case {
        int scoreBefore;
        bool weWin;
    };
    // A battle ends at 5 points and equally at -5, so one more right tap from 4 wins and one more
    // wrong tap from -4 loses.
    for (const Case& c : {Case{4, true}, Case{-4, false}}) {
        SCOPED_TRACE(c.weWin ? "our fifth point" : "our fifth miss");
        play();
        made[0]->answer = c.weWin ? 1 : -1;
        game->getBottomArea()->updateScore(c.scoreBefore);
        tap(bottomTarget());
        ASSERT_EQ(game->getBattleState(), MainGame::kOver);
        TouchArea* bottom = game->getBottomArea();
        // The two waits stand on either side of the five-second limit: nothing is shown at 4.8
        // seconds, and the result is there at 5.2.
        seconds(4.8f);
        EXPECT_FALSE(bottom->getChildByTag(TouchArea::kWinTag)->isVisible());
        EXPECT_FALSE(bottom->getChildByTag(TouchArea::kLoseTag)->isVisible());
        seconds(0.4f);
        EXPECT_EQ(bottom->getChildByTag(TouchArea::kWinTag)->isVisible(), c.weWin);
        EXPECT_EQ(bottom->getChildByTag(TouchArea::kLoseTag)->isVisible(), !c.weWin);
        EXPECT_TRUE(game->getQuitPanel()->isVisible());
        // A confirmation that comes after all changes nothing.
        EXPECT_FALSE(engine::NotificationCenter::getInstance()->hasObserver(game, "multiplayer_Ready"));
    }
}

TEST_F(OnlineBattleTest, AConfirmedEndIsNotShownAgainFiveSecondsLater)
{
    play();
    game->getBottomArea()->updateScore(4);
    tap(bottomTarget());
    post("multiplayer_Ready", "EL" + std::to_string(game->getEndFrame() + 30));
    seconds(0.2f);
    ASSERT_TRUE(game->getBottomArea()->getChildByTag(TouchArea::kWinTag)->isVisible());
    calls();
    // Runs past the five seconds after which an unconfirmed end would show itself; the confirmed
    // one must neither change its signs nor send anything more.
    seconds(5.5f);
    EXPECT_TRUE(game->getBottomArea()->getChildByTag(TouchArea::kWinTag)->isVisible());
    EXPECT_FALSE(game->getBottomArea()->getChildByTag(TouchArea::kLoseTag)->isVisible());
    EXPECT_TRUE(calls().empty());
}

TEST_F(OnlineBattleTest, AnEndFromTheOtherDeviceWhileBehindIsADefeat)
{
    play();
    // With 3 points we have not reached an end of our own, so the other device's frame count of
    // 900 is not weighed against anything.
    game->getBottomArea()->updateScore(3);
    post("multiplayer_Ready", "EW900");
    seconds(0.2f);
    EXPECT_TRUE(game->getBottomArea()->getChildByTag(TouchArea::kLoseTag)->isVisible());
    EXPECT_TRUE(game->getTopArea()->getChildByTag(TouchArea::kWinTag)->isVisible());
    EXPECT_TRUE(made[0]->isFinish());
    // Our own taps did not finish the battle, so its state stays kPlaying although the signs are
    // up and the statement is finished. Code that asks whether a battle has ended cannot go by
    // kOver alone.
    EXPECT_EQ(game->getBattleState(), MainGame::kPlaying) << "the end came from outside";
    EXPECT_EQ(calls(), std::vector<std::string>{"sendMultiplayerMessage|EL" + std::to_string(game->getEndFrame())});
    const int leaves = made[0]->leaves;
    frames(3);
    EXPECT_GT(made[0]->leaves, leaves) << "a finished statement is left again every frame";
}

TEST_F(OnlineBattleTest, ALostConnectionShowsOneAlert)
{
    play();
    // Posted twice on purpose: the second loss must not put another alert on top of the first.
    engine::NotificationCenter::getInstance()->postNotification("multiplayer_GameDisconnect");
    engine::NotificationCenter::getInstance()->postNotification("multiplayer_GameDisconnect");
    seconds(0.2f);
    int alerts = 0;
    for (engine::Node* child : game->getChildren()) {
        if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
            ++alerts;
            EXPECT_EQ(alert->getLocalZOrder(), 100001);
        }
    }
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(game->getQuitPanel()->isVisible());
    EXPECT_TRUE(made[0]->isFinish());
}

TEST_F(OnlineBattleTest, GoingToTheBackgroundDropsTheConnectionAndShowsTheAlertOnReturn)
{
    // Whether or not a reaction to the opponent was still waiting when the app went away.
    for (const bool reactionPending : {false, true}) {
        SCOPED_TRACE(reactionPending ? "score reaction pending" : "nothing pending");
        play();
        if (reactionPending) {
            // No frame runs between this message and the pause, so the delayed score reaction is
            // still waiting when the app goes away.
            post("multiplayer_Ready", "GS2");
        }
        Common::handleOnPause();
        // Taken before any time passes: the room must be left during the pause itself, not after
        // the return.
        const std::vector<std::string> sent = calls();
        EXPECT_NE(std::find(sent.begin(), sent.end(), "leaveMultiplayerRoom|0"), sent.end())
            << "the other device is told, instead of playing on alone";
        EXPECT_TRUE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());
        seconds(0.2f);
        int alerts = 0;
        for (engine::Node* child : game->getChildren()) {
            alerts += dynamic_cast<AlertLayer*>(child) ? 1 : 0;
        }
        EXPECT_EQ(alerts, 1);
        EXPECT_TRUE(game->getQuitPanel()->isVisible());
        EXPECT_TRUE(made[0]->isFinish());
    }
}

// The other device is outside input: a message that no battle of this game sends is taken as a lost
// connection, with a log line; one within the bounds is played.
TEST_F(OnlineBattleTest, AMessageOutsideWhatTheGameAllowsIsALostConnection)
{
    // The cases sit on both sides of each limit: scores from -5 to 5, seeds from 1 to 6,
    // characters from 0 to 17, and no negative end frames. "XY1" has an unknown prefix, which is
    // ignored and does not count as a lost connection.
    const struct {
        const char* text;
        bool lost;
    } cases[] = {
        {"GS10", true},  {"GS-6", true},  {"GS2147483647", true}, {"SZ0", true},  {"SZ7", true},
        {"SR-1", true},  {"SR18", true},  {"EW-1", true},         {"EL-40", true},
        {"GS5", false},  {"GS-5", false}, {"SR17", false},        {"SZ6", false}, {"XY1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        play();
        // Empties the log so that the line looked for below can only come from this case's
        // message.
        clearLog();
        post("multiplayer_Ready", c.text);
        seconds(0.2f);
        int alerts = 0;
        for (engine::Node* child : game->getChildren()) {
            alerts += dynamic_cast<AlertLayer*>(child) ? 1 : 0;
        }
        const std::vector<std::string> sent = calls();
        const bool left = std::find(sent.begin(), sent.end(), "leaveMultiplayerRoom|0") != sent.end();
        EXPECT_EQ(alerts, c.lost ? 1 : 0);
        EXPECT_EQ(left, c.lost) << "the room is left, so the other device learns of it too";
        // Checked in both directions: a refused message must leave the log line, and an accepted
        // one must not.
        EXPECT_EQ(logged(std::string("MainGame: the other device sent \"") + c.text +
                         "\", which no battle sends; taken as a lost connection"),
                  c.lost);
        if (c.lost) {
            EXPECT_TRUE(made[0]->isFinish());
            // A refused score such as 2147483647 must not have reached the opponent's half before
            // the connection was given up.
            EXPECT_LE(std::abs(game->getTopArea()->getScore()), 5);
        }
    }
}

} // namespace
} // namespace zxtest
