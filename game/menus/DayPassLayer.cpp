/*
 * Shows the day pass offer as a modal dialog on the same frame and touch set-up as AlertLayer.
 * init() stores the caller's handler and builds the picture, text and video button. A touch on the
 * button reaches the handler through onVideo(), while touches elsewhere and the back key end in
 * close().
 */
#include "menus/DayPassLayer.h"

#include "common/Common.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/Touch.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

DayPassLayer* DayPassLayer::create(Ref* target, Handler videoHandler)
{
    return createAutoreleased<DayPassLayer>(target, videoHandler);
}

bool DayPassLayer::init(Ref* target, Handler videoHandler)
{
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 100))) {
        return false;
    }
    target_ = target;
    videoHandler_ = videoHandler;
    Common::loadMenu(this);
    Common::loadDayPass(this);
    AlertLayer::setUpModal(this);

    const Vec2 centre = Common::getVisibleCenter();
    if (Sprite* picture = Sprite::createWithSpriteFrameName("tobo_daypass.png")) {
        picture->setPosition(centre.x, centre.y + 400.f);
        addChild(picture);
    }
    if (Label* label = Common::createLabel("Watch one video and unlock all missions today", 80)) {
        label->setPosition(centre.x, centre.y - 10.f);
        // The shadow's alpha is 0.8 of 255, which is 204.
        label->enableShadow(Color4B(0, 0, 0, static_cast<unsigned char>(0.8f * 255)), Size(5.f, -5.f), 5);
        label->setDimensions(1000.f, 500.f);
        label->setHorizontalAlignment(TextHAlign::Center);
        label->setVerticalAlignment(TextVAlign::Center);
        addChild(label);
    }
    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    if (Node* image = MenuItemImage::imageNamed("button_video.png")) {
        MenuItemSprite* video = MenuItemSprite::create(image, nullptr, nullptr, this, &DayPassLayer::onVideo);
        video->setPosition(centre.x, centre.y - 250.f);
        menu->addChild(video);
        // Kept for the hit test in onTouchBegan(). It stays null when the picture is missing, and
        // then any touch that arrives there closes the dialog.
        videoButton_ = video;
    }
    addChild(menu, 1);
    return true;
}

void DayPassLayer::onVideo(Ref*)
{
    // The handler receives the dialog while it is still in the scene, so it may go on using it.
    if (target_ && videoHandler_) {
        (target_->*videoHandler_)(this);
    }
}

bool DayPassLayer::onTouchBegan(Touch* touch)
{
    // The menu sits ahead of us for touches on the button; any other touch closes the dialog.
    auto* button = dynamic_cast<MenuItem*>(videoButton_);
    if (button && button->containsWorldPoint(touch->getLocation())) {
        return true;
    }
    close();
    // The touch is claimed even after closing, so the tap that dismisses the dialog does not also
    // act on what lies below.
    return true;
}

void DayPassLayer::onBackKeyPressed()
{
    close();
}

void DayPassLayer::close()
{
    // Removal may drop the last reference, and the dispatcher call after it still needs this
    // object.
    RefPtr<DayPassLayer> self(this);
    removeFromParentAndCleanup(true);
    Director::getInstance()->getTouchDispatcher().removeHandler(this);
}
