// The missions page: the locked missions, four to a half, each for the same price.
#include "store/StoreMenu.h"

#include "bridge/HostBridge.h"
#include "common/Cocoa.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "store/StorePages.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using namespace storePages;

// Lists the missions still locked and sells them for cocoa. A mission's number travels as a tag,
// kItemTagBase + m, from its icon through buttonCallback to the alert, where
// menuStatementOKCallback turns it back into the mission to buy. missionHalf_ says which half is
// on view. The arrows and a completed purchase all end in shopUpdateAnim, so the page is built
// again from a fresh list.
void StoreMenu::showMissionPage(Menu* menu, const Size& size)
{
    const float w = size.width;
    const float h = size.height;

    const std::vector<int> missions = lockedMissions();
    // A purchase on the second half can shorten the list from five to four. The arrows are then
    // gone, and without this reset the page would be stuck on an empty half.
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
    // With five missions locked the second half covers index 4 alone and shows one icon; with six
    // it shows two.
    const size_t last = std::min(missions.size(), missionHalf_ == 0 ? size_t(4) : size_t(6));
    for (size_t i = first; i < last; ++i) {
        // The place within the half, not in the list: a % 2 gives the column and a / 2 the row.
        // For a = 3 that is x = w / 2 + 300 and y = h / 2 - 280.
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
    // An early check that spares the player a pointless question; Cocoa::buy can still answer
    // TooLittle after the OK.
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
    // The tag must give a mission from 7 up to kStatements. An OK for one that is already owned
    // also ends here, before any cocoa is taken.
    if (m < 7 || m > GameData::kStatements || missionOwned(m)) {
        return;
    }
    Tessaly::logEvent("UnlockStatement", m);
    const Cocoa::Purchase paid = Cocoa::buy(kMissionPrice, Keys::unlockStatement(m));
    if (paid == Cocoa::Purchase::TooLittle) {
        showNotEnoughCocoa(alert->getTag());
        return;
    }
    // A payment that could not be saved unlocks nothing, so the mission stays on sale.
    if (paid == Cocoa::Purchase::NotSaved) {
        return;
    }
    // Reached only once the price is paid. The unlock is made in memory, then stored and flushed,
    // and only then is the page rebuilt, so that the new list can leave this mission out.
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
