/*
 * Starts a separate flash sprite for each touch and lets it remove itself, so no list is kept and
 * quick taps can overlap.
 */
#include "battle/TouchEffect.h"

#include "common/Common.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Touch.h"
#include "engine/sprites/Sprite.h"

using namespace engine;

TouchEffect* TouchEffect::create()
{
    return createAutoreleased<TouchEffect>();
}

bool TouchEffect::init()
{
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) {
        return false;
    }
    Common::loadInGame(this);
    setTouchPriority(kPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    return true;
}

bool TouchEffect::onTouchBegan(Touch* touch)
{
    Sprite* flash = Sprite::createWithSpriteFrameName("click.png");
    if (flash) {
        flash->setPosition(convertTouchToNodeSpace(touch));
        flash->setScale(0.f);
        addChild(flash);
        // Growing and fading run together for 0.4 seconds, and the sprite leaves after another
        // 0.2.
        flash->runAction(Sequence::create({Spawn::create({ScaleTo::create(0.4f, 5.f), FadeTo::create(0.4f, 0)}),
                                           DelayTime::create(0.2f), RemoveSelf::create()}));
    }
    return false;
}
