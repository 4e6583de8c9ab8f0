/*
 * Plays two logos one after the other and then reports the end through a notification. init starts
 * both action sequences together; the second logo's leading delay of 2 seconds equals the first
 * one's 0.5 + 1.0 + 0.5, so a change to one timing needs the same change in the other. Either logo
 * may be missing: the end is still posted after 4 seconds. The layer stays in place afterwards,
 * and moving on is up to the observer.
 */
#include "platform/TessalySplashMenu.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "platform/EmbeddedPictures.h"
#include "platform/Utils.h"

namespace Tessaly {

namespace {

constexpr int kMainLayerTag = 8;
// The portrait logo is drawn at twice the scale of a picture fitted to the width: 575 pixels shown as if
// they were 287.
constexpr float kPortraitWidth = 575.f;
constexpr float kPortraitShownWidth = 287.f;

} // namespace

engine::Scene* SplashMenu::scene()
{
    engine::Scene* scene = engine::Scene::create();
    SplashMenu* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer, 0, kMainLayerTag);
    return scene;
}

SplashMenu* SplashMenu::create()
{
    return engine::createAutoreleased<SplashMenu>();
}

bool SplashMenu::init()
{
    if (!engine::Layer::init()) return false;
    const engine::Size visible = Utils::getVisibleSize();
    const engine::Vec2 centre = Utils::getVisibleCenter();

    engine::Sprite* maker = engine::Sprite::create("vorlane-logoport.png");
    // A zero width would make the scale below a division by zero, so such a sprite counts as
    // missing.
    if (maker && maker->getContentSize().width > 0.f) {
        maker->setScale(visible.width / maker->getContentSize().width);
        maker->setPosition(centre);
        maker->setOpacity(0);
        addChild(maker, 1, kMakerLogoTag);
        maker->runAction(engine::Sequence::create(
            {engine::FadeIn::create(0.5f), engine::DelayTime::create(1.0f), engine::FadeOut::create(0.5f)}));
    } else {
        engine::log("SplashMenu: no maker logo");
    }

    // A square view counts as portrait.
    const bool landscape = visible.width > visible.height;
    const unsigned char* bytes = landscape ? TessalyLogoImages::kLandscape : TessalyLogoImages::kPortrait;
    const size_t size = landscape ? TessalyLogoImages::kLandscapeSize : TessalyLogoImages::kPortraitSize;
    engine::Sprite* platform = Utils::createSpriteFromData(const_cast<unsigned char*>(bytes), static_cast<int>(size));
    // Created once and used by exactly one of the two branches below.
    engine::FiniteTimeAction* end = engine::CallFunc::create(this, &SplashMenu::sequenceEnded);
    if (platform && platform->getContentSize().width > 0.f) {
        float width = platform->getContentSize().width;
        // On a view 720 wide the 575 pixel logo counts as 287, giving a scale of about 2.5 and a
        // drawn width of about 1443, so its sides run past the view.
        if (!landscape) width *= kPortraitShownWidth / kPortraitWidth;
        platform->setScale(visible.width / width);
        platform->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        platform->setPosition(centre);
        // Starts invisible, so the logo does not show during its two second wait.
        platform->setOpacity(0);
        addChild(platform, 0, kPlatformLogoTag);
        platform->runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::FadeIn::create(0.5f),
                                                      engine::DelayTime::create(1.0f), engine::FadeOut::create(0.5f),
                                                      end}));
    } else {
        // Still end the splash on time, so the game moves on.
        runAction(engine::Sequence::create({engine::DelayTime::create(4.0f), end}));
    }
    return true;
}

// The cast holds because init gives this tag to a sprite only.
engine::Sprite* SplashMenu::getMakerLogo() const
{
    return static_cast<engine::Sprite*>(getChildByTag(kMakerLogoTag));
}

engine::Sprite* SplashMenu::getPlatformLogo() const
{
    return static_cast<engine::Sprite*>(getChildByTag(kPlatformLogoTag));
}

// Passes the layer itself as the object of the notification.
void SplashMenu::sequenceEnded()
{
    engine::NotificationCenter::getInstance()->postNotification(kEndNotification, this);
}

} // namespace Tessaly
