// What the lobby asks of the host, seen by the recording host classes in a real JVM; the host's own
// callbacks come back through the library's exported native functions.
#include "LobbyFixture.h"

#include "battle/MainGame.h"
#include "common/GameData.h"
#include "support/TestJvm.h"
#include "engine/scene/NotificationCenter.h"
#include "support/HostRecord.h"

#include <sstream>
#include <string>
#include <vector>

namespace zxtest {
namespace {

// Registered while the program's globals are set up, before any test runs. GoogleTest owns the
// environment and sets it up once for the whole run, so the tests share one JVM.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

class LobbyHostTest : public LobbyFixture {
protected:
    void SetUp() override
    {
        LobbyFixture::SetUp();
        // The native functions can only be bound in a running JVM, so a missing one stops the
        // setup here.
        ASSERT_NE(testJvm(), nullptr);
        bindHostNatives();
        resetHost();
    }

    // Host calls since the last take, "Class.method(signature)|arguments" each.
    static std::vector<std::string> calls()
    {
        // Taking the record also empties it. Tests call this without using the result to discard
        // what came before the step they check.
        std::vector<std::string> found;
        std::istringstream record(takeHostRecord());
        for (std::string line; std::getline(record, line);) {
            found.push_back(line);
        }
        return found;
    }
    // Takes the whole record as well: calls that do not match are dropped and cannot be read later
    // with calls().
    static std::vector<std::string> multiplayerCalls()
    {
        std::vector<std::string> found;
        for (const std::string& call : calls()) {
            for (const char* method : {"connectGoogle", "getMultiplayer", "leaveMultiplayerRoom"}) {
                // Matches at the start of the line only. "getMultiplayer" covers both the match
                // request and the waiting room.
                if (call.find(std::string("Activity.") + method) == 0) {
                    found.push_back(call);
                }
            }
        }
        return found;
    }
};

// The form of a recorded call is its name and signature, then a bar before each argument. The
// leave call below carries the argument 0.
const std::string kConnect = "Activity.connectGoogle()V";
const std::string kInvitations = "Activity.getMultiplayerWaitingRoom()V";
const std::string kLeave = "Activity.leaveMultiplayerRoom(I)V|0";

TEST_F(LobbyHostTest, OpeningConnectsAndEachButtonAsksForItsKindOfGame)
{
    struct Case {
        int button;
        std::string request;
    };
    // Quick play and inviting friends make the same request and differ in the last argument alone.
    const Case cases[] = {
        {MultiplayerMenu::kQuickPlayTag, "Activity.getMultiplayerMatch(IIZ)V|1|1|true"},
        {MultiplayerMenu::kInviteFriendsTag, "Activity.getMultiplayerMatch(IIZ)V|1|1|false"},
        {MultiplayerMenu::kInvitationTag, kInvitations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        ASSERT_NE(openLobby(), nullptr);
        // Opening the lobby connects exactly once, in each round. Reading the record here also
        // clears it for the button's request.
        EXPECT_EQ(multiplayerCalls(), std::vector<std::string>{kConnect});
        waitForEntrance();
        press(c.button);
        EXPECT_EQ(multiplayerCalls(), std::vector<std::string>{c.request});

        // The host's general callback: back to idle, leaving the half-open room.
        fireCallback("MultiplayerGeneralCallback", nullptr, 0);
        // The callback itself asks the host for nothing; the room is left within the next 0.15 s,
        // together with the removal of the spinner.
        EXPECT_TRUE(calls().empty());
        seconds(0.15f);
        EXPECT_EQ(lobby->getSpinner(), nullptr);
        EXPECT_EQ(multiplayerCalls(), std::vector<std::string>{kLeave});
    }
}

TEST_F(LobbyHostTest, AnInvitationOpensTheHostsListInAnyState)
{
    ASSERT_NE(openLobby(), nullptr);
    calls();
    fireCallback("MultiplayerInvited", nullptr, 0);
    // The full record is compared, so the lobby connects first, then asks for the list, and does
    // nothing else.
    EXPECT_EQ(calls(), (std::vector<std::string>{kConnect, kInvitations})) << "even during the entrance";

    waitForEntrance();
    press(MultiplayerMenu::kQuickPlayTag);
    calls();
    fireCallback("MultiplayerInvited", nullptr, 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{kConnect, kInvitations}));
    EXPECT_NE(lobby->getSpinner(), nullptr) << "the wait goes on";
}

TEST_F(LobbyHostTest, ConnectFailureLeavesNoRoomOpenAndAsksNothingElse)
{
    ASSERT_NE(openLobby(), nullptr);
    waitForEntrance();
    press(MultiplayerMenu::kInviteFriendsTag);
    calls();
    fireCallback("MultiplayerConnectFailCallback", nullptr, 0);
    seconds(0.15f);
    EXPECT_EQ(lobby->getSpinner(), nullptr);
    // Unlike the general callback, a failed connection does not make the lobby call the host to
    // leave a room.
    EXPECT_TRUE(multiplayerCalls().empty());
}

TEST_F(LobbyHostTest, LeavingLeavesTheRoomThenOffersAVideoAd)
{
    // The host must report an ad as ready, since the lobby asks before it shows one.
    setHostFlag("isSupersonicInterstitialReady", true);
    ASSERT_NE(openLobby(), nullptr);
    waitForEntrance();
    calls();
    backKey();
    // The order counts: the room is left before the ad is asked about and shown.
    EXPECT_EQ(calls(), (std::vector<std::string>{kLeave, "Activity.isSupersonicInterstitialReady()Z",
                                                 "Activity.showSupersonicInterstitial()V"}));
    frames(1);
    EXPECT_EQ(dynamic_cast<MultiplayerMenu*>(Common::getMainLayer()), nullptr);
}

TEST_F(LobbyHostTest, TheHostsGameStartBeginsAnOnlineBattle)
{
    ASSERT_NE(openLobby(), nullptr);
    waitForEntrance();
    fireCallback("MultiplayerGameStart", nullptr, 0);
    EXPECT_TRUE(logged("MultiplayerMenu GameStartCallback"));
    // The battle does not open at once; a little over a second is enough for the change.
    seconds(1.1f);
    auto* game = dynamic_cast<MainGame*>(Common::getMainLayer());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(GameData::bMultiplayerMode, 1);
    // The battle must already be listening for the other side's ready message when it comes on
    // stage.
    EXPECT_TRUE(engine::NotificationCenter::getInstance()->hasObserver(game, "multiplayer_Ready"));
    // The lobby no longer listens: a second start changes nothing.
    fireCallback("MultiplayerGameStart", nullptr, 0);
    seconds(1.1f);
    // The same layer as before, so the second start did not open a new battle.
    EXPECT_EQ(Common::getMainLayer(), game);
}

} // namespace
} // namespace zxtest
