/*
 * Asks whether to leave the game and acts on the answer. init() builds the background, the
 * question and the two buttons; the onEnter() and onExit() pair shows and hides advertising around
 * the time the scene is on screen. Yes ends the director, while no and the back key share one path
 * that replaces this scene with a new main menu.
 */
#include "menus/EndingScene.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/transition/TransitionScene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {
constexpr int kMainMenuScene = 3;
}

Scene* EndingScene::scene()
{
    Scene* scene = Scene::create();
    EndingScene* layer = EndingScene::create();
    // Returns null if either part is missing, so a caller never gets a scene without its layer.
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

EndingScene* EndingScene::create()
{
    return createAutoreleased<EndingScene>();
}

bool EndingScene::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);
    Tessaly::logEvent("enterShop");

    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    if (Sprite* background = Sprite::create("main_menu_bg.jpg")) {
        background->setPosition(Common::getVisibleCenter());
        Common::coverScreen(background);
        addChild(background, 0);
    }
    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 10, kMenuTag);

    // A missing key gives an empty text, and the buttons still work.
    if (Label* label = Common::createLabel(StaticData::sharedStaticData()->stringFromKey("msg_confirmexit"), 60)) {
        label->setColor(Color3B(255, 255, 255));
        label->setPosition(w / 2, h * 0.4f);
        addChild(label, 20);
    }
    if (Node* image = MenuItemImage::imageNamed("alert_yes.png")) {
        yesItem = MenuItemSprite::create(image, nullptr, nullptr, this, &EndingScene::buttonOKPressed);
        // The buttons stand at one and two thirds of the width: 360 and 720 on a screen 1080 wide.
        yesItem->setPosition(w / 3, h * 0.3f);
        menu->addChild(yesItem);
    }
    // If this picture is missing, noItem stays null and the back key still leads to the menu.
    if (Node* image = MenuItemImage::imageNamed("alert_no.png")) {
        noItem = MenuItemSprite::create(image, nullptr, nullptr, this, &EndingScene::buttonNoPressed);
        noItem->setPosition(2 * w / 3, h * 0.3f);
        menu->addChild(noItem);
    }
    Tessaly::initAdmobRectAds();
    return true;
}

void EndingScene::onEnter()
{
    Layer::onEnter();
    Tessaly::showCBAds();
}

void EndingScene::onExit()
{
    Tessaly::hideAdmobRectAds();
    Layer::onExit();
}

void EndingScene::buttonOKPressed(Ref*)
{
    Director::getInstance()->end();
}

void EndingScene::buttonNoPressed(Ref*)
{
    Scene* menu = Common::createScene(kMainMenuScene);
    if (!menu) {
        // No main menu in this build: stay here rather than leave an empty screen.
        return;
    }
    // If the transition cannot be made, the menu replaces this scene directly, so the answer no
    // still takes effect.
    if (Scene* transition = TransitionMoveInB::create(0.2f, menu)) {
        Director::getInstance()->replaceScene(transition);
    } else {
        Director::getInstance()->replaceScene(menu);
    }
}

void EndingScene::onBackKeyPressed()
{
    // Back counts as no, so a repeated press of the key returns to the menu instead of quitting.
    buttonNoPressed(nullptr);
}
