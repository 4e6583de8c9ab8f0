// The characters page: a carousel of the locked characters, bought one at a time.
#include "store/StoreMenu.h"

#include "bridge/HostBridge.h"
#include "common/Cocoa.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "store/StorePages.h"

#include <algorithm>
#include <string>

using namespace engine;
using namespace storePages;

namespace {

// The grey of a side card. shiftCallback tints the departing centre card to the same colour, so it
// ends up looking like one built by makeCharItem.
const Color3B kDim(128, 128, 128);
// The side cards stand this far from the centre: a card 1.5 times its size is whole on a 1152-unit screen
// and clear of the centre card.
constexpr float kSideSlot = 390.f;
// The price line, 1500 on the 2048-unit screen, keeps to the cards on taller ones.
constexpr float kPriceAbove = 476.f;

// The first locked character at or above from, or 0 when there is none; a charLock of 0 means
// locked. The search does not wrap round: with 2, 4 and 7 locked, 5 gives 7 and 8 gives 0.
int lowestLockedFrom(int from)
{
    for (int n = std::max(from, 1); n <= GameData::kCharacters; ++n) {
        if (GameData::charLock[n] == 0) {
            return n;
        }
    }
    return 0;
}

// The mirror search, downwards: with 2, 4 and 7 locked, 6 gives 4 and 1 gives 0. Both searches
// clamp from into the table first, so callers may pass a neighbour that lies just outside it.
int highestLockedFrom(int from)
{
    for (int n = std::min(from, GameData::kCharacters); n >= 1; --n) {
        if (GameData::charLock[n] == 0) {
            return n;
        }
    }
    return 0;
}

} // namespace

// Builds a card but neither adds it to the menu nor gives it a callback; the caller does both.
// Returns null when the picture is missing, so callers must test the result.
MenuItem* StoreMenu::makeCharItem(int n, const Vec2& position, float rotationY, bool dimmed)
{
    MenuItemImage* item = MenuItemImage::create(printed("select_char_%db.png", n));
    if (!item) {
        engine::log("StoreMenu: no card for character %d", n);
        return nullptr;
    }
    item->setPosition(position);
    item->setScale(1.5f);
    item->setRotationY(rotationY);
    if (dimmed) {
        item->setColor(kDim);
        item->setOpacity(128);
        // A side card only shows what comes next; where it tucks behind the centre card, the centre takes
        // the touch.
        item->setEnabled(false);
    }
    // The tag is the card's only record of its character. The shift and purchase code gets the
    // number back by subtracting kItemTagBase.
    item->setTag(kItemTagBase + n);
    return item;
}

// Looks the arrow up by tag in the current page's menu and does nothing if either is missing. An
// arrow therefore has to be added to that menu before its state can be set.
void StoreMenu::setArrowEnabled(int tag, bool enabled)
{
    Menu* menu = pageMenu();
    if (auto* arrow = menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr) {
        arrow->setEnabled(enabled);
    }
}

void StoreMenu::refreshPriceLabel()
{
    Menu* menu = pageMenu();
    auto* price = menu ? dynamic_cast<MenuItemLabel*>(menu->getChildByTag(kPriceTag)) : nullptr;
    // current_ is 0 when no character is left to show, so the range test guards the price table.
    if (price && current_ >= 1 && current_ <= GameData::kCharacters) {
        price->setString(printed("-%d", GameData::charPrice[current_]));
    }
}

void StoreMenu::showCharPage(Menu* menu, const Size& size)
{
    const float w = size.width;
    const float h = size.height;

    if (Sprite* title = Sprite::createWithSpriteFrameName("buy_char_t.png")) {
        title->setPosition(w / 2, h / 2 + 460);
        menu->addChild(title);
    }
    MenuItemImage* leftArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                     "button_pointer_grey.png", this, &StoreMenu::shiftCallback);
    if (leftArrow) {
        leftArrow->setPosition(w / 2 - 500, 400);
        leftArrow->setRotation(180);
        menu->addChild(leftArrow, 0, kLeftArrowTag);
    }
    MenuItemImage* rightArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                      "button_pointer_grey.png", this, &StoreMenu::shiftCallback);
    if (rightArrow) {
        rightArrow->setPosition(w / 2 + 500, 400);
        menu->addChild(rightArrow, 0, kRightArrowTag);
    }

    // Picks the three cards. Normally the lowest locked character is in the centre, with nothing
    // before it: with 2, 4 and 7 locked the page opens on 2 with 4 to the right. If current_ is an
    // owned character it stays in the centre between its locked neighbours: 5 stands between 4 and
    // 7.
    int prev = 0;
    int centre = 0;
    int next = 0;
    const bool currentOwned = current_ >= 1 && current_ <= GameData::kCharacters && GameData::charLock[current_] != 0;
    if (!currentOwned) {
        centre = lowestLockedFrom(1);
        next = centre > 0 ? lowestLockedFrom(centre + 1) : 0;
    } else {
        centre = current_;
        prev = highestLockedFrom(current_ - 1);
        next = lowestLockedFrom(current_ + 1);
    }

    // These are plain pointers to cards held by the menu. Clearing them first means a side without
    // a character, or without a picture, is left null.
    left_ = centre_ = right_ = incoming_ = nullptr;
    if (prev > 0) {
        left_ = makeCharItem(prev, Vec2(w / 2 - kSideSlot, h / 2), 50, true);
        if (left_) menu->addChild(left_);
    }
    // The arrows name the way the row moves, not the side they reveal: the right arrow brings in
    // the left card, so it needs a previous character, and the left arrow needs a next one.
    setArrowEnabled(kRightArrowTag, prev > 0);
    if (centre > 0) {
        centre_ = makeCharItem(centre, Vec2(w / 2, h / 2 - 200), 0, false);
        if (centre_) {
            centre_->setTarget(this, &StoreMenu::buyCharCallback);
            menu->addChild(centre_);
        }
    }
    if (next > 0) {
        right_ = makeCharItem(next, Vec2(w / 2 + kSideSlot, h / 2), -50, true);
        if (right_) menu->addChild(right_);
    }
    setArrowEnabled(kLeftArrowTag, next > 0);

    current_ = centre;
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(w / 2 + 350, h / 2 + kPriceAbove);
        cocoa->setScale(0.8f);
        menu->addChild(cocoa);
    }
    // With nothing left to buy, centre is 0 and the label reads "-0".
    const int price = centre > 0 ? GameData::charPrice[centre] : 0;
    if (Label* label = storeLabel(printed("-%d", price), 120, kOrange)) {
        if (MenuItemLabel* item = MenuItemLabel::create(label)) {
            // Anchored at its left edge, so a longer price grows to the right, away from the cocoa
            // picture.
            item->setAnchorPoint(Vec2(0.f, 0.5f));
            item->setPosition(w / 2 + 420, h / 2 + kPriceAbove);
            menu->addChild(item, 0, kPriceTag);
        }
    }
}

void StoreMenu::shiftCallback(Ref* sender)
{
    Sound::playSFX("1");
    auto* arrow = dynamic_cast<Node*>(sender);
    // Tested before the arrows are switched off, because only a finished shift switches them on
    // again.
    if (!arrow || !centre_) {
        return;
    }
    // Both arrows stay off until settleShift runs, so a second shift cannot start while the cards
    // are still moving.
    setArrowEnabled(kLeftArrowTag, false);
    setArrowEnabled(kRightArrowTag, false);

    const Size size = Common::getVisibleSize();
    const float w = size.width;
    const float h = size.height;
    const bool showNext = arrow->getTag() == kLeftArrowTag;
    Menu* menu = pageMenu();

    incoming_ = nullptr;
    // The centre card steps aside and can no longer be bought from there.
    centre_->setCallback(MenuItem::Callback());
    centre_->setEnabled(false);
    // The centre card takes the place, angle, grey and opacity of a side card. On a 1152-unit
    // screen the centre is at 576, so it ends at 186 when the next character is shown and at 966
    // when the previous one is.
    centre_->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(showNext ? w / 2 - kSideSlot : w / 2 + kSideSlot, h / 2)),
                                      TintTo::create(0.5f, kDim.r, kDim.g, kDim.b), FadeTo::create(0.5f, 128),
                                      RotateYTo::create(0.5f, showNext ? 50.f : -50.f)}));
    MenuItem* arriving = showNext ? right_ : left_;
    MenuItem* leaving = showNext ? left_ : right_;
    if (leaving) {
        // Only hidden for now; settleShift removes it when the move is over.
        leaving->setVisible(false);
    }
    if (arriving) {
        arriving->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(w / 2, h / 2 - 200)), TintTo::create(0.5f, 255, 255, 255),
                                           FadeTo::create(0.5f, 255), RotateYTo::create(0.5f, 0.f)}));
        const int from = arriving->getTag() - kItemTagBase;
        // Looks past the arriving card for the one that fills the freed side. With 2, 4 and 7
        // locked and 4 arriving from the right, the search from 5 finds 7; if 7 is arriving,
        // nothing follows and incoming_ stays null.
        const int n = showNext ? lowestLockedFrom(from + 1) : highestLockedFrom(from - 1);
        if (n > 0 && menu) {
            incoming_ = makeCharItem(n, Vec2(showNext ? w / 2 + kSideSlot : w / 2 - kSideSlot, h / 2), showNext ? -50.f : 50.f, true);
            if (incoming_) {
                // Starts invisible and fades in to 128, the opacity makeCharItem gives side cards.
                incoming_->setOpacity(0);
                incoming_->runAction(FadeTo::create(0.5f, 128));
                menu->addChild(incoming_);
            }
        }
    }
    // The wait matches the half second of the card movements, so keep the durations equal. It runs
    // on this layer and not on a card, and its tag allows it to be found while it is pending.
    Action* done = Sequence::create({DelayTime::create(0.5f), showNext ? CallFunc::create(this, &StoreMenu::shiftAnimDone1)
                                                                        : CallFunc::create(this, &StoreMenu::shiftAnimDone2)});
    done->setTag(kShiftActionTag);
    runAction(done);
}

// Ends a shift to the next character: the old centre becomes the left card, and the right arrow is
// the one that leads back to it.
void StoreMenu::shiftAnimDone1()
{
    settleShift(left_, right_, kRightArrowTag);
}

void StoreMenu::shiftAnimDone2()
{
    settleShift(right_, left_, kLeftArrowTag);
}

// Moves the roles along by one card once the animation is over. The references let one body serve
// both directions: with 2 in the centre, 4 ahead and 7 incoming, the result is 2 behind, 4 in the
// centre and 7 ahead.
void StoreMenu::settleShift(MenuItem*& behind, MenuItem*& ahead, int arrowTag)
{
    if (!ahead) {
        return;
    }
    // The hidden card has to be removed before behind is overwritten, as this is the last pointer
    // to it kept here.
    if (behind && behind->getParent()) {
        behind->removeFromParentAndCleanup(true);
    }
    behind = centre_;
    centre_ = ahead;
    ahead = incoming_;
    current_ = centre_->getTag() - kItemTagBase;
    refreshPriceLabel();
    // A card coming from the side is disabled and has no purchase callback, so both are set when
    // it reaches the centre.
    centre_->setTarget(this, &StoreMenu::buyCharCallback);
    centre_->setEnabled(true);
    // No incoming card means the row has reached its end, so only the arrow leading back is
    // switched on.
    if (incoming_) {
        setArrowEnabled(kLeftArrowTag, true);
        setArrowEnabled(kRightArrowTag, true);
        incoming_ = nullptr;
    } else {
        setArrowEnabled(arrowTag, true);
    }
}

// Only asks the question; nothing is paid here. The alert gets the card's tag, which is how
// menuCharOKCallback learns which character was meant.
void StoreMenu::buyCharCallback(Ref* sender)
{
    Sound::playSFX("1");
    Tessaly::logEvent("click_buy_character");
    auto* node = dynamic_cast<Node*>(sender);
    if (!node) {
        return;
    }
    const int n = node->getTag() - kItemTagBase;
    if (n < 1 || n > GameData::kCharacters) {
        return;
    }
    const int price = GameData::charPrice[n];
    // A balance equal to the price is enough: 500 cocoa buys a character that costs 500.
    if (GameData::cocoa < price) {
        showNotEnoughCocoa(node->getTag());
        return;
    }
    const std::string text = fillFormat(StaticData::sharedStaticData()->stringFromKey("unlock_character"), {"10", std::to_string(price)});
    if (AlertLayer* alert = AlertLayer::create(text, this, AlertLayer::handler(&StoreMenu::menuCharOKCallback), nullptr)) {
        addChild(alert, 100001, node->getTag());
    }
}

void StoreMenu::menuCharOKCallback(Node* alert)
{
    Sound::playSFX("1");
    if (!alert) {
        return;
    }
    const int n = alert->getTag() - kItemTagBase;
    // The lock is tested again, so confirming a character that has been unlocked in the meantime
    // does not charge for it.
    if (n < 1 || n > GameData::kCharacters || GameData::charLock[n] != 0) {
        return;
    }
    const int price = GameData::charPrice[n];
    // The balance may have changed while the question was open: nothing is unlocked unless it is paid, and
    // nothing is paid unless the unlock is stored with it.
    const Cocoa::Purchase paid = price > 0 ? Cocoa::buy(price, Keys::unlockChar(n)) : Cocoa::Purchase::Paid;
    // A price of 0 skips Cocoa::buy and counts as paid. A negative price skips it too but is
    // refused here, so it can neither unlock a character nor add to the balance.
    if (price < 0 || paid == Cocoa::Purchase::TooLittle) {
        showNotEnoughCocoa(alert->getTag());
        return;
    }
    if (paid == Cocoa::Purchase::NotSaved) {
        // Leaves before charLock is touched, so the character remains locked in memory as well.
        return;
    }
    GameData::charLock[n] = 1;
    Tessaly::logEvent("UnlockChar", n);
    // Needed for a price of 0, where Cocoa::buy was never called with this key.
    UserDefaults::getInstance()->setBoolForKey(Keys::unlockChar(n), true);
    Common::playVoice(n);
    // The bought character is now owned and would otherwise stay in the centre; 0 makes
    // showCharPage begin at the lowest one still locked.
    current_ = 0;
    flushDefaults();
    shopUpdateAnim();
}
