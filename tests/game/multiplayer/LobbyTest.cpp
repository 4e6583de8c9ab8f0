// The online lobby on a headless director over the generated resources.
#include "LobbyFixture.h"

#include "battle/MainGame.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/RefPtr.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "menus/AlertLayer.h"
#include "multiplayer/MultiplayerRoomScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace zxtest {
namespace {

// These are the names the lobby listens to while it is on stage. The first test expects an
// observer for each of them after opening, and the last one expects none after leaving, so a
// notification added to the lobby belongs here too or neither end is checked.
const char* const kLobbyNotifications[] = {"multiplayer_callback", "multiplayer_ConnectFail", "multiplayer_GameStart",
                                           "multiplayer_Invited"};

std::string frameOf(Node* node)
{
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite ? sprite->getFrameName() : "<none>";
}

// The helpers read the direct children of the open lobby and do not check the pointer, so they may
// be called only between a successful openLobby() and the moment the lobby is left.
class LobbyTest : public LobbyFixture {
protected:
    // Only direct children are searched, so an alert placed on another layer would not be counted.
    // The pointers are plain borrowed ones; use them before running more frames.
    std::vector<AlertLayer*> alerts() const
    {
        std::vector<AlertLayer*> found;
        for (Node* child : lobby->getChildren()) {
            if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
                found.push_back(alert);
            }
        }
        return found;
    }
    // One hidden button is enough for false. The close button is left out because it stays visible
    // during a wait, and the spinner test checks it separately.
    bool lobbyButtonsVisible() const
    {
        for (int tag : {MultiplayerMenu::kInvitationTag, MultiplayerMenu::kInviteFriendsTag,
                        MultiplayerMenu::kQuickPlayTag}) {
            if (!item(tag)->isVisible()) {
                return false;
            }
        }
        return true;
    }
    // Counts by z order instead of asking getSpinner(), so a spinner left among the children after
    // the lobby has dropped its pointer is still found.
    int spinnersShown() const
    {
        int found = 0;
        for (Node* child : lobby->getChildren()) {
            found += child->getLocalZOrder() == MultiplayerMenu::kSpinnerZ ? 1 : 0;
        }
        return found;
    }
    // Posting in-process takes the place of the host's answer; the lobby receives it through the
    // shared notification center.
    static void post(const char* name) { NotificationCenter::getInstance()->postNotification(name); }
};

TEST_F(LobbyTest, BuildsTheLobbyAtItsPlaces)
{
    ASSERT_NE(openLobby(), nullptr);
    struct Expected {
        int tag;
        const char* frame;
        float x, y;
        int z;
    };
    // The this-> is required: inside its own initializer the plain name w already means the new
    // local variable, not the fixture's method.
    const float w = this->w();
    // The lobby buttons stand about the middle: on this 1152 x 2048 screen at 1302, 902 and 502.
    const Expected items[] = {
        {MultiplayerMenu::kInvitationTag, "mp_invitation.png", w / 2, 1302.f, 0},
        {MultiplayerMenu::kInviteFriendsTag, "mp_invitefriends.png", w / 2, 902.f, 0},
        {MultiplayerMenu::kQuickPlayTag, "mp_quick_play.png", w / 2, 502.f, 0},
        {MultiplayerMenu::kCloseTag, "button_close.png", w / 2 + 450.f, 120.f, 0},
    };
    for (const Expected& e : items) {
        MenuItem* button = item(e.tag);
        // Asserted, not expected, because the next lines dereference the button. The loop's tag is
        // printed to tell which of the four is missing.
        ASSERT_NE(button, nullptr) << e.tag;
        EXPECT_EQ(button->getPosition(), Vec2(e.x, e.y)) << e.tag;
        ASSERT_FALSE(button->getChildren().empty()) << e.tag;
        // The picture is not on the menu item itself but on its first child, hence the check above
        // that there is one.
        EXPECT_EQ(frameOf(button->getChildren().front()), e.frame) << e.tag;
    }
    Node* menu = lobby->getChildByTag(MultiplayerMenu::kMenuTag);
    // Together with the lights at 50 and the panel at 51 this fixes the stacking: the buttons lie
    // above the panel, and the panel above the lights.
    EXPECT_EQ(menu->getLocalZOrder(), 52);
    EXPECT_EQ(menu->getPosition(), Vec2(0.f, 0.f));

    for (int i = 0; i < MultiplayerMenu::kLights; ++i) {
        // The lights take consecutive tags from kLightTag, while their frame names count from 1: i
        // = 0 is settings_lighting_1b.png.
        Node* light = lobby->getChildByTag(MultiplayerMenu::kLightTag + i);
        ASSERT_NE(light, nullptr) << i;
        EXPECT_EQ(frameOf(light), "settings_lighting_" + std::to_string(i + 1) + "b.png");
        // An anchor at the middle of the lower edge, placed at height 0, makes each light stand on
        // the bottom of the screen.
        EXPECT_EQ(light->getAnchorPoint(), Vec2(0.5f, 0.f));
        EXPECT_EQ(light->getPosition(), Vec2(w / 2, 0.f));
        EXPECT_EQ(light->getLocalZOrder(), 50);
    }
    EXPECT_EQ(frameOf(lobby->getChildByTag(MultiplayerMenu::kWhiteBarTag)), "white_bar.png");
    EXPECT_EQ(frameOf(lobby->getChildByTag(MultiplayerMenu::kTitleTag)), "title_multiplayer.png");

    auto* panel = dynamic_cast<DrawNode*>(lobby->getChildByTag(MultiplayerMenu::kPanelTag));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(1600.f, 1400.f));
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The panel is centred 100 below the middle. With a height of 2048 that is 924, so its 1400
    // units reach from 224 up to 1624.
    EXPECT_EQ(panel->getPosition(), Vec2(w / 2, h() / 2 - 100.f));
    EXPECT_EQ(panel->getLocalZOrder(), 51);
    EXPECT_EQ(panel->shapeCount(), 1u);

    EXPECT_TRUE(logged("MultiplayerMenu onEnter"));
    for (const char* name : kLobbyNotifications) {
        EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(lobby, name)) << name;
    }

    // The registry's scene 13 is an empty layer.
    Scene* room = MultiplayerRoomScene::scene();
    ASSERT_NE(room, nullptr);
    auto* roomLayer = dynamic_cast<MultiplayerRoomScene*>(room->getChildByTag(Common::kMainLayerTag));
    ASSERT_NE(roomLayer, nullptr);
    EXPECT_TRUE(roomLayer->getChildren().empty());
}

// The lobby is examined at 0, 0.2, 0.75 and 1.1 seconds. The waits add up, so changing one of them
// shifts each later checkpoint.
TEST_F(LobbyTest, EntranceUnfoldsThePanelDropsTheTitleAndShowsTheMenuLast)
{
    ASSERT_NE(openLobby(), nullptr);
    Node* title = lobby->getChildByTag(MultiplayerMenu::kTitleTag);
    Node* bar = lobby->getChildByTag(MultiplayerMenu::kWhiteBarTag);
    Node* panel = lobby->getChildByTag(MultiplayerMenu::kPanelTag);
    Node* menu = lobby->getChildByTag(MultiplayerMenu::kMenuTag);
    Node* firstLight = lobby->getChildByTag(MultiplayerMenu::kLightTag);
    Node* lastLight = lobby->getChildByTag(MultiplayerMenu::kLightTag + 5);

    // 2248 is 200 above the top of the 2048 high screen, so title and bar begin out of sight and
    // drop to 1770.
    EXPECT_FLOAT_EQ(title->getPositionY(), 2248.f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 2248.f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0.f);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(firstLight->isVisible());

    seconds(0.2f);  // first light at 0.1 s, the last at 0.4 s
    EXPECT_TRUE(firstLight->isVisible());
    EXPECT_FALSE(lastLight->isVisible());

    seconds(0.55f);  // 0.75 s: mid-jump, the panel unfolding
    EXPECT_TRUE(lastLight->isVisible());
    // In mid-jump only a departure from the start value is asked for; the exact height would
    // depend on how the time splits into frames.
    EXPECT_NE(title->getPositionY(), 2248.f);
    EXPECT_GT(panel->getScaleY(), 0.f);
    EXPECT_FALSE(menu->isVisible());

    seconds(0.35f);  // 1.1 s
    EXPECT_FLOAT_EQ(title->getPositionY(), 1770.f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 1770.f);
    EXPECT_FLOAT_EQ(title->getPositionX(), w() / 2);
    EXPECT_FLOAT_EQ(panel->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1.f);
    EXPECT_TRUE(menu->isVisible());
}

// Each case walks the whole cycle: press a button, watch the spinner turn, post an answer and see
// the buttons return. Between them the cases cover the three buttons and both answers that end a
// wait.
TEST_F(LobbyTest, AButtonWaitsWithASpinnerUntilTheHostAnswers)
{
    // Each host answer that ends the wait, and whether it leaves an alert behind.
    struct Case {
        int button;
        const char* answer;
        bool alert;
    };
    const Case cases[] = {
        {MultiplayerMenu::kQuickPlayTag, "multiplayer_callback", false},
        {MultiplayerMenu::kInviteFriendsTag, "multiplayer_ConnectFail", true},
        {MultiplayerMenu::kInvitationTag, "multiplayer_callback", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + std::string(" after ") + std::to_string(c.button));
        // The lobby is opened anew for each case, since the second one leaves an alert behind and
        // the third expects none.
        ASSERT_NE(openLobby(), nullptr);
        waitForEntrance();
        EXPECT_EQ(lobby->getSpinner(), nullptr);
        // Discards the effects played so far, so that the list taken after the press holds the
        // click alone.
        takeEffects();
        press(c.button);
        EXPECT_EQ(takeEffects(), std::vector<std::string>{"shoot.mp3"}) << "the click";

        Sprite* spinner = lobby->getSpinner();
        ASSERT_NE(spinner, nullptr);
        EXPECT_EQ(spinner->getParent(), lobby);
        EXPECT_EQ(spinner->getLocalZOrder(), MultiplayerMenu::kSpinnerZ);
        EXPECT_EQ(spinner->getPosition(), Common::getVisibleCenter());
        const float angle = spinner->getRotation();
        seconds(0.5f);
        // Half a turn per second is 180 degrees, so 0.5 s gives 90. The tolerance of 4 degrees
        // equals about 0.02 s of turning, enough for a frame more or less.
        EXPECT_NEAR(spinner->getRotation() - angle, 90.f, 4.f) << "half a turn per second";
        EXPECT_FALSE(lobbyButtonsVisible());
        EXPECT_TRUE(item(MultiplayerMenu::kCloseTag)->isVisible());

        seconds(3.f);
        EXPECT_EQ(lobby->getSpinner(), spinner) << "only the host's answer ends the wait";

        post(c.answer);
        frames(1);
        EXPECT_EQ(lobby->getSpinner(), spinner) << "the answer takes effect a tenth of a second later";
        seconds(0.1f);
        EXPECT_EQ(lobby->getSpinner(), nullptr);
        // getSpinner() being null shows only that the pointer was cleared; this shows that the
        // node has left the lobby as well.
        EXPECT_EQ(spinnersShown(), 0);
        EXPECT_TRUE(lobbyButtonsVisible());

        const std::vector<AlertLayer*> shown = alerts();
        if (c.alert) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]->getLocalZOrder(), 100001);
            Node* buttons = shown[0]->getChildByTag(AlertLayer::kMenuTag);
            ASSERT_NE(buttons, nullptr);
            // The failure alert offers OK and no cancel button: there is nothing to choose, only a
            // message to dismiss.
            EXPECT_NE(buttons->getChildByTag(AlertLayer::kOkTag), nullptr);
            EXPECT_EQ(buttons->getChildByTag(AlertLayer::kCancelTag), nullptr);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

TEST_F(LobbyTest, GameStartPlaysEveryOwnedMissionOnlineAndSavesTheStates)
{
    auto* defaults = UserDefaults::getInstance();
    // Missions count from 1, so index 0 is a filler. The two tables describe one mapping: 0, 1 and
    // 4 stay, 2 becomes 1 and 3 becomes 4. Mission 3, for example, goes from 3 to 4 and mission 6
    // from 2 to 1.
    const int before[13] = {0, 1, 2, 3, 4, 0, 2, 1, 3, 0, 4, 2, 0};
    const int after[13] = {0, 1, 1, 4, 4, 0, 1, 1, 4, 0, 4, 1, 0};
    for (int n = 1; n <= 12; ++n) {
        GameData::statementLock[n] = before[n];
    }
    // Both flags start at the opposite of what the battle needs, so the later checks prove that
    // the start cleared them.
    GameData::bParctice = true;
    GameData::showAds = true;
    ASSERT_NE(openLobby(), nullptr);
    waitForEntrance();
    press(MultiplayerMenu::kQuickPlayTag);
    // The RefPtr keeps the waiting spinner alive after the lobby removes it. Without it the
    // getParent() call below could touch a freed node.
    RefPtr<Sprite> waiting(lobby->getSpinner());
    ASSERT_NE(waiting.get(), nullptr);

    // Idle or waiting, the start is the same: a fresh spinner, and the battle a second later.
    NotificationCenter::getInstance()->postNotification("multiplayer_GameStart");
    EXPECT_TRUE(logged("MultiplayerMenu GameStartCallback"));
    // No frame has run since the post, so the spinners are exchanged within the notification
    // itself and not by a delayed action.
    ASSERT_NE(lobby->getSpinner(), nullptr);
    EXPECT_EQ(waiting->getParent(), nullptr) << "the waiting spinner made way for the new one";
    EXPECT_EQ(spinnersShown(), 1);
    // 0.9 s and then 0.2 s more put one checkpoint on each side of the one second delay. The
    // multiplayer flag must still be 0 at the first.
    seconds(0.9f);
    EXPECT_EQ(Common::getMainLayer(), lobby);
    EXPECT_EQ(GameData::bMultiplayerMode, 0);

    seconds(0.2f);
    EXPECT_NE(dynamic_cast<MainGame*>(Common::getMainLayer()), nullptr) << "the battle is running";
    EXPECT_EQ(GameData::bMultiplayerMode, 1);
    EXPECT_FALSE(GameData::bParctice);
    EXPECT_FALSE(GameData::showAds);
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(GameData::statementLock[n], after[n]) << n;
        // The default of -1 occurs in no table, so a state that was never written cannot pass for
        // a saved 0.
        EXPECT_EQ(defaults->getIntegerForKey(Keys::unlockStatement(n).c_str(), -1), after[n]) << n;
    }
    EXPECT_TRUE(logged("MultiplayerMenu onExit"));
    EXPECT_TRUE(logged("MultiplayerMenu Exitted"));

    // Saved to the file, not only held in memory.
    restartProcess();
    for (int n = 1; n <= 12; ++n) {
        // The instance is fetched again here because the pointer taken at the top of the test
        // dates from before the restart.
        EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey(Keys::unlockStatement(n).c_str(), -1), after[n]) << n;
    }
}

TEST_F(LobbyTest, BackKeyAndCloseButtonLeaveForTheMainMenuSavingTheStatesUnchanged)
{
    for (bool closeButton : {false, true}) {
        SCOPED_TRACE(closeButton ? "close button" : "back key");
        // The states include 2 and 3, the very values a game start would rewrite, so finding them
        // unchanged proves that leaving does not run that conversion.
        const int states[13] = {0, 2, 3, 1, 4, 0, 0, 1, 2, 0, 0, 0, 3};
        for (int n = 1; n <= 12; ++n) {
            GameData::statementLock[n] = states[n];
        }
        ASSERT_NE(openLobby(), nullptr);
        waitForEntrance();
        press(MultiplayerMenu::kQuickPlayTag);  // leaving works while waiting too
        // Log and effects are emptied after the press, so the exit line and the click found below
        // must come from the leaving itself.
        clearLog();
        takeEffects();
        if (closeButton) {
            press(MultiplayerMenu::kCloseTag);
        } else {
            backKey();
        }
        const std::vector<std::string> played = takeEffects();
        // The click is searched for instead of comparing the whole list, which leaves room for
        // other effects played while leaving.
        EXPECT_NE(std::find(played.begin(), played.end(), "shoot.mp3"), played.end()) << "the click";
        frames(1);
        EXPECT_EQ(dynamic_cast<MultiplayerMenu*>(Common::getMainLayer()), nullptr);
        EXPECT_TRUE(GameApp::sceneManager->hasScene(3));
        EXPECT_TRUE(logged("MultiplayerMenu Exitted"));
        EXPECT_EQ(GameData::bMultiplayerMode, 0);
        for (int n = 1; n <= 12; ++n) {
            EXPECT_EQ(GameData::statementLock[n], states[n]) << n;
            EXPECT_EQ(UserDefaults::getInstance()->getIntegerForKey(Keys::unlockStatement(n).c_str(), -1), states[n])
                << n;
        }
        // Late host answers find nobody listening.
        for (const char* name : kLobbyNotifications) {
            EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(lobby, name)) << name;
        }
        // The layer has left the stage by now, so the pointer is cleared before the next pass
        // opens another lobby.
        lobby = nullptr;
    }
}

} // namespace
} // namespace zxtest
