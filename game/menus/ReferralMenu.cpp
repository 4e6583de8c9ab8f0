/*
 * Shows the player's referral status and a page of details within one scene. Each view is a menu
 * stored under kMenuTag: createMenu removes the old one and adds an empty hidden one, and
 * setupMenu or setupDetails fills it. switchView swaps the two while the panel folds, and
 * detailsShown_ tells backCallback whether to return to the main view or leave for scene 3.
 * Background, beams, title and panel stay in place throughout.
 */
#include "menus/ReferralMenu.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"

#include <string>

using namespace engine;

Scene* ReferralMenu::scene()
{
    return Common::sceneWith<ReferralMenu>();
}

ReferralMenu* ReferralMenu::create()
{
    return createAutoreleased<ReferralMenu>();
}

bool ReferralMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    MenuLook::addBackground(this);
    Common::loadMenu(this);
    setBackKeyEnabled(true);
    MenuLook::addLights(this, kLightTagBase);
    MenuLook::addTitle(this, "title_referral.png", kWhiteBarTag, kTitleTag);
    setupMenu(createMenu());
    MenuLook::addPanel(this, kPanelTag);
    detailsShown_ = false;
    return true;
}

void ReferralMenu::onEnter()
{
    Layer::onEnter();
    MenuLook::lightsEnter(this, kLightTagBase);
    MenuLook::titlesEnter(this, kTitleTag, kWhiteBarTag);
    MenuLook::panelEnter(getChildByTag(kPanelTag));
    MenuLook::menuEnter(getChildByTag(kMenuTag));
}

// Replaces whatever menu the layer has, so kMenuTag names one menu at a time. The first call, from
// init, finds none to remove. The caller has to show the result.
Menu* ReferralMenu::createMenu()
{
    if (Node* old = getChildByTag(kMenuTag)) {
        old->removeFromParentAndCleanup(true);
    }
    Menu* menu = Menu::create();
    // With the menu at the origin, the items in it can be placed in the layer's own coordinates.
    menu->setPosition(0, 0);
    menu->setVisible(false);
    addChild(menu, 52, kMenuTag);
    return menu;
}

// Puts the close button on either view. Both use the same handler, which decides by detailsShown_
// what closing means.
void ReferralMenu::setupMenuAux(Menu* menu)
{
    if (MenuItem* close = MenuLook::closeButton(this, &ReferralMenu::backCallback)) {
        menu->addChild(close, 0, kCloseTag);
    }
}

// Fills the main view. ID and count are read from GameData each time, so coming back from the
// details picks up a changed count.
void ReferralMenu::setupMenu(Menu* menu)
{
    if (!menu) {
        return;
    }
    const Vec2 c = Common::getVisibleCenter();
    setupMenuAux(menu);
    if (MenuItemImage* details =
            MenuItemImage::create("button_details.png", "button_details_sm.png", this, &ReferralMenu::detailsCallback)) {
        details->setPosition(c.x + 280, c.y - 560);
        menu->addChild(details, 0, kDetailsTag);
    }
    if (Label* id = Common::createLabel(std::string("ID : ") + GameData::referralid, 100)) {
        id->setPosition(c.x, c.y + 530);
        menu->addChild(id);
    }
    if (Label* count = Common::createLabel2("Referral Count : " + std::to_string(GameData::referral), 50)) {
        count->setPosition(c.x, c.y - 770);
        menu->addChild(count);
    }
    // The cards follow the count alone, not whether a reward has been paid. The tests are the same
    // as at least 1, 3 and 5: a count of 3 colours the first two cards and leaves the third grey.
    const int n = GameData::referral;
    const struct {
        const char* frame;
        Vec2 position;
    } cards[3] = {
        {n >= 1 ? "referral_1.png" : "referral_1_g.png", Vec2(c.x - 275, c.y + 150)},
        {n > 2 ? "referral_3.png" : "referral_3_g.png", Vec2(c.x + 275, c.y + 75)},
        {n > 4 ? "referral_5.png" : "referral_5_g.png", Vec2(c.x - 190, c.y - 435)},
    };
    for (const auto& card : cards) {
        if (Sprite* sprite = Sprite::createWithSpriteFrameName(card.frame)) {
            sprite->setPosition(card.position);
            menu->addChild(sprite);
        }
    }
}

void ReferralMenu::setupDetails(Menu* menu)
{
    if (!menu) {
        return;
    }
    const Vec2 c = Common::getVisibleCenter();
    setupMenuAux(menu);
    if (Label* text = Common::createLabel(StaticData::sharedStaticData()->stringFromKey("referral_text"), 80)) {
        // The fixed box makes the long text wrap, and the alignments centre it inside that box.
        text->setDimensions(1000, 1000);
        text->setHorizontalAlignment(TextHAlign::Center);
        text->setVerticalAlignment(TextVAlign::Center);
        text->setAnchorPoint(Vec2(0.5f, 0.5f));
        text->setPosition(c.x, c.y - 100);
        menu->addChild(text, 53, kDetailsTextTag);
    }
}

// Folds the panel shut and open again while the menu behind kMenuTag is replaced.
void ReferralMenu::switchView(bool details)
{
    if (Node* panel = getChildByTag(kPanelTag)) {
        // An opening or folding animation still in progress would otherwise work on the same scale
        // as the new one.
        panel->stopAllActions();
        panel->runAction(Sequence::create({ScaleTo::create(0.1f, 1.f, 0.f), ScaleTo::create(0.1f, 1.f, 1.f)}));
    }
    Menu* menu = createMenu();
    if (details) {
        setupDetails(menu);
    } else {
        setupMenu(menu);
    }
    // The 0.2 seconds are the two 0.1 second halves of the panel's fold, so the new items appear
    // when the panel is open again.
    menu->runAction(Sequence::create({DelayTime::create(0.2f), Show::create()}));
    detailsShown_ = details;
}

void ReferralMenu::detailsCallback(Ref*)
{
    Sound::playSFX("1");
    switchView(true);
}

// Steps back one level: from the details to the main view, from the main view to scene 3.
void ReferralMenu::backCallback(Ref*)
{
    Sound::playSFX("1");
    if (detailsShown_) {
        switchView(false);
        return;
    }
    Common::changeScene(3);
}

// Follows the same path as the close button, so the back key also closes the details first. The
// handler ignores its sender, hence the null.
void ReferralMenu::onBackKeyPressed()
{
    backCallback(nullptr);
}
