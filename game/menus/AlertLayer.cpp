/*
 * Builds a modal box in two stages and reports the player's choice to a target object. Creation
 * darkens the screen, claims input and adds the frame; a setStyle() overload then adds the
 * content. The text and price overloads prepare a node and pass it to the node overload, which
 * stores the target and handlers and places the buttons by the frame's current height. Both
 * buttons and the back key end in menuAlertClose(), which takes the alert off the scene before a
 * handler runs.
 */
#include "menus/AlertLayer.h"

#include "common/Common.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

constexpr float kTextSize = 80.f;
// The text shrinks from 80 in steps of 4 down to this size, ten steps at most, before the box
// starts to grow.
constexpr float kSmallestTextSize = 40.f;
constexpr float kTextWidth = 1000.f;
constexpr float kTextMargin = 30.f;

} // namespace

// An alert made this way has the frame but no content or buttons until setStyle() is called; until
// then only the back key closes it.
AlertLayer* AlertLayer::create()
{
    return createAutoreleased<AlertLayer>();
}

AlertLayer* AlertLayer::create(const std::string& text, Ref* target, Handler okHandler, Handler cancelHandler)
{
    AlertLayer* alert = create();
    if (alert) {
        alert->setStyle(text, target, okHandler, cancelHandler);
    }
    return alert;
}

AlertLayer* AlertLayer::create(int price, Ref* target, Handler okHandler, Handler cancelHandler)
{
    AlertLayer* alert = create();
    if (alert) {
        alert->setStyle(price, target, okHandler, cancelHandler);
    }
    return alert;
}

AlertLayer* AlertLayer::create(Node* node, Ref* target, Handler okHandler, Handler cancelHandler)
{
    AlertLayer* alert = create();
    if (alert) {
        alert->setStyle(node, target, okHandler, cancelHandler);
    }
    return alert;
}

AlertLayer* AlertLayer::create(int price, Ref* target, Handler okHandler)
{
    return create(price, target, okHandler, nullptr);
}

AlertLayer* AlertLayer::create(Node* node, Ref* target, Handler okHandler)
{
    return create(node, target, okHandler, nullptr);
}

// Works on the layer it is given and needs nothing of AlertLayer's own state, so other layers can
// use it. When no frame can be made the layer is still modal, and setStyle() copes with the
// missing box.
void AlertLayer::setUpModal(engine::Layer* layer)
{
    layer->setTouchPriority(kPriority);
    layer->setSwallowsTouches(true);
    layer->setTouchEnabled(true);
    layer->setBackKeyEnabled(true);

    const Vec2 centre = Common::getVisibleCenter();
    if (Scale9Sprite* box = MenuLook::alertFrame(Size(2 * centre.x, 2 * centre.y / 3))) {
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(centre);
        layer->addChild(box, 0, kBoxTag);
    }
}

bool AlertLayer::init()
{
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 100))) {
        return false;
    }
    Common::loadMenu(this);
    setUpModal(this);
    return true;
}

// Fits the text first and grows the box if needed, and only then calls the node overload, because
// that one reads the box height to place the buttons.
void AlertLayer::setStyle(const std::string& text, Ref* target, Handler okHandler, Handler cancelHandler)
{
    const Size visible = Common::getVisibleSize();
    Label* label = Common::createLabel(text, kTextSize);
    if (label) {
        // The text takes the box above the buttons, centred there; a text too long for it is set smaller
        // rather than running under the buttons.
        Node* box = getChildByTag(kBoxTag);
        Node* okImage = MenuItemImage::imageNamed("alert_yes.png");
        const float boxHeight = box ? box->getContentSize().height : visible.height / 3;
        // The button height plus the same 10 and 50 that the node overload puts below the buttons;
        // change them together or the text may run into the buttons.
        const float buttons = (okImage ? okImage->getContentSize().height : 0.f) + 10.f + 50.f;
        float top = visible.height / 2 + boxHeight / 2 - kTextMargin;
        float bottom = visible.height / 2 - boxHeight / 2 + buttons + kTextMargin;
        // Never less than one line at the full size, even when the box is missing or very low.
        float area = std::max(kTextSize, top - bottom);
        // Height 0 leaves the label as tall as its text needs, which is what the loop measures;
        // the final height is set after the fitting.
        label->setDimensions(kTextWidth, 0.f);
        for (float size = kTextSize; label->getContentSize().height > area && size > kSmallestTextSize;) {
            size -= 4.f;
            label->setFontSize(size);
        }
        // Still too long at the smallest size (a long message from the services): the box grows to hold it,
        // as far as the screen allows, rather than cutting lines off.
        const float needed = label->getContentSize().height;
        if (needed > area && box) {
            // Example with a visible height of 1920, a box of 640 and 200 for the buttons: the
            // text area is 380. Text needing 500 grows the box by 120 to 760, top and bottom
            // become 1310 and 810, and the area is 500. The limit keeps a margin above and below
            // the box on the screen.
            const float grown = std::min(visible.height - 2 * kTextMargin, boxHeight + needed - area);
            if (auto* frame = dynamic_cast<Scale9Sprite*>(box)) {
                frame->setPreferredSize(Size(frame->getContentSize().width, grown));
            }
            area += grown - boxHeight;
            top = visible.height / 2 + grown / 2 - kTextMargin;
            bottom = visible.height / 2 - grown / 2 + buttons + kTextMargin;
        }
        label->setDimensions(kTextWidth, area);
        label->setHorizontalAlignment(TextHAlign::Center);
        label->setVerticalAlignment(TextVAlign::Center);
        label->setPosition(visible.width / 2, (top + bottom) / 2);
    }
    setStyle(static_cast<Node*>(label), target, okHandler, cancelHandler);
}

// The children are placed relative to a node 50 below the middle of the screen, so the question
// sits there and the price row 100 above the middle. A price of 250 shows as "-250".
void AlertLayer::setStyle(int price, Ref* target, Handler okHandler, Handler cancelHandler)
{
    const Size visible = Common::getVisibleSize();
    Node* content = Node::create();
    content->setPosition(visible.width / 2, visible.height / 2 - 50.f);
    char text[32];
    std::snprintf(text, sizeof text, "-%d", price);
    if (Label* amount = Common::createLabel(text, 100)) {
        amount->setColor(Color3B(255, 0, 0));
        amount->setPosition(70.f, 150.f);
        content->addChild(amount);
    }
    if (Label* question = Common::createLabel("Confirm to buy?", 120)) {
        question->setPosition(0.f, 0.f);
        content->addChild(question);
    }
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(-70.f, 150.f);
        content->addChild(cocoa);
    }
    setStyle(content, target, okHandler, cancelHandler);
}

// The last step of every style. The target is not retained here, so it must still exist when a
// button is tapped.
void AlertLayer::setStyle(Node* node, Ref* target, Handler okHandler, Handler cancelHandler)
{
    target_ = target;
    okHandler_ = okHandler;
    cancelHandler_ = cancelHandler;
    if (node) {
        addChild(node);
        content_ = node;
    }

    const Size visible = Common::getVisibleSize();
    Node* box = getChildByTag(kBoxTag);
    const float boxHeight = box ? box->getContentSize().height : 0.f;
    Node* okImage = MenuItemImage::imageNamed("alert_yes.png");
    // Without the OK picture no menu is added, not even the cancel button; the content stays and
    // the back key still closes the alert.
    if (!okImage) {
        return;
    }
    MenuItemSprite* ok = MenuItemSprite::create(okImage, nullptr, nullptr, this, &AlertLayer::menuAlertOK);
    ok->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size okSize = ok->getContentSize();
    // Half a button plus 60 above the lower edge of the box, cut to a whole number: with a height
    // of 1920, a box of 640 and a button of 140 this is 960 - 320 + 70 + 60 = 770.
    const float y = static_cast<float>(static_cast<int>(visible.height / 2 - boxHeight / 2 + okSize.height / 2 + 10.f + 50.f));
    ok->setPosition(visible.width / 2, y);
    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    menu->addChild(ok, 0, kOkTag);
    // A cancel handler decides whether there are two buttons. They then move apart by half the OK
    // button's width plus 50 each: for a width of 200 their centres lie 150 left and right of the
    // middle.
    if (cancelHandler_) {
        ok->setPositionX(visible.width / 2 - okSize.width / 2 - 50.f);
        if (Node* cancelImage = MenuItemImage::imageNamed("alert_no.png")) {
            MenuItemSprite* cancel =
                MenuItemSprite::create(cancelImage, nullptr, nullptr, this, &AlertLayer::menuAlertClose);
            cancel->setAnchorPoint(Vec2(0.5f, 0.5f));
            cancel->setPosition(visible.width / 2 + okSize.width / 2 + 50.f, y);
            menu->addChild(cancel, 0, kCancelTag);
        }
    }
    addChild(menu, 1, kMenuTag);
}

// Closes the alert for both buttons and the back key. The cancel handler runs only when the sender
// carries kCancelTag, so closing by OK or with a null sender does not count as a cancel.
void AlertLayer::menuAlertClose(Ref* sender)
{
    // Keep ourselves alive for the handler: removing from the parent may drop the last reference.
    RefPtr<AlertLayer> self(this);
    removeFromParentAndCleanup(true);
    Director::getInstance()->getTouchDispatcher().removeHandler(this);
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == kCancelTag && target_ && cancelHandler_) {
        (target_->*cancelHandler_)(this);
    }
}

void AlertLayer::menuAlertOK(Ref* sender)
{
    // A reference of its own is needed, since the one in menuAlertClose() is gone when that
    // returns and the members are still read below.
    RefPtr<AlertLayer> self(this);
    // Closing comes first, so the OK handler gets an alert that has already left the scene and may
    // put up another one.
    menuAlertClose(sender);
    if (target_ && okHandler_) {
        (target_->*okHandler_)(this);
    }
}

// The null sender matches no button, so the back key closes the alert without calling either
// handler.
void AlertLayer::onBackKeyPressed()
{
    menuAlertClose(nullptr);
}
