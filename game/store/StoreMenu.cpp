#include "store/StoreMenu.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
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
#include "engine/base/RefArray.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

// The maker's page on the social network; a build setting.
#ifndef ZX_SOCIAL_PAGE_URL
#define ZX_SOCIAL_PAGE_URL "https://www.facebook.com/vorlaneworks"
#endif

namespace {

const Color3B kOrange(255, 114, 0);
const Color3B kBlue(0, 162, 255);
const Color3B kDim(128, 128, 128);
const int kShiftActionTag = 11500;

Label* storeLabel(const std::string& text, float size, const Color3B& fill)
{
    Label* label = Common::createLabel(text, size);
    if (label) {
        label->setTextColor(Color4B(fill.r, fill.g, fill.b, 255));
        label->enableOutline(Color4B(255, 255, 255, 255), 6);
    }
    return label;
}

std::string printed(const char* format, int value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

bool anyCharacterLocked(int from)
{
    for (int n = from; n <= GameData::kCharacters; ++n) {
        if (GameData::charLock[n] == 0) {
            return true;
        }
    }
    return false;
}

// A mission opened only for the day (day pass, free weekday) is still for sale.
bool missionOwned(int m)
{
    const int state = GameData::statementLock[m];
    return state == kStatementSelected || state == kStatementDeselected;
}

std::vector<int> lockedMissions()
{
    std::vector<int> missions;
    for (int m = 7; m <= GameData::kStatements; ++m) {
        if (!missionOwned(m)) {
            missions.push_back(m);
        }
    }
    return missions;
}

int lowestLockedFrom(int from)
{
    for (int n = std::max(from, 1); n <= GameData::kCharacters; ++n) {
        if (GameData::charLock[n] == 0) {
            return n;
        }
    }
    return 0;
}

int highestLockedFrom(int from)
{
    for (int n = std::min(from, GameData::kCharacters); n >= 1; --n) {
        if (GameData::charLock[n] == 0) {
            return n;
        }
    }
    return 0;
}

void flushDefaults()
{
    UserDefaults::getInstance()->flush();
}

} // namespace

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
    NotificationCenter::getInstance()->removeAllObservers(this);
}

bool StoreMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);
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

    showMenu();
    addCloseButton();

    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 - 450, 100);
        addChild(cocoa, 52, kCocoaIconTag);
    }
    if (Label* counter = storeLabel(printed("x%d", GameData::cocoa), 120, kOrange)) {
        counter->setAnchorPoint(Vec2(0.f, 0.5f));
        counter->setPosition(w / 2 - 350, 100);
        addChild(counter, 52, kCocoaLabelTag);
    }

    auto* centre = NotificationCenter::getInstance();
    centre->addObserver(this, &StoreMenu::videoDone, "video_done");
    centre->addObserver(this, &StoreMenu::videoDone, "reward_unityvideo_callback");
    // The store also plays the other network's reward video when Unity has none; its reward counts too.
    centre->addObserver(this, &StoreMenu::videoDone, "reward_video_callback");
    return true;
}

void StoreMenu::onEnter()
{
    Layer::onEnter();
    MenuLook::lightsEnter(this, kLightTagBase);
    MenuLook::titlesEnter(this, kTitleTag, kWhiteBarTag);
    MenuLook::panelEnter(getChildByTag(kPanelTag));
    MenuLook::menuEnter(getChildByTag(kMenuTag));
}

void StoreMenu::onExit()
{
    // A video finished after we left rewards nothing here.
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

Menu* StoreMenu::pageMenu() const
{
    return dynamic_cast<Menu*>(getChildByTag(kMenuTag));
}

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
    switch (page_) {
    case kPageMain: showMainPage(); break;
    case kPageChars: showCharPage(); break;
    case kPageMissions: showMissionPage(); break;
    case kPageSpecial: showSpecialPage(); break;
    case kPageCocoa: showCocoaPage(); break;
    default: break;
    }
}

void StoreMenu::showMainPage()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const Size size = Common::getVisibleSize();
    const float w = size.width;
    const float h = size.height;

    // Only characters 7 and up count: the cheap ones are also won elsewhere.
    const bool charsOnSale = anyCharacterLocked(7);
    const bool missionsOnSale = !lockedMissions().empty();

    struct Tile {
        const char* frame;
        bool enabled;
        Vec2 position;
        const char* title;
        Vec2 titlePosition;
        void (StoreMenu::*handler)(Ref*);
    };
    const Tile tiles[4] = {
        {charsOnSale ? "buy_char.png" : "buy_char_g.png", charsOnSale, Vec2(w / 2 - 300, h / 2 + 120), "buy_char_t.png",
         Vec2(w / 2 - 300, h / 2 + 435), &StoreMenu::buyCharButtonCallback},
        {missionsOnSale ? "buy_statement.png" : "buy_statement_g.png", missionsOnSale, Vec2(w / 2 + 300, h / 2 + 120),
         "buy_statement_t.png", Vec2(w / 2 + 300, h / 2 + 435), &StoreMenu::buyStatementButtonCallback},
        {"buy_cocoa.png", true, Vec2(w / 2 + 300, h / 2 - 400), "buy_cocoa_t.png", Vec2(w / 2 + 300, h / 2 - 720),
         &StoreMenu::buyCocoaButtonCallback},
        {"special_offer.png", true, Vec2(w / 2 - 300, h / 2 - 400), "special_offer_t.png", Vec2(w / 2 - 300, h / 2 - 720),
         &StoreMenu::buySpecialButtonCallback},
    };
    for (const Tile& tile : tiles) {
        if (MenuItemImage* item = MenuItemImage::create(tile.frame, "", this, tile.handler)) {
            item->setPosition(tile.position);
            item->setEnabled(tile.enabled);
            menu->addChild(item);
        }
        if (tile.handler == &StoreMenu::buyCharButtonCallback) {
            // The characters caption is a button of its own.
            if (MenuItemImage* title = MenuItemImage::create(tile.title, "", this, tile.handler)) {
                title->setPosition(tile.titlePosition);
                title->setScale(0.8f);
                menu->addChild(title);
            }
        } else if (Sprite* title = Sprite::createWithSpriteFrameName(tile.title)) {
            title->setPosition(tile.titlePosition);
            title->setScale(0.8f);
            menu->addChild(title);
        }
    }
}

MenuItem* StoreMenu::makeCharItem(int n, const Vec2& position, float rotationY, bool dimmed)
{
    MenuItemImage* item = MenuItemImage::create(printed("select_char_%db.png", n));
    if (!item) {
        engine::log("StoreMenu: no card for character %d", n);
        return nullptr;
    }
    item->setPosition(position);
    item->setScale(1.5f);
    item->setRotationY(rotationY);
    if (dimmed) {
        item->setColor(kDim);
        item->setOpacity(128);
    }
    item->setTag(kItemTagBase + n);
    return item;
}

void StoreMenu::setArrowEnabled(int tag, bool enabled)
{
    Menu* menu = pageMenu();
    if (auto* arrow = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr) {
        arrow->setEnabled(enabled);
    }
}

void StoreMenu::refreshPriceLabel()
{
    Menu* menu = pageMenu();
    auto* price = menu ? dynamic_cast<MenuItemLabel*>(menu->getChildByTag(kPriceTag)) : nullptr;
    if (price && current_ >= 1 && current_ <= GameData::kCharacters) {
        price->setString(printed("-%d", GameData::charPrice[current_]));
    }
}

void StoreMenu::showCharPage()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const Size size = Common::getVisibleSize();
    const float w = size.width;
    const float h = size.height;

    if (Sprite* title = Sprite::createWithSpriteFrameName("buy_char_t.png")) {
        title->setPosition(w / 2, h / 2 + 460);
        menu->addChild(title);
    }
    MenuItemImage* leftArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                     "button_pointer_grey.png", this, &StoreMenu::shiftCallback);
    if (leftArrow) {
        leftArrow->setPosition(w / 2 - 500, 400);
        leftArrow->setRotation(180);
        menu->addChild(leftArrow, 0, kLeftArrowTag);
    }
    MenuItemImage* rightArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                      "button_pointer_grey.png", this, &StoreMenu::shiftCallback);
    if (rightArrow) {
        rightArrow->setPosition(w / 2 + 500, 400);
        menu->addChild(rightArrow, 0, kRightArrowTag);
    }

    int prev = 0;
    int centre = 0;
    int next = 0;
    const bool currentOwned = current_ >= 1 && current_ <= GameData::kCharacters && GameData::charLock[current_] != 0;
    if (!currentOwned) {
        centre = lowestLockedFrom(1);
        next = centre > 0 ? lowestLockedFrom(centre + 1) : 0;
    } else {
        centre = current_;
        prev = highestLockedFrom(current_ - 1);
        next = lowestLockedFrom(current_ + 1);
    }

    left_ = centre_ = right_ = incoming_ = nullptr;
    if (prev > 0) {
        left_ = makeCharItem(prev, Vec2(w / 2 - 500, h / 2), 50, true);
        if (left_) menu->addChild(left_);
    }
    setArrowEnabled(kRightArrowTag, prev > 0);
    if (centre > 0) {
        centre_ = makeCharItem(centre, Vec2(w / 2, h / 2 - 200), 0, false);
        if (centre_) {
            centre_->setTarget(this, &StoreMenu::buyCharCallback);
            menu->addChild(centre_);
        }
    }
    if (next > 0) {
        right_ = makeCharItem(next, Vec2(w / 2 + 500, h / 2), -50, true);
        if (right_) menu->addChild(right_);
    }
    setArrowEnabled(kLeftArrowTag, next > 0);

    current_ = centre;
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 + 350, 1500);
        cocoa->setScale(0.8f);
        menu->addChild(cocoa);
    }
    const int price = centre > 0 ? GameData::charPrice[centre] : 0;
    if (Label* label = storeLabel(printed("-%d", price), 120, kOrange)) {
        if (MenuItemLabel* item = MenuItemLabel::create(label)) {
            item->setAnchorPoint(Vec2(0.f, 0.5f));
            item->setPosition(w / 2 + 420, 1500);
            menu->addChild(item, 0, kPriceTag);
        }
    }
}

void StoreMenu::shiftCallback(Ref* sender)
{
    Sound::playSFX("1");
    auto* arrow = dynamic_cast<Node*>(sender);
    if (!arrow || !centre_) {
        return;
    }
    setArrowEnabled(kLeftArrowTag, false);
    setArrowEnabled(kRightArrowTag, false);

    const Size size = Common::getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    const bool showNext = arrow->getTag() == kLeftArrowTag;
    Menu* menu = pageMenu();

    incoming_ = nullptr;
    // The centre card steps aside and can no longer be bought from there.
    centre_->setCallback(MenuItem::Callback());
    centre_->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(showNext ? w / 2 - 500 : w / 2 + 500, h / 2)),
                                      TintTo::create(0.5f, kDim.r, kDim.g, kDim.b), FadeTo::create(0.5f, 128),
                                      RotateYTo::create(0.5f, showNext ? 50.f : -50.f)}));
    MenuItem* arriving = showNext ? right_ : left_;
    MenuItem* leaving = showNext ? left_ : right_;
    if (leaving) {
        leaving->setVisible(false);
    }
    if (arriving) {
        arriving->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(w / 2, h / 2 - 200)), TintTo::create(0.5f, 255, 255, 255),
                                           FadeTo::create(0.5f, 255), RotateYTo::create(0.5f, 0.f)}));
        const int from = arriving->getTag() - kItemTagBase;
        const int n = showNext ? lowestLockedFrom(from + 1) : highestLockedFrom(from - 1);
        if (n > 0 && menu) {
            incoming_ = makeCharItem(n, Vec2(showNext ? w / 2 + 500 : w / 2 - 500, h / 2), showNext ? -50.f : 50.f, true);
            if (incoming_) {
                incoming_->setOpacity(0);
                incoming_->runAction(FadeTo::create(0.5f, 128));
                menu->addChild(incoming_);
            }
        }
    }
    Action* done = Sequence::create({DelayTime::create(0.5f), showNext ? CallFunc::create(this, &StoreMenu::shiftAnimDone1)
                                                                        : CallFunc::create(this, &StoreMenu::shiftAnimDone2)});
    done->setTag(kShiftActionTag);
    runAction(done);
}

void StoreMenu::shiftAnimDone1()
{
    if (!right_) {
        return;
    }
    if (left_ && left_->getParent()) {
        left_->removeFromParentAndCleanup(true);
    }
    left_ = centre_;
    centre_ = right_;
    right_ = incoming_;
    current_ = centre_->getTag() - kItemTagBase;
    refreshPriceLabel();
    centre_->setTarget(this, &StoreMenu::buyCharCallback);
    if (incoming_) {
        setArrowEnabled(kLeftArrowTag, true);
        setArrowEnabled(kRightArrowTag, true);
        incoming_ = nullptr;
    } else {
        setArrowEnabled(kRightArrowTag, true);
    }
}

void StoreMenu::shiftAnimDone2()
{
    if (!left_) {
        return;
    }
    if (right_ && right_->getParent()) {
        right_->removeFromParentAndCleanup(true);
    }
    right_ = centre_;
    centre_ = left_;
    left_ = incoming_;
    current_ = centre_->getTag() - kItemTagBase;
    refreshPriceLabel();
    centre_->setTarget(this, &StoreMenu::buyCharCallback);
    if (incoming_) {
        setArrowEnabled(kLeftArrowTag, true);
        setArrowEnabled(kRightArrowTag, true);
        incoming_ = nullptr;
    } else {
        setArrowEnabled(kLeftArrowTag, true);
    }
}

void StoreMenu::showNotEnoughCocoa(int tag)
{
    AlertLayer* alert = AlertLayer::create(StaticData::sharedStaticData()->stringFromKey("not_enough_cocoa"), this,
                                           AlertLayer::handler(&StoreMenu::menuNotEnoughCocoaOKCallback),
                                           AlertLayer::handler(&StoreMenu::menuNotEnoughCocoaNGCallback));
    if (alert) {
        addChild(alert, 100001, tag);
    }
}

void StoreMenu::buyCharCallback(Ref* sender)
{
    Sound::playSFX("1");
    Tessaly::logEvent("click_buy_character");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) {
        return;
    }
    const int n = node->getTag() - kItemTagBase;
    if (n < 1 || n > GameData::kCharacters) {
        return;
    }
    const int price = GameData::charPrice[n];
    if (GameData::cocoa < price) {
        showNotEnoughCocoa(node->getTag());
        return;
    }
    const std::string text = fillFormat(StaticData::sharedStaticData()->stringFromKey("unlock_character"), {"10", std::to_string(price)});
    if (AlertLayer* alert = AlertLayer::create(text, this, AlertLayer::handler(&StoreMenu::menuCharOKCallback), nullptr)) {
        addChild(alert, 100001, node->getTag());
    }
}

void StoreMenu::menuCharOKCallback(Node* alert)
{
    Sound::playSFX("1");
    if (!alert) {
        return;
    }
    const int n = alert->getTag() - kItemTagBase;
    if (n < 1 || n > GameData::kCharacters || GameData::charLock[n] != 0) {
        return;
    }
    const int price = GameData::charPrice[n];
    // The balance may have changed while the question was open: nothing is unlocked unless it is paid.
    if (price < 0 || (price > 0 && !CurrencyInventory::getInstance()->take(kCurrencyItem, price))) {
        showNotEnoughCocoa(alert->getTag());
        return;
    }
    GameData::charLock[n] = 1;
    Tessaly::logEvent("UnlockChar", n);
    UserDefaults::getInstance()->setBoolForKey(Keys::unlockChar(n), true);
    Common::playVoice(n);
    current_ = 0;
    flushDefaults();
    shopUpdateAnim();
}

void StoreMenu::showMissionPage()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const Size size = Common::getVisibleSize();
    const float w = size.width;
    const float h = size.height;

    const std::vector<int> missions = lockedMissions();
    if (missions.size() <= 4) {
        missionHalf_ = 0;
    }
    if (missions.size() > 4) {
        MenuItemImage* prev = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                    "button_pointer_grey.png", this, &StoreMenu::prevPageCallback);
        if (prev) {
            prev->setPosition(w / 2 - 500, 380);
            prev->setRotation(180);
            prev->setEnabled(missionHalf_ == 1);
            menu->addChild(prev, 0, kLeftArrowTag);
        }
        MenuItemImage* next = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                    "button_pointer_grey.png", this, &StoreMenu::nextPageCallback);
        if (next) {
            next->setPosition(w / 2 + 500, 380);
            next->setEnabled(missionHalf_ == 0);
            menu->addChild(next, 0, kRightArrowTag);
        }
    }
    const size_t first = missionHalf_ == 0 ? 0 : 4;
    const size_t last = std::min(missions.size(), missionHalf_ == 0 ? size_t(4) : size_t(6));
    for (size_t i = first; i < last; ++i) {
        const int a = static_cast<int>(i - first);
        const int m = missions[i];
        if (MenuItemImage* icon = MenuItemImage::create(printed("statement%d_icon.png", m), "", this, &StoreMenu::buttonCallback)) {
            icon->setPosition(w / 2 - 300 + 600 * (a % 2), h / 2 + 270 - 550 * (a / 2));
            menu->addChild(icon, 0, kItemTagBase + m);
        }
    }
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 - 50, 350);
        cocoa->setScale(0.8f);
        menu->addChild(cocoa);
    }
    if (Label* price = storeLabel(printed("-%d", kMissionPrice), 120, kOrange)) {
        price->setAnchorPoint(Vec2(0.f, 0.5f));
        price->setPosition(w / 2 + 10, 350);
        menu->addChild(price);
    }
}

void StoreMenu::buttonCallback(Ref* sender)
{
    Sound::playSFX("1");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) {
        return;
    }
    if (GameData::cocoa < kMissionPrice) {
        showNotEnoughCocoa(node->getTag());
        return;
    }
    // The text names what a referral brings, not the price.
    const std::string text = fillFormat(StaticData::sharedStaticData()->stringFromKey("unlock_statement"), {"10"});
    if (AlertLayer* alert = AlertLayer::create(text, this, AlertLayer::handler(&StoreMenu::menuStatementOKCallback), nullptr)) {
        addChild(alert, 100001, node->getTag());
    }
}

void StoreMenu::menuStatementOKCallback(Node* alert)
{
    Sound::playSFX("1");
    if (!alert) {
        return;
    }
    const int m = alert->getTag() - kItemTagBase;
    if (m < 7 || m > GameData::kStatements || missionOwned(m)) {
        return;
    }
    Tessaly::logEvent("UnlockStatement", m);
    if (!CurrencyInventory::getInstance()->take(kCurrencyItem, kMissionPrice)) {
        showNotEnoughCocoa(alert->getTag());
        return;
    }
    GameData::purchaseStatement(m);
    UserDefaults::getInstance()->setIntegerForKey(Keys::unlockStatement(m), kStatementSelected);
    flushDefaults();
    shopUpdateAnim();
}

void StoreMenu::prevPageCallback(Ref*)
{
    missionHalf_ = 0;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::nextPageCallback(Ref*)
{
    missionHalf_ = 1;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::addRow(const std::string& text, void (StoreMenu::*handler)(Ref*), int y, const char* reward)
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const float w = Common::getVisibleSize().width;
    if (Label* label = storeLabel(text, 80, kBlue)) {
        if (MenuItemLabel* item = MenuItemLabel::create(label, this, handler)) {
            item->setAnchorPoint(Vec2(0.f, 0.5f));
            item->setPosition(w / 2 - 520, static_cast<float>(y));
            menu->addChild(item);
        }
    }
    if (reward == nullptr) {
        return;
    }
    if (Label* amount = storeLabel(reward, 120, kBlue)) {
        amount->setAnchorPoint(Vec2(0.f, 0.5f));
        amount->setPosition(w / 2 + 320, static_cast<float>(y));
        menu->addChild(amount);
    }
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 + 250, static_cast<float>(y));
        menu->addChild(cocoa);
    }
}

void StoreMenu::showSpecialPage()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    Tessaly::logEvent("SpecialOffer", 0);
    const Size size = Common::getVisibleSize();
    if (Sprite* title = Sprite::createWithSpriteFrameName("special_offer_t.png")) {
        title->setPosition(size.width / 2, size.height / 2 + 460);
        menu->addChild(title);
    }
    StaticData* data = StaticData::sharedStaticData();
    auto rowY = [](int r) { return static_cast<int>(1524.0 - r * 220 * 1.2); };
    int r = 1;
    if (GameData::specialOffer) {
        addRow(data->stringFromKey("facebook_like"), &StoreMenu::fackbookCallback, 1224, "+3");
        r = 2;
    }
    if (!GameData::bDayPass) {
        addRow("Get a Day Pass", &StoreMenu::callbackVideoDaypass, rowY(r), nullptr);
        // A stale purchase time must not count as a pass later.
        UserDefaults::getInstance()->setIntegerForKey(Keys::kDayPass, 0);
        flushDefaults();
        ++r;
    }
    addRow(data->stringFromKey("watch_video"), &StoreMenu::callbackVideoFreeCocoa, rowY(r), "+1");
}

void StoreMenu::showCocoaPage()
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const Size size = Common::getVisibleSize();
    if (Sprite* title = Sprite::createWithSpriteFrameName("buy_cocoa_t.png")) {
        title->setPosition(size.width / 2, size.height / 2 + 460);
        menu->addChild(title);
    }
    addRow("Free Cocoa!", &StoreMenu::callbackVideoFreeCocoa, 1304, "+1");
}

void StoreMenu::buyCharButtonCallback(Ref*)
{
    page_ = kPageChars;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buyStatementButtonCallback(Ref*)
{
    page_ = kPageMissions;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buySpecialButtonCallback(Ref*)
{
    page_ = kPageSpecial;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::buyCocoaButtonCallback(Ref*)
{
    page_ = kPageCocoa;
    Sound::playSFX("1");
    shopUpdateAnim();
}

void StoreMenu::menuNotEnoughCocoaOKCallback(Node*)
{
    buyCocoaButtonCallback(nullptr);
}

void StoreMenu::menuNotEnoughCocoaNGCallback(Node*)
{
    engine::log("ng callback");
}

void StoreMenu::fackbookCallback(Ref*)
{
    // The row is gone after the first use; a second tap before the rebuild must not pay again.
    if (!GameData::specialOffer) {
        return;
    }
    Tessaly::openURL(ZX_SOCIAL_PAGE_URL);
    GameData::specialOffer = false;
    Tessaly::logEvent("SpecialOffer", 1);
    CurrencyInventory::getInstance()->give(kCurrencyItem, 3);
    UserDefaults::getInstance()->setBoolForKey(Keys::kFacebook, false);
    flushDefaults();
    page_ = kPageMain;
    shopUpdateAnim();
}

void StoreMenu::callbackVideoFreeCocoa(Ref* sender)
{
    Common::isRewardCocoa = 1;
    onPlayReward(sender);
}

void StoreMenu::callbackVideoDaypass(Ref* sender)
{
    Tessaly::logEvent("OpenStore", "Tapjoy");
    Tessaly::logEvent("click_video", "vungle");
    Common::isRewardCocoa = 0;
    onPlayReward(sender);
}

void StoreMenu::onPlayReward(Ref*)
{
    if (Tessaly::showUnityAvailable()) {
        Tessaly::showUnityRewardAds();
    } else if (Tessaly::isSupersonicInterstitialReady()) {
        Tessaly::showSupersonicRewardVideo();
    } else if (AlertLayer* alert = AlertLayer::create("Video not available,\n please try again later", this, nullptr, nullptr)) {
        addChild(alert, 100001);
    }
}

void StoreMenu::videoDone(Ref*)
{
    engine::log("Store video done");
    if (Common::isRewardCocoa == 1) {
        CurrencyInventory::getInstance()->give(kCurrencyItem, 1);
        return;
    }
    Sound::playBGM("normal");
    UserDefaults::getInstance()->setIntegerForKey(Keys::kDayPass, static_cast<int>(Clock::time()));
    flushDefaults();
    GameData::bDayPass = true;
    Common::changeScene(3);
    Sound::playSFX("1");
}

void StoreMenu::shopUpdateAnim()
{
    if (Node* panel = getChildByTag(kPanelTag)) {
        panel->stopAllActions();
        panel->setScale(1.f);
        panel->runAction(Sequence::create({ScaleTo::create(0.1f, 1.f, 0.f), CallFuncN::create([this](Node*) { shopUpdate(nullptr); }),
                                           ScaleTo::create(0.1f, 1.f, 1.f)}));
    }
    if (Node* menu = getChildByTag(kMenuTag)) {
        menu->stopAllActions();
        menu->setVisible(false);
    }
}

void StoreMenu::shopUpdate(Ref*)
{
    // The carousel's pending settle belongs to the menu that is about to go.
    stopActionByTag(kShiftActionTag);
    left_ = centre_ = right_ = incoming_ = nullptr;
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
    NotificationCenter::getInstance()->addObserver(this, &StoreMenu::getItemInfoCallback, "FVCSHelper_getshopitems");
    FVCSHelper::sharedHelper()->getShopItems();
}

void StoreMenu::getItemInfoCallback(Ref* object)
{
    engine::log("refresh items observer callback!!!");
    auto* response = dynamic_cast<FVCSResponse*>(object);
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
            if (id == "sb_statement") {
                GameData::statementPrice = price;
            } else if (id.size() == 8 && id.compare(0, 7, "sb_char") == 0 && id[7] >= '1' && id[7] <= '9') {
                // One digit: only characters 1..9 can be priced this way.
                GameData::charPrice[id[7] - '0'] = price;
            }
        }
    }
    NotificationCenter::getInstance()->removeObserver(this, "FVCSHelper_getshopitems");
    shopUpdateAnim();
}
