/*
 * Keeps the touch count, the store actions and the registration observers that banner scenes
 * share. A scene's own touch handler asks takeTap() first and then gives its action to
 * tapStoreAction(). The end or cancel of each touch must come back here, because the count decides
 * whether the next tap is taken.
 */
#include "platform/BannerLayer.h"

#include "bridge/HostBridge.h"
#include "engine/base/Value.h"
#include "engine/scene/NotificationCenter.h"

namespace Tessaly {

BannerLayer::~BannerLayer()
{
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void BannerLayer::showBanner(engine::Sprite* sprite)
{
    Banner::showBanner(this, sprite);
}

bool BannerLayer::takeTap()
{
    // The old count decides: finger one finds 0 and is taken, finger two finds 1 and is refused,
    // and both still raise the count.
    if (touchesDown_++ > 0) {
        return false;
    }
    Tessaly::logEvent("ClickedBanner");
    return true;
}

bool BannerLayer::tapStoreAction(const std::string& action, const char* clickName, const char* shopClickName)
{
    auto* center = engine::NotificationCenter::getInstance();
    if (Banner::startsWith(action, "buy:")) {
        center->postNotification(clickName);
        Banner::storeReceiveItem(Banner::afterColon(action));
        return true;
    }
    if (Banner::startsWith(action, "shp:")) {
        center->postNotification(shopClickName, engine::ValueObject::create(engine::Value(Banner::afterColon(action))));
        return true;
    }
    return false;
}

void BannerLayer::onTouchEnded(engine::Touch*)
{
    // Stops at zero; from -1, two fingers at once would both pass takeTap().
    if (touchesDown_ > 0) {
        --touchesDown_;
    }
}

void BannerLayer::onTouchCancelled(engine::Touch* touch)
{
    // A cancelled touch must lower the count too, or later taps would be refused.
    onTouchEnded(touch);
}

void BannerLayer::onBackKeyPressed()
{
    close();
}

void BannerLayer::observeUserRegistration()
{
    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &BannerLayer::onUserInit, "UserProfileHelper_inituser");
    center->addObserver(this, &BannerLayer::onUserProfile, "UserProfileHelper_profile");
}

void BannerLayer::stopObservingUserRegistration()
{
    // A late answer of the profile service must not reach a layer that has gone.
    auto* center = engine::NotificationCenter::getInstance();
    center->removeObserver(this, "UserProfileHelper_inituser");
    center->removeObserver(this, "UserProfileHelper_profile");
}

void BannerLayer::onUserInit(engine::Ref* response)
{
    Banner::onUserInit(response);
}

void BannerLayer::onUserProfile(engine::Ref* response)
{
    Banner::onUserProfile(response);
}

} // namespace Tessaly
