/*
 * Keeps one layer in place while its contents change. Handlers first change state such as page_
 * and then call shopUpdateAnim, which folds the panel, lets shopUpdate replace the menu and
 * unfolds the panel again. showMenu fills whichever menu currently carries kMenuTag, so a new menu
 * must be attached before it runs. Video and shop-item events arrive through NotificationCenter,
 * and the layer drops its registrations when it leaves. A successful price reply is written to
 * GameData before the rebuild that follows it.
 */
#include "store/StoreMenu.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefArray.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/system/MessageBox.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/MenuLook.h"
#include "store/FVCSHelper.h"
#include "store/FVCSResponse.h"
#include "store/ShopItem.h"
#include "store/StorePages.h"

#include <string>

using namespace engine;
using namespace storePages;

// The scene, its page switch and rebuild, the back key and the price refresh; each page is in its own file.

Scene* StoreMenu::scene()
{
    return Common::sceneWith<StoreMenu>();
}

StoreMenu* StoreMenu::create()
{
    return createAutoreleased<StoreMenu>();
}

StoreMenu::~StoreMenu()
{
    // Needed besides the removal in onExit: init already registers observers, and a layer that is
    // never entered gets no onExit.
    NotificationCenter::getInstance()->removeAllObservers(this);
}

bool StoreMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);
    // GameData::showMenu is a one-time request to open on the missions. It is cleared below so
    // that the next visit starts on the main page.
    page_ = GameData::showMenu == 1 ? kPageMissions : kPageMain;
    GameData::showMenu = 0;
    current_ = 0;
    missionHalf_ = 0;
    pricesLoaded_ = false;

    const float w = Common::getVisibleSize().width;

    MenuLook::addBackground(this);
    // The carousel shows the characters' selection cards, which live in the selection sheets.
    MenuLook::loadSheets(this, {"icon", "mainmenu", "select_char", "select_char2"});
    MenuLook::addLights(this, kLightTagBase);
    MenuLook::addTitle(this, "title_shop.png", kWhiteBarTag, kTitleTag);

    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setVisible(false);
    addChild(menu, 52, kMenuTag);

    MenuLook::addPanel(this, kPanelTag);

    // The menu must already be attached under kMenuTag: addCloseButton finds it by that tag and
    // adds nothing when the lookup fails.
    showMenu();
    addCloseButton();

    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 - 450, 100);
        addChild(cocoa, 52, kCocoaIconTag);
    }
    // The counter is a child of the layer, not of the menu, so it survives rebuilds and shopUpdate
    // only rewrites its text. With 12 cocoa it reads "x12".
    if (Label* counter = storeLabel(printed("x%d", GameData::cocoa), 120, kOrange)) {
        counter->setAnchorPoint(Vec2(0.f, 0.5f));
        counter->setPosition(w / 2 - 350, 100);
        addChild(counter, 52, kCocoaLabelTag);
    }

    auto* centre = NotificationCenter::getInstance();
    // All three notifications end in the same handler; the reward depends on
    // Common::isRewardCocoa, not on which one arrived.
    centre->addObserver(this, &StoreMenu::videoDone, "video_done");
    centre->addObserver(this, &StoreMenu::videoDone, "reward_unityvideo_callback");
    // The store also plays the other network's reward video when Unity has none; its reward counts too.
    centre->addObserver(this, &StoreMenu::videoDone, "reward_video_callback");
    return true;
}

// The shop observer is added here and removed in onExit, so entering again does not stack a second
// one.
void StoreMenu::onEnter()
{
    Layer::onEnter();
    MenuLook::lightsEnter(this, kLightTagBase);
    MenuLook::titlesEnter(this, kTitleTag, kWhiteBarTag);
    MenuLook::panelEnter(getChildByTag(kPanelTag));
    MenuLook::menuEnter(getChildByTag(kMenuTag));
    // The shop's items changed: refresh, but only while this store is the running scene's main layer.
    NotificationCenter::getInstance()->addObserver(this, Common::kShopUpdateNotification, [this](Ref*) {
        if (Common::getMainLayer() == this) {
            shopUpdateAnim();
        }
    });
}

void StoreMenu::onExit()
{
    // A video finished after we left rewards nothing here.
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

// Looked up on each call instead of being cached, since shopUpdate replaces the menu. The result
// is null when no child with the tag is a Menu.
Menu* StoreMenu::pageMenu() const
{
    return dynamic_cast<Menu*>(getChildByTag(kMenuTag));
}

// The button belongs to the page menu and goes away with it, so every rebuild has to add it again
// after showMenu.
void StoreMenu::addCloseButton()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    if (MenuItemImage* close = MenuLook::closeButton(this, &StoreMenu::backCallback)) {
        menu->addChild(close);
    }
}

void StoreMenu::showMenu()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const Size size = Common::getVisibleSize();
    switch (page_) {
    case kPageMain: showMainPage(menu, size); break;
    case kPageChars: showCharPage(menu, size); break;
    case kPageMissions: showMissionPage(menu, size); break;
    case kPageSpecial: showSpecialPage(menu, size); break;
    case kPageCocoa: showCocoaPage(menu, size); break;
    default: break;
    }
}

// The tag of the tapped item is passed on to the alert. OK leads to the cocoa page, the other
// answer changes nothing.
void StoreMenu::showNotEnoughCocoa(int tag)
{
    AlertLayer* alert = AlertLayer::create(StaticData::sharedStaticData()->stringFromKey("not_enough_cocoa"), this,
                                           AlertLayer::handler(&StoreMenu::menuNotEnoughCocoaOKCallback),
                                           AlertLayer::handler(&StoreMenu::menuNotEnoughCocoaNGCallback));
    if (alert) {
        addChild(alert, 100001, tag);
    }
}

void StoreMenu::menuNotEnoughCocoaOKCallback(Node*)
{
    buyCocoaButtonCallback(nullptr);
}

void StoreMenu::menuNotEnoughCocoaNGCallback(Node*)
{
    engine::log("ng callback");
}

void StoreMenu::shopUpdateAnim()
{
    if (Node* panel = getChildByTag(kPanelTag)) {
        // A second call during the animation cancels the first one together with its pending
        // shopUpdate. The scale is reset because the panel may have been stopped half folded.
        panel->stopAllActions();
        panel->setScale(1.f);
        // The panel folds until 0.1 s, the menu is swapped while the panel is flat, and the panel
        // is open again at 0.2 s.
        panel->runAction(Sequence::create({ScaleTo::create(0.1f, 1.f, 0.f), CallFuncN::create([this](Node*) { shopUpdate(nullptr); }),
                                           ScaleTo::create(0.1f, 1.f, 1.f)}));
    }
    if (Node* menu = getChildByTag(kMenuTag)) {
        // Also cancels a Show still waiting from the previous rebuild, which would make the old
        // menu visible again.
        menu->stopAllActions();
        menu->setVisible(false);
    }
}

void StoreMenu::shopUpdate(Ref*)
{
    // The carousel's pending settle belongs to the menu that is about to go.
    stopActionByTag(kShiftActionTag);
    // These point at children of the old menu and must be cleared before it is removed, or they
    // would dangle.
    left_ = centre_ = right_ = incoming_ = nullptr;
    // The old menu has to go before the new one is added, as both use kMenuTag and lookups by tag
    // could return the wrong one.
    if (Node* old = getChildByTag(kMenuTag)) {
        old->removeFromParentAndCleanup(true);
    }
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    // Shown again 0.2 s after the refresh began, half-way through the panel's return.
    menu->setVisible(false);
    menu->runAction(Sequence::create({DelayTime::create(0.1f), Show::create()}));
    addChild(menu, 52, kMenuTag);
    if (auto* counter = dynamic_cast<Label*>(getChildByTag(kCocoaLabelTag))) {
        counter->setString(printed("x%d", GameData::cocoa));
    }
    showMenu();
    addCloseButton();
}

// Works in two steps: from a sub-page it returns to the main page, and only from the main page
// does it leave the store.
void StoreMenu::backCallback(Ref*)
{
    Sound::playSFX("1");
    if (page_ != kPageMain) {
        page_ = kPageMain;
        shopUpdateAnim();
        return;
    }
    Common::showChartboost();
    Common::changeScene(3);
    Sound::playSFX("1");
}

void StoreMenu::onBackKeyPressed()
{
    backCallback(nullptr);
}

void StoreMenu::onBackPressed()
{
    backCallback(nullptr);
}

void StoreMenu::onPause()
{
    engine::log("StoreMenu : onPause");
}

void StoreMenu::onResume()
{
    engine::log("StoreMenu : onResume");
    shopUpdateAnim();
}

void StoreMenu::loadItem()
{
    // Registered before the request, so that an answer delivered during the call is not missed.
    NotificationCenter::getInstance()->addObserver(this, &StoreMenu::getItemInfoCallback, "FVCSHelper_getshopitems");
    FVCSHelper::sharedHelper()->getShopItems();
}

void StoreMenu::getItemInfoCallback(Ref* object)
{
    engine::log("refresh items observer callback!!!");
    auto* response = dynamic_cast<FVCSResponse*>(object);
    // A null object or one of another type counts as ErrorNoResponse and takes the error path, so
    // response is not dereferenced below in that case.
    const int code = response ? response->getErrorCode() : FVCSResponse::ErrorNoResponse;
    engine::log("error code = %d", code);
    if (code != FVCSResponse::ErrorNone) {
        // Still observing: a later answer may bring the prices.
        MessageBox::show("No network connection", "Information!");
        page_ = kPageMain;
        return;
    }
    pricesLoaded_ = true;
    if (auto* items = dynamic_cast<RefArray*>(response->getData())) {
        for (size_t i = 0; i < items->count(); ++i) {
            auto* item = dynamic_cast<ShopItem*>(items->objectAtIndex(i));
            if (!item) {
                continue;
            }
            const std::string& id = item->getItemId();
            const int price = item->getPrice();
            engine::log("itemid = %s , price =%d", id.c_str(), price);
            // "sb_char7" has 8 characters and sets charPrice[7]; "sb_char10" has 9 and "sb_char0"
            // is out of range, so both are ignored.
            if (id == "sb_statement") {
                GameData::statementPrice = price;
            } else if (id.size() == 8 && id.compare(0, 7, "sb_char") == 0 && id[7] >= '1' && id[7] <= '9') {
                // One digit: only characters 1..9 can be priced this way.
                GameData::charPrice[id[7] - '0'] = price;
            }
        }
    }
    // After a success, later answers are ignored until loadItem registers again.
    NotificationCenter::getInstance()->removeObserver(this, "FVCSHelper_getshopitems");
    shopUpdateAnim();
}
