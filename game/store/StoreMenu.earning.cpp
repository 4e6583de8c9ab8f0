// The pages that earn cocoa: the special offers (social page, day pass, a video) and the free cocoa video.
#include "store/StoreMenu.h"

#include "bridge/HostBridge.h"
#include "common/Cocoa.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "store/StorePages.h"

#include <string>

using namespace engine;
using namespace storePages;

// The maker's page on the social network; a build setting.
#ifndef ZX_SOCIAL_PAGE_URL
#define ZX_SOCIAL_PAGE_URL "https://www.facebook.com/vorlaneworks"
#endif

// Builds the store's two earning pages and hands out what they promise. The social row pays at
// once, while both video rows first record in Common::isRewardCocoa which prize is at stake and
// then share onPlayReward. That prize comes later, in videoDone, which has nothing but the flag to
// tell a cocoa from a day pass. So the flag must be set before the video starts and must stay
// unchanged until it ends.
void StoreMenu::addRow(const std::string& text, void (StoreMenu::*handler)(Ref*), int y, const char* reward)
{
    Menu* menu = pageMenu();
    if (!menu) {
        return;
    }
    const float w = Common::getVisibleSize().width;
    if (Label* label = storeLabel(text, 80, kBlue)) {
        if (MenuItemLabel* item = MenuItemLabel::create(label, this, handler)) {
            // Anchored at its left edge, so that texts of different lengths start at the same x.
            item->setAnchorPoint(Vec2(0.f, 0.5f));
            item->setPosition(w / 2 - 520, static_cast<float>(y));
            menu->addChild(item);
        }
    }
    // The day pass row brings no cocoa: it passes null and ends here with just its text.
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

void StoreMenu::showSpecialPage(Menu* menu, const Size& size)
{
    // 0 is logged when the page is shown; fackbookCallback logs the same event with 1 once its
    // cocoa is granted.
    Tessaly::logEvent("SpecialOffer", 0);
    if (Sprite* title = Sprite::createWithSpriteFrameName("special_offer_t.png")) {
        title->setPosition(size.width / 2, size.height / 2 + 460);
        menu->addChild(title);
    }
    StaticData* data = StaticData::sharedStaticData();
    // Each row sits 264 below the one before: 1260 for r = 1, 996 for 2, 732 for 3. Absent rows
    // leave no gap: the video row is at 1260 when it stands alone and at 732 when both others are
    // there.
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

void StoreMenu::showCocoaPage(Menu* menu, const Size& size)
{
    if (Sprite* title = Sprite::createWithSpriteFrameName("buy_cocoa_t.png")) {
        title->setPosition(size.width / 2, size.height / 2 + 460);
        menu->addChild(title);
    }
    addRow("Free Cocoa!", &StoreMenu::callbackVideoFreeCocoa, 1304, "+1");
}

void StoreMenu::fackbookCallback(Ref*)
{
    // The row is gone after the first use; a second tap before the rebuild must not pay again.
    if (!GameData::specialOffer) {
        return;
    }
    // The page opens before the grant is tried, so it opens even when the cocoa is then refused.
    Tessaly::openURL(ZX_SOCIAL_PAGE_URL);
    // The offer goes only with its cocoa stored; refused, it stays for another try (the player is told).
    if (!Cocoa::grantOnce(3, Keys::kFacebook)) {
        return;
    }
    GameData::specialOffer = false;
    Tessaly::logEvent("SpecialOffer", 1);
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

// Plays the first video source that is ready, so Unity wins when both are. With neither, the
// player gets just the alert, and nothing is granted here in any case: that is left to videoDone.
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

// A cocoa video pays one cocoa and leaves the player in the store. Any other flag value means the
// day pass: its start time is stored and flushed first, then bDayPass is set and the scene
// changes, so the time is already written when the store is left.
void StoreMenu::videoDone(Ref*)
{
    engine::log("Store video done");
    if (Common::isRewardCocoa == 1) {
        Cocoa::grant(1);
        return;
    }
    Sound::playBGM("normal");
    UserDefaults::getInstance()->setIntegerForKey(Keys::kDayPass, static_cast<int>(Clock::time()));
    flushDefaults();
    GameData::bDayPass = true;
    Common::changeScene(3);
    Sound::playSFX("1");
}
