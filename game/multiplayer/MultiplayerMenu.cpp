/*
 * Shows three lobby buttons and turns the host's answers into screen changes. A press puts up the
 * spinner, hides the buttons and hands a request to the host; the answer comes back later as one
 * of four notifications. A closed room or a failed connection restores the buttons, an invitation
 * asks for the invitation list, and a game start sets the GameData flags and switches to scene 2.
 * The answers that change the screen do so through a delayed action on this layer.
 */
#include "multiplayer/MultiplayerMenu.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/MenuLook.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

// These texts have to match what the sender posts, letter for letter. The game start name is also
// the one SplashMenu listens for.
const char* const kOpenRoomNotification = "multiplayer_callback";
const char* const kConnectFailNotification = "multiplayer_ConnectFail";
const char* const kGameStartNotification = "multiplayer_GameStart";
const char* const kInvitedNotification = "multiplayer_Invited";

// A button drawn with the same frame whether pressed or not, unless a pressed frame is given.
MenuItemSprite* frameButton(const char* frame, const char* pressedFrame, MultiplayerMenu* target,
                            void (MultiplayerMenu::*fn)(Ref*))
{
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    // A missing pressed frame is passed on to the item as null; only a missing normal frame
    // cancels the button.
    Sprite* pressed = Sprite::createWithSpriteFrameName(pressedFrame ? pressedFrame : frame);
    if (!normal) {
        log("MultiplayerMenu: missing frame %s", frame);
        return nullptr;
    }
    return MenuItemSprite::create(normal, pressed, target, fn);
}

} // namespace

Scene* MultiplayerMenu::scene()
{
    return Common::sceneWith<MultiplayerMenu>();
}

MultiplayerMenu* MultiplayerMenu::create()
{
    return createAutoreleased<MultiplayerMenu>();
}

bool MultiplayerMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);

    MenuLook::addBackground(this);
    MenuLook::loadSheets(this, {"mainmenu", "icon"});
    MenuLook::addLights(this, kLightTag);
    MenuLook::addTitle(this, "title_multiplayer.png", kWhiteBarTag, kTitleTag);

    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    // The menu starts hidden and nothing in this class shows it directly: onEnter hands it to
    // MenuLook::menuEnter.
    menu->setVisible(false);
    setupMenu(menu);
    setupAuxMenu(menu);
    addChild(menu, 52, kMenuTag);

    MenuLook::addPanel(this, kPanelTag);

    // The connection is requested while the lobby is being built, ahead of any match request from
    // a button.
    Tessaly::connectGoogle();
    return true;
}

void MultiplayerMenu::setupMenu(Menu* menu)
{
    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float middle = visible.height / 2;
    // The column stands about the screen's middle (1302, 902 and 502 on the 1152 x 2048 screen), whatever
    // its shape: from the width it would run into the title on wider screens.
    struct Button {
        const char* frame;
        float y;
        int tag;
        // Address of the member that receives the button. It is written only when the frame was
        // found; otherwise the member stays null and setLobbyButtonsVisible skips it.
        MenuItemSprite** item;
    };
    const Button buttons[] = {
        {"mp_invitation.png", middle + 278.f, kInvitationTag, &invitationItem},
        {"mp_invitefriends.png", middle - 122.f, kInviteFriendsTag, &inviteFriendsItem},
        {"mp_quick_play.png", middle - 522.f, kQuickPlayTag, &quickPlayItem},
    };
    for (const Button& button : buttons) {
        MenuItemSprite* item = frameButton(button.frame, nullptr, this, &MultiplayerMenu::btnCallback);
        if (!item) {
            continue;
        }
        item->setPosition(w / 2, button.y);
        // The tag matters beyond lookup: all three buttons share btnCallback, which tells them
        // apart by it.
        menu->addChild(item, 0, button.tag);
        *button.item = item;
    }
}

void MultiplayerMenu::setupAuxMenu(Menu* menu)
{
    const float w = Common::getVisibleSize().width;
    if (MenuItemSprite* close =
            frameButton("button_close.png", "button_close_sm.png", this, &MultiplayerMenu::closeCallback)) {
        // Placed from the middle, so on a 1152 wide screen the button stands at x = 1026, while
        // its height above the bottom edge is fixed.
        close->setPosition(w / 2 + 450.f, 120.f);
        menu->addChild(close, 0, kCloseTag);
    }
}

void MultiplayerMenu::onEnter()
{
    Layer::onEnter();
    log("MultiplayerMenu onEnter");
    MenuLook::lightsEnter(this, kLightTag);
    MenuLook::titlesEnter(this, kTitleTag, kWhiteBarTag);
    MenuLook::panelEnter(getChildByTag(kPanelTag));
    MenuLook::menuEnter(getChildByTag(kMenuTag));

    // Observers are added on entry and removed on exit, so a lobby that is built but not entered
    // gets no host answers, and entering again registers them afresh.
    auto* centre = NotificationCenter::getInstance();
    centre->addObserver(this, &MultiplayerMenu::OpenRoomCallback, kOpenRoomNotification);
    centre->addObserver(this, &MultiplayerMenu::ConnectFailCallback, kConnectFailNotification);
    centre->addObserver(this, &MultiplayerMenu::GameStartCallback, kGameStartNotification);
    centre->addObserver(this, &MultiplayerMenu::InvitedCallback, kInvitedNotification);
}

void MultiplayerMenu::onExit()
{
    log("MultiplayerMenu onExit");
    // A game start has just adjusted the missions for the online battle: those are the states kept.
    auto* defaults = UserDefaults::getInstance();
    // Missions count from 1, so slot 0 of the array is not saved. This runs on every exit, the
    // back key included, and not just after a game start.
    for (int n = 1; n <= GameData::kStatements; ++n) {
        defaults->setIntegerForKey(Keys::unlockStatement(n).c_str(), GameData::statementLock[n]);
    }
    auto* centre = NotificationCenter::getInstance();
    for (const char* name : {kOpenRoomNotification, kConnectFailNotification, kGameStartNotification,
                             kInvitedNotification}) {
        centre->removeObserver(this, name);
    }
    defaults->flush();
    log("MultiplayerMenu Exitted");
    Layer::onExit();
}

void MultiplayerMenu::afterDelay(float seconds, void (MultiplayerMenu::*fn)())
{
    // The call returns at once; the wait and the callback are actions on this layer, so fn runs
    // later from the engine's action updates and not inside the notification.
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(this, fn)}));
}

void MultiplayerMenu::showSpinner()
{
    // One spinner at a time: a game start while waiting would otherwise leave the first one turning.
    removeSpinner();
    spinner = Sprite::create("loading.png");
    if (!spinner) {
        log("MultiplayerMenu: no loading.png");
        return;
    }
    spinner->setPosition(Common::getVisibleCenter());
    // Half a turn per second, repeated until the sprite is removed: a full turn takes two seconds.
    spinner->runAction(RepeatForever::create(RotateBy::create(1.f, 180.f)));
    // The spinner's z of 12000 lies above the menu at 52 and below an alert at 100001.
    addChild(spinner, kSpinnerZ);
}

void MultiplayerMenu::removeSpinner()
{
    // The layer's child list holds the sprite, so the pointer is cleared together with the
    // removal. A second call then does nothing, which lets showSpinner and the answer handlers
    // call this without checking.
    if (spinner) {
        spinner->removeFromParent();
        spinner = nullptr;
    }
}

void MultiplayerMenu::setLobbyButtonsVisible(bool visible)
{
    // The close button is not in this list, so the player can still leave while a request is
    // running.
    for (MenuItemSprite* item : {invitationItem, inviteFriendsItem, quickPlayItem}) {
        if (item) {
            item->setVisible(visible);
        }
    }
}

void MultiplayerMenu::btnCallback(Ref* sender)
{
    Sound::playSFX("1");
    // The waiting state is set up before the request goes out, so an answer that arrives straight
    // away finds it in place and can undo it.
    showSpinner();
    setLobbyButtonsVisible(false);
    auto* node = dynamic_cast<Node*>(sender);
    // A sender that is not a node counts as tag 0, which matches no button and sends no request.
    switch (node ? node->getTag() : 0) {
    case kInviteFriendsTag:
        // Inviting and quick play differ only in the last argument: false here, true for quick
        // play.
        Tessaly::getMultiplayerMatch(1, 1, false);
        break;
    case kQuickPlayTag:
        Tessaly::getMultiplayerMatch(1, 1, true);
        break;
    case kInvitationTag:
        Tessaly::getMultiplayerInvitationList();
        break;
    default:
        break;
    }
}

void MultiplayerMenu::onBackKeyPressed()
{
    // The class keeps no record of an open room, so leaving is requested each time, before the
    // scene changes.
    Tessaly::leaveMultiplayerRoom(0);
    Common::showVungleVideoAd();
    Common::changeScene(3);
    Sound::playSFX("1");
}

void MultiplayerMenu::closeCallback(Ref*)
{
    onBackKeyPressed();
}

void MultiplayerMenu::OpenRoomCallback(Ref*)
{
    afterDelay(0.1f, &MultiplayerMenu::OpenRoomAction);
}

void MultiplayerMenu::OpenRoomAction()
{
    // Ends the wait, brings the buttons back and gives up the room, so the player can choose again
    // from an idle lobby.
    removeSpinner();
    setLobbyButtonsVisible(true);
    Tessaly::leaveMultiplayerRoom(0);
}

void MultiplayerMenu::ConnectFailCallback(Ref*)
{
    afterDelay(0.1f, &MultiplayerMenu::ConnectFailAction);
}

void MultiplayerMenu::ConnectFailAction()
{
    removeSpinner();
    setLobbyButtonsVisible(true);
    // The lobby is already usable at this point, so if the alert cannot be created only the
    // message is lost.
    if (AlertLayer* alert = AlertLayer::create("Connection Failed.", nullptr, nullptr, nullptr)) {
        addChild(alert, kAlertZ);
    }
}

void MultiplayerMenu::GameStartCallback(Ref*)
{
    log("MultiplayerMenu GameStartCallback");
    // A game can start without a button having been pressed just before, so the spinner is put up
    // here as well. It stays for the one second before GameStartloadItem runs.
    showSpinner();
    afterDelay(1.f, &MultiplayerMenu::GameStartloadItem);
}

void MultiplayerMenu::GameStartloadItem()
{
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 1;
    GameData::showAds = false;
    // Has to come before changeScene: onExit stores statementLock as it stands when this layer
    // leaves, and would otherwise save the states from before the adjustment.
    GameData::prepareOnlineStatements();
    Common::changeScene(2);
}

void MultiplayerMenu::InvitedCallback(Ref*)
{
    // Runs at once, without spinner or delay, and leaves the buttons as they are. The connection
    // is asked for first because the invitation list comes from the same service.
    Tessaly::connectGoogle();
    Tessaly::getMultiplayerInvitationList();
}
