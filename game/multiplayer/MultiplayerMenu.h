#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
}

// The online lobby: quick play, invite friends or the received invitations. The host's game service does
// the matchmaking; the lobby shows a spinner while it works and starts an online battle once the host
// reports that a game has started.
class MultiplayerMenu : public engine::Layer {
public:
    static constexpr int kLightTag = 11400;  // six lights, 11400..11405
    static constexpr int kLights = 6;
    static constexpr int kWhiteBarTag = 11302;
    static constexpr int kTitleTag = 11303;
    static constexpr int kPanelTag = 11306;
    static constexpr int kMenuTag = 11307;
    static constexpr int kInvitationTag = 11308;
    static constexpr int kInviteFriendsTag = 11309;
    static constexpr int kQuickPlayTag = 11310;
    static constexpr int kCloseTag = 11311;
    static constexpr int kSpinnerZ = 12000;
    static constexpr int kAlertZ = 100001;

    static engine::Scene* scene();
    static MultiplayerMenu* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    // The three lobby buttons.
    void btnCallback(engine::Ref* sender);
    // The back key; the close button too.
    void onBackKeyPressed() override;
    void closeCallback(engine::Ref* sender);

    // Host answers.
    void OpenRoomCallback(engine::Ref* sender = nullptr);
    void OpenRoomAction();
    void ConnectFailCallback(engine::Ref* sender = nullptr);
    void ConnectFailAction();
    void GameStartCallback(engine::Ref* sender = nullptr);
    void GameStartloadItem();
    void InvitedCallback(engine::Ref* sender = nullptr);

    void setupMenu(engine::Menu* menu);
    void setupAuxMenu(engine::Menu* menu);

    // Inspection.
    engine::Sprite* getSpinner() const { return spinner; }

private:
    void showSpinner();
    void removeSpinner();
    void setLobbyButtonsVisible(bool visible);
    void afterDelay(float seconds, void (MultiplayerMenu::*fn)());

    // Children of this layer, borrowed.
    engine::MenuItemSprite* invitationItem = nullptr;
    engine::MenuItemSprite* inviteFriendsItem = nullptr;
    engine::MenuItemSprite* quickPlayItem = nullptr;
    engine::Sprite* spinner = nullptr;
};
