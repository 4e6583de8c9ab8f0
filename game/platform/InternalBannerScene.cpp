/*
 * Shows one stored picture and runs the action stored beside it. onEnter() reads both from the
 * user defaults, processPicture() finds the sprite, and a tap goes through the base layer's store
 * actions before the link actions here. With no address or no sprite, closed_ is set and the close
 * notification goes out at once.
 */
#include "platform/InternalBannerScene.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "platform/TessalyBanner.h"
#include "platform/Utils.h"

namespace Tessaly {

engine::Scene* InternalBannerScene::scene()
{
    return Common::sceneWith<InternalBannerScene>();
}

InternalBannerScene* InternalBannerScene::create()
{
    return engine::createAutoreleased<InternalBannerScene>();
}

bool InternalBannerScene::init()
{
    if (!BannerLayer::init()) {
        return false;
    }
    Banner::setUpLayer(this, Banner::buildCloseButton([this](engine::Ref* sender) { this->close(sender); }));
    return true;
}

void InternalBannerScene::onEnter()
{
    // Goes first: a resource picture is placed before onEnter() returns, and place drops it unless
    // isRunning() is true.
    BannerLayer::onEnter();
    // Entering again after a failed picture posts no second close notification.
    if (closed_) {
        return;
    }
    auto* defaults = engine::UserDefaults::getInstance();
    const std::string url = defaults->getStringForKey(Keys::eventUrl(kEventIndex), "");
    const std::string param = Banner::bounded(defaults->getStringForKey(Keys::eventParam(kEventIndex), ""), kTextSize);
    if (url.empty()) {
        closed_ = true;
        close();
        return;
    }
    // Before a battle even a consumable the player already holds is not offered again.
    if (!param.empty() && !(Banner::startsWith(param, "buy:") && !Banner::storeCanOffer(Banner::afterColon(param), true))) {
        action_ = param;
    }
    closed_ = false;
    processPicture(url);
}

void InternalBannerScene::processPicture(const std::string& address)
{
    auto place = [this](engine::Sprite* sprite) {
        if (!isRunning()) {
            return;  // left the stage while the picture was read
        }
        if (sprite == nullptr) {
            // Set before close(), so an observer of the notification already sees isClosed() as
            // true.
            closed_ = true;
            close();
            return;
        }
        Banner::placeBanner(this, sprite);
    };
    if (!Banner::startsWith(address, "http://")) {
        place(Banner::spriteFromResource(address));
        return;
    }
    // Only what the event scene already downloaded, decoded off the main thread: this banner never fetches.
    Banner::loadCached(this, address, place);
}

bool InternalBannerScene::onTouchBegan(engine::Touch*)
{
    // True is returned on every path, so extra fingers are claimed here too.
    if (!takeTap()) {
        return true;
    }
    if (action_.empty()) {
        return true;
    }
    if (tapStoreAction(action_, "InternalBannerScene_click", "InternalBannerShop_click")) {
        return true;
    }
    if (Banner::startsWith(action_, "url:")) {
        Banner::openAdvertised(engine::UserDefaults::getInstance()->getStringForKey(Keys::kBannerPackageId, ""),
                               Banner::afterColon(action_));
    } else if (Banner::startsWith(action_, "http")) {
        Tessaly::openURL(action_.c_str());
    }
    return true;
}

void InternalBannerScene::close(engine::Ref*)
{
    // Done before the notification, since its observers may take the layer down.
    Banner::trackInstallOnClose();
    engine::NotificationCenter::getInstance()->postNotification("InternalBannerScene_close");
}

} // namespace Tessaly
