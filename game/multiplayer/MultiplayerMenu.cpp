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
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

const char* const kOpenRoomNotification = "multiplayer_callback";
const char* const kConnectFailNotification = "multiplayer_ConnectFail";
const char* const kGameStartNotification = "multiplayer_GameStart";
const char* const kInvitedNotification = "multiplayer_Invited";

constexpr float kBarY = 1770.f;
constexpr float kBarStartY = 2248.f;

void loadSheet(Node* node, const char* name)
{
    const std::string plist = std::string(name) + ".plist";
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    // Held by the layer so the sheet's texture stays loaded while the lobby shows.
    if (SpriteBatchNode* batch = SpriteBatchNode::create(std::string(name) + ".png")) {
        node->addChild(batch, 0);
    }
}

// A button drawn with the same frame whether pressed or not, unless a pressed frame is given.
MenuItemSprite* frameButton(const char* frame, const char* pressedFrame, MultiplayerMenu* target,
                            void (MultiplayerMenu::*fn)(Ref*))
{
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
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
    Scene* scene = Scene::create();
    MultiplayerMenu* layer = MultiplayerMenu::create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer, 0, Common::kMainLayerTag);
    return scene;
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

    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (Sprite* background = Sprite::create("main_menu_bg.jpg")) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 0);
    }

    loadSheet(this, "mainmenu");
    loadSheet(this, "icon");

    for (int n = 1; n <= kLights; ++n) {
        char frame[64];
        std::snprintf(frame, sizeof frame, "settings_lighting_%db.png", n);
        if (Sprite* light = Sprite::createWithSpriteFrameName(frame)) {
            light->setAnchorPoint(Vec2(0.5f, 0.f));
            light->setPosition(w / 2, 0.f);
            addChild(light, 50, kLightTag + n - 1);
        }
    }

    if (Sprite* bar = Sprite::createWithSpriteFrameName("white_bar.png")) {
        bar->setPosition(w / 2, kBarY);
        addChild(bar, 51, kWhiteBarTag);
    }
    if (Sprite* title = Sprite::createWithSpriteFrameName("title_multiplayer.png")) {
        title->setPosition(w / 2, kBarY);
        addChild(title, 51, kTitleTag);
    }

    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->setVisible(false);
    setupMenu(menu);
    setupAuxMenu(menu);
    addChild(menu, 52, kMenuTag);

    DrawNode* panel = DrawNode::create();
    const Vec2 corners[4] = {Vec2(0.f, 0.f), Vec2(1600.f, 0.f), Vec2(1600.f, 1400.f), Vec2(0.f, 1400.f)};
    panel->drawPolygon(corners, 4, Color4F(0.f, 0.f, 0.f, 0.5f), 0.f, Color4F(0.f, 0.f, 0.f, 0.f));
    panel->setContentSize(Size(1600.f, 1400.f));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(w / 2, h / 2 - 100.f);
    addChild(panel, 51, kPanelTag);

    Tessaly::connectGoogle();
    return true;
}

void MultiplayerMenu::setupMenu(Menu* menu)
{
    const float w = Common::getVisibleSize().width;
    // The lobby buttons follow the visible width, so they sit lower on narrow screens.
    struct Button {
        const char* frame;
        float y;
        int tag;
        MenuItemSprite** item;
    };
    const Button buttons[] = {
        {"mp_invitation.png", w + 150.f, kInvitationTag, &invitationItem},
        {"mp_invitefriends.png", w - 250.f, kInviteFriendsTag, &inviteFriendsItem},
        {"mp_quick_play.png", w - 650.f, kQuickPlayTag, &quickPlayItem},
    };
    for (const Button& button : buttons) {
        MenuItemSprite* item = frameButton(button.frame, nullptr, this, &MultiplayerMenu::btnCallback);
        if (!item) {
            continue;
        }
        item->setPosition(w / 2, button.y);
        menu->addChild(item, 0, button.tag);
        *button.item = item;
    }
}

void MultiplayerMenu::setupAuxMenu(Menu* menu)
{
    const float w = Common::getVisibleSize().width;
    if (MenuItemSprite* close =
            frameButton("button_close.png", "button_close_sm.png", this, &MultiplayerMenu::closeCallback)) {
        close->setPosition(w / 2 + 450.f, 120.f);
        menu->addChild(close, 0, kCloseTag);
    }
}

void MultiplayerMenu::onEnter()
{
    Layer::onEnter();
    log("MultiplayerMenu onEnter");
    const float w = Common::getVisibleSize().width;

    for (int i = 0; i < kLights; ++i) {
        if (Node* light = getChildByTag(kLightTag + i)) {
            light->setVisible(false);
            light->runAction(Sequence::create({DelayTime::create(0.1f + 0.06f * i), Show::create()}));
        }
    }
    for (int tag : {kTitleTag, kWhiteBarTag}) {
        if (Node* node = getChildByTag(tag)) {
            node->setPosition(w / 2, kBarStartY);
            node->runAction(
                Sequence::create({DelayTime::create(0.5f), JumpTo::create(0.5f, Vec2(w / 2, kBarY), -200.f, 1)}));
        }
    }
    if (Node* panel = getChildByTag(kPanelTag)) {
        panel->setScaleX(1.f);
        panel->setScaleY(0.f);
        panel->runAction(Sequence::create({DelayTime::create(0.7f), ScaleTo::create(0.1f, 1.f, 1.f)}));
    }
    if (Node* menu = getChildByTag(kMenuTag)) {
        menu->runAction(Sequence::create({DelayTime::create(1.f), Show::create()}));
    }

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
    spinner->runAction(RepeatForever::create(RotateBy::create(1.f, 180.f)));
    addChild(spinner, kSpinnerZ);
}

void MultiplayerMenu::removeSpinner()
{
    if (spinner) {
        spinner->removeFromParent();
        spinner = nullptr;
    }
}

void MultiplayerMenu::setLobbyButtonsVisible(bool visible)
{
    for (MenuItemSprite* item : {invitationItem, inviteFriendsItem, quickPlayItem}) {
        if (item) {
            item->setVisible(visible);
        }
    }
}

void MultiplayerMenu::btnCallback(Ref* sender)
{
    Sound::playSFX("1");
    showSpinner();
    setLobbyButtonsVisible(false);
    auto* node = dynamic_cast<Node*>(sender);
    switch (node ? node->getTag() : 0) {
    case kInviteFriendsTag:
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
    if (AlertLayer* alert = AlertLayer::create("Connection Failed.", nullptr, nullptr, nullptr)) {
        addChild(alert, kAlertZ);
    }
}

void MultiplayerMenu::GameStartCallback(Ref*)
{
    log("MultiplayerMenu GameStartCallback");
    showSpinner();
    afterDelay(1.f, &MultiplayerMenu::GameStartloadItem);
}

void MultiplayerMenu::GameStartloadItem()
{
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 1;
    GameData::showAds = false;
    GameData::prepareOnlineStatements();
    Common::changeScene(2);
}

void MultiplayerMenu::InvitedCallback(Ref*)
{
    Tessaly::connectGoogle();
    Tessaly::getMultiplayerInvitationList();
}
