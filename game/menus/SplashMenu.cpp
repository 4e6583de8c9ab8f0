/*
 * Plays two logos one after the other and then picks the next scene from the referral state in
 * GameData. All the timing is set up in init: two action sequences start together, and the last
 * step of the second one calls change, so no update method or timer is involved. A game start that
 * arrives while the logos play only raises the multiplayer flag; the logos run on and change still
 * decides the route.
 */
#include "menus/SplashMenu.h"

#include <algorithm>

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

engine::Scene* SplashMenu::scene()
{
    return Common::sceneWith<SplashMenu>();
}

SplashMenu* SplashMenu::create()
{
    return engine::createAutoreleased<SplashMenu>();
}

SplashMenu::~SplashMenu()
{
    // A splash built but never shown must not stay behind as an observer.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SplashMenu::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    // White behind the logos: a 2 x 2 block blown up past every edge of the screen.
    engine::Sprite* white = engine::Sprite::create();
    if (white != nullptr) {
        white->setTextureRect(engine::Rect(0, 0, 2, 2));
        white->setColor(engine::Color3B(255, 255, 255));
        // On a 1152 x 2048 screen the scale is 2048, which makes the block 4096 units each way, so
        // half of it is enough to reach from the corner at 0, 0 to the far edge.
        white->setScale(std::max(w, h));
        white->setPosition(0, 0);
        addChild(white, 0);
    }

    engine::Sprite* maker = engine::Sprite::create("vorlane-logoport.png");
    if (maker != nullptr) {
        const engine::Size size = maker->getContentSize();
        if (size.width > 0 && size.height > 0) {
            // The smaller ratio keeps the whole picture on the screen in its own proportions: 576
            // x 512 on 1152 x 2048 gives ratios of 2 and 4, so it is drawn at 1152 x 1024. The
            // size test keeps a zero out of the division.
            maker->setScale(std::min(w / size.width, h / size.height));
        }
        maker->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        maker->setPosition(w / 2, h);
        maker->setOpacity(0);
        maker->runAction(engine::Sequence::create(
            {engine::FadeIn::create(0.5f), engine::DelayTime::create(2.0f), engine::FadeOut::create(0.5f)}));
        addChild(maker, 1, kMakerLogoTag);
    }

    // The routing hangs off the platform logo's sequence; without the picture it still runs on time.
    engine::Sprite* platform = engine::Sprite::create("tessaly-logo.jpg");
    engine::Node* platformNode = platform;
    if (platform != nullptr) {
        platform->setScale(w / 1150.0f);
        platform->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        platform->setPosition(w / 2, h / 2);
        platform->setOpacity(0);
    } else {
        platformNode = engine::Node::create();
    }
    // The first delay equals the maker logo's 0.5 + 2.0 + 0.5 seconds, so the two pictures never
    // overlap, and change runs after 6 seconds in all. A change to the maker's times has to be
    // made to this delay too.
    platformNode->runAction(engine::Sequence::create(
        {engine::DelayTime::create(3.0f), engine::FadeIn::create(0.5f), engine::DelayTime::create(2.0f),
         engine::FadeOut::create(0.5f), engine::CallFunc::create(this, &SplashMenu::change)}));
    addChild(platformNode, 0, kPlatformLogoTag);

    engine::NotificationCenter::getInstance()->addObserver(this, &SplashMenu::MultiplayerStartgame,
                                                           "multiplayer_GameStart");
    return true;
}

void SplashMenu::onExit()
{
    engine::NotificationCenter::getInstance()->removeObserver(this, "multiplayer_GameStart");
    engine::Layer::onExit();
}

void SplashMenu::MultiplayerStartgame(engine::Ref*)
{
    GameData::bMultiplayerMode = 1;
}

void SplashMenu::change()
{
    engine::log("Go to ref / loading scene (ios/android only)");
    Tessaly::showCBAds();

    // Both branches return before the reward check. Without an id there is nothing to show, so the
    // flag is cleared in memory and in the defaults, and later starts skip this step.
    if (GameData::showReferral) {
        if (GameData::referralid[0] != '\0') {
            Common::changeScene(7);
        } else {
            GameData::showReferral = false;
            auto* defaults = engine::UserDefaults::getInstance();
            defaults->setBoolForKey(Keys::kReferralShow, false);
            defaults->flush();
            Common::changeScene(9);
        }
        return;
    }

    // A referral tier reached but not yet rewarded opens the reward screen first.
    const int r = GameData::referral;
    // Tiers are tested from the highest down and the first match decides: a set flag means that
    // tier is already rewarded, whatever the lower flags say. With r = 3 and only
    // referral_cocoa[0] set, r > 2 matches before that flag is looked at, so rewards is true; with
    // referral_cocoa[1] set it is false.
    bool rewards;
    if (GameData::referral_cocoa[2]) {
        rewards = false;
    } else if (r > 4) {
        rewards = true;
    } else if (GameData::referral_cocoa[1]) {
        rewards = false;
    } else if (r > 2) {
        rewards = true;
    } else if (GameData::referral_cocoa[0]) {
        rewards = false;
    } else {
        rewards = r != 0;
    }
    if (rewards) {
        engine::log("Go to get menu");
        Common::changeScene(8);
    } else {
        engine::log("Go to main menu");
        Common::changeScene(9);
    }
}
