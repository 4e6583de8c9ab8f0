/*
 * Runs one player's character carousel: a row of cards in which the middle one is the choice and
 * its two neighbours stand darkened and turned beside it. Creation lays out the cards, title and
 * buttons, and start then puts the first three cards in place. Button taps arrive in
 * selectCallback, which either steps the row through goNext or confirms through getReadyNow. What
 * is chosen lives in currentIndex, a position in the list of unlocked characters and not a
 * character number; wrap and cardAt turn it into a card, and getSelectedId into a character.
 */
#include "battle/CharacterSelection.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <cstdio>

using namespace engine;

namespace {

// One duration for the move, tint, turn and fade of a step, so that the cards all arrive together.
constexpr float kTurnTime = 0.3f;
constexpr float kTitleBelowMiddle = 74.f;
// Half the height of the online battle's quit panel, which lies across the middle of the screen.
constexpr float kQuitPanelHalf = 110.f;
// Between the title and the gold line of the band below it; in an online battle just past that line.
constexpr float kTapHintBelowMiddle = 190.f;
constexpr float kOnlineTapHintBelowMiddle = 274.f;
const Color3B kWhite(255, 255, 255);
const Color3B kBlack(0, 0, 0);

// The picture serves both arrows, since the caller turns the left one by 180 degrees. Both report
// to selectCallback, which tells them apart by the tag given when they are added. Null when the
// normal picture is missing, and that side then has no arrow.
MenuItemSprite* arrowItem(CharacterSelection* owner)
{
    Sprite* normal = Sprite::createWithSpriteFrameName("button_pointer.png");
    if (!normal) {
        return nullptr;
    }
    return MenuItemSprite::create(normal, Sprite::createWithSpriteFrameName("button_pointer_sm.png"),
                                  Sprite::createWithSpriteFrameName("button_pointer_grey.png"), owner,
                                  &CharacterSelection::selectCallback);
}

} // namespace

CharacterSelection* CharacterSelection::create(bool top)
{
    auto* layer = new CharacterSelection();
    // A layer that fails here has not been handed to autorelease yet, so it is deleted directly.
    if (!layer->initWithTop(top)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CharacterSelection::initWithTop(bool top)
{
    if (!Layer::init()) {
        return false;
    }
    // Set before loadResources, which reads isTop to decide whether the buttons work.
    isTop = top;
    done = false;
    currentIndex = 0;
    busy = false;
    loadResources();
    return true;
}

void CharacterSelection::loadResources()
{
    Common::loadInGame(this);
    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    // The card slots, 400 units either side of the middle: on a screen 1536 wide they stand at
    // 368, 768 and 1168, with the arrows further out at 268 and 1268. Both players use the same
    // coordinates.
    leftX = static_cast<int>(w / 2 - 400.f);
    middleX = static_cast<int>(w / 2);
    rightX = static_cast<int>(w / 2 + 400.f);
    slotY = 250;

    if (Sprite* background = Sprite::createWithSpriteFrameName("battle_bg.png")) {
        background->setPosition(w / 2, h / 2);
        addChild(background, 1, kBackgroundTag);
    }
    if (Label* title = Common::createLabel(StaticData::sharedStaticData()->stringFromKey("select_char"), 105)) {
        title->setColor(Color3B(5, 194, 23));
        // 950 on the 2048-unit screen: just short of the middle line, where it stays on taller screens. The
        // online battle's quit panel covers the middle, so there the title stands just below the panel.
        const float below = GameData::bMultiplayerMode != 0
                                ? kQuitPanelHalf + title->getContentSize().height / 2 + 2.f
                                : kTitleBelowMiddle;
        title->setPosition(w / 2, h / 2 - below);
        addChild(title, 1, kTitleTag);
    }

    count = 0;
    // Packs the unlocked characters into a list without gaps, in character order. charLock counts
    // from 1 and the list from 0: with only charLock[1] and charLock[4] set, unlocked holds 0 and
    // 3 and count is 2.
    for (int i = 0; i < GameData::kCharacters; ++i) {
        if (GameData::charLock[i + 1] == 1) {
            unlocked[count++] = i;
        }
    }
    // Launch always unlocks the free characters; without them the carousel still offers the first.
    if (count == 0) {
        unlocked[count++] = 0;
        log("CharacterSelection: no unlocked character, offering character 1");
    }

    char name[32];
    // Locked characters get a card too, but it stays at opacity 0, as cardAt only reaches those in
    // the unlocked list. The tag carries the character's number from 0, while the picture names
    // count from 1.
    for (int i = 0; i < GameData::kCharacters; ++i) {
        std::snprintf(name, sizeof name, "select_char_%db.png", i + 1);
        if (Sprite* card = Sprite::createWithSpriteFrameName(name)) {
            card->setScale(2.f);
            card->setOpacity(0);
            addChild(card, 50, kFirstCardTag + i);
        }
    }

    Menu* menu = Menu::create();
    if (!menu) {
        return;
    }
    menu->setPosition(0.f, 0.f);
    if (MenuItemSprite* left = arrowItem(this)) {
        left->setPosition(w / 2 - 500.f, 250.f);
        left->setRotation(180.f);
        menu->addChild(left, 0, kLeftArrowTag);
    }
    if (MenuItemSprite* right = arrowItem(this)) {
        right->setPosition(w / 2 + 500.f, 250.f);
        menu->addChild(right, 0, kRightArrowTag);
    }
    if (Sprite* zone = Sprite::createWithSpriteFrameName("transpixel.png")) {
        // The zone is stretched by the picture's own pixel width on both axes.
        const float pixels = zone->getSpriteFrame() ? zone->getSpriteFrame()->getRect().size.width : 1.f;
        MenuItemSprite* confirm = MenuItemSprite::create(zone, nullptr, nullptr, this, &CharacterSelection::selectCallback);
        confirm->setOpacity(0);
        confirm->setScaleX(0.7f * pixels);
        confirm->setScaleY(pixels);
        confirm->setPosition(w / 2, 450.f);
        menu->addChild(confirm, 0, kConfirmTag);
    }
    // The computer (practice) and the remote player (online) choose without this carousel's buttons.
    if (isTop && (GameData::bParctice || GameData::bMultiplayerMode != 0)) {
        // A hidden arrow also gets no label in showKeyHints. The confirm zone is not hidden, so
        // disabling the whole menu is what stops it from taking taps.
        if (Node* item = menu->getChildByTag(kLeftArrowTag)) {
            item->setVisible(false);
        }
        if (Node* item = menu->getChildByTag(kRightArrowTag)) {
            item->setVisible(false);
        }
        menu->setEnabled(false);
    }
    addChild(menu, 70, kMenuTag);
}

// Brings any position, also one before the start, into the range 0 to count - 1. With five
// characters, -1 leaves a remainder of -1, which becomes 4, and 6 becomes 1. The second count is
// needed because the remainder of a negative number is not positive in C++.
int CharacterSelection::wrap(int position) const
{
    if (count <= 0) {
        return 0;
    }
    return ((position % count) + count) % count;
}

// Takes positions past either end of the list, so callers can ask for neighbours without checking.
// Null when that character's picture could not be loaded.
Node* CharacterSelection::cardAt(int position) const
{
    return getChildByTag(kFirstCardTag + unlocked[wrap(position)]);
}

// The resting pose of the chosen card. The toMiddle action in goNext ends in the same position,
// colour, opacity and turn, so change both together.
void CharacterSelection::placeMiddle(Node* card)
{
    if (!card) {
        return;
    }
    card->setPosition(static_cast<float>(middleX), static_cast<float>(slotY));
    card->setRotationY(0.f);
    card->setOpacity(255);
    card->setColor(kWhite);
    card->setLocalZOrder(61);
}

// The resting pose of a neighbour: a half-transparent black shape, turned 50 degrees and drawn
// under the middle card. The toSide action and the end of enter in goNext must match it.
void CharacterSelection::placeSide(Node* card, bool left)
{
    if (!card) {
        return;
    }
    card->setPosition(static_cast<float>(left ? leftX : rightX), static_cast<float>(slotY));
    card->setColor(kBlack);
    card->setOpacity(128);
    card->setLocalZOrder(60);
    card->setRotationY(left ? 50.f : -50.f);
}

void CharacterSelection::showKeyHints(const std::string& leftKey, const std::string& rightKey,
                                      const std::string& tapKey)
{
    Node* menu = getChildByTag(kMenuTag);
    // The hints are built once. getReadyNow hides them without removing them, so a later call does
    // nothing.
    if (getChildByTag(kKeyHintsTag) || !menu) {
        return;
    }
    Node* hints = Node::create();
    const Size visible = Common::getVisibleSize();
    // Turned with the carousel, the arrows swap sides on the screen; the hints turn back to stand upright.
    const float upright = isTop ? 180.f : 0.f;
    // The keys are held by reference, which works because the array does not outlive this call.
    const struct {
        int arrow;
        const std::string& key;
    } arrows[] = {{isTop ? kRightArrowTag : kLeftArrowTag, leftKey}, {isTop ? kLeftArrowTag : kRightArrowTag, rightKey}};
    for (const auto& a : arrows) {
        Node* arrow = menu->getChildByTag(a.arrow);
        Label* label = arrow && arrow->isVisible() ? Common::createLabel(a.key, 70) : nullptr;
        if (label) {
            label->setColor(Color3B(255, 220, 60));
            label->setRotation(upright);
            label->setPosition(arrow->getPositionX(), arrow->getPositionY() + 115.f);
            hints->addChild(label);
        }
    }
    if (Label* label = Common::createLabel(tapKey, 50)) {
        label->setColor(Color3B(255, 220, 60));
        label->setRotation(upright);
        // Between the title and the band's gold line, or, where the title moved down to that room (online), just
        // past the line, above the cards.
        const float below = GameData::bMultiplayerMode != 0 ? kOnlineTapHintBelowMiddle : kTapHintBelowMiddle;
        label->setPosition(visible.width / 2, visible.height / 2 - below);
        hints->addChild(label);
    }
    addChild(hints, 71, kKeyHintsTag);
}

void CharacterSelection::start()
{
    // With two characters both neighbours are the same card, and the last call leaves it on the
    // right.
    placeSide(cardAt(currentIndex + count - 1), true);
    placeMiddle(cardAt(currentIndex));
    placeSide(cardAt(currentIndex + 1), false);
    // The computer always plays the first unlocked character.
    if (isTop && GameData::bParctice) {
        getReadyNow();
    }
}

void CharacterSelection::selectCallback(Ref* item)
{
    auto* node = dynamic_cast<Node*>(item);
    if (!node) {
        return;
    }
    switch (node->getTag()) {
    case kLeftArrowTag:
        goNext(true);
        break;
    case kRightArrowTag:
        goNext(false);
        break;
    case kConfirmTag:
        if (auto* menu = dynamic_cast<Menu*>(getChildByTag(kMenuTag))) {
            // Switched off before the confirm animation starts, so that a second tap cannot start
            // it again or step the row.
            menu->setEnabled(false);
            menu->setVisible(false);
        }
        getReadyNow();
        break;
    default:
        break;
    }
}

// The left arrow moves the row left and the index up by one; the right arrow does the reverse.
// With five characters and position 0 in the middle, the left arrow turns card 4 away, sends 0 to
// the left and 1 to the middle, and brings 2 in on the right. Taps during a turn are dropped while
// busy is set.
void CharacterSelection::goNext(bool leftArrow)
{
    if (busy) {
        return;
    }
    Sound::playSFX("1");
    busy = true;
    const int c = currentIndex;
    const Vec2 left(static_cast<float>(leftX), static_cast<float>(slotY));
    const Vec2 middle(static_cast<float>(middleX), static_cast<float>(slotY));
    const Vec2 right(static_cast<float>(rightX), static_cast<float>(slotY));
    auto toSide = [](const Vec2& slot, float turn) {
        return Spawn::create({MoveTo::create(kTurnTime, slot), TintTo::create(kTurnTime, 0, 0, 0),
                              RotateYTo::create(kTurnTime, turn), FadeTo::create(kTurnTime, 128)});
    };
    auto toMiddle = [&middle]() {
        return Spawn::create({MoveTo::create(kTurnTime, middle), TintTo::create(kTurnTime, 255, 255, 255),
                              RotateYTo::create(kTurnTime, 0.f), FadeTo::create(kTurnTime, 255)});
    };
    // Sets the whole pose first, because the card may never have been shown or may still stand
    // edge-on where it last left. It starts edge-on, at 90 degrees either way, so it turns into
    // view without a jump. This card alone carries the turnFinished call.
    auto enter = [this](Node* card, const Vec2& slot, float from, float to) {
        card->setPosition(slot);
        card->setColor(kBlack);
        card->setOpacity(128);
        card->setRotationY(from);
        card->setLocalZOrder(60);
        card->runAction(Sequence::create({RotateYTo::create(kTurnTime, to), CallFunc::create(this, &CharacterSelection::turnFinished)}));
    };

    Node* leaving = cardAt(leftArrow ? c - 1 : c + 1);
    Node* toOwnSide = cardAt(c);
    Node* toCentre = cardAt(leftArrow ? c + 1 : c - 1);
    Node* entering = cardAt(leftArrow ? c + 2 : c - 2);
    if (leaving) {
        leaving->stopAllActions();
        leaving->setLocalZOrder(59);
        // At 90 degrees the card is seen edge-on and so vanishes without a fade.
        leaving->runAction(RotateYTo::create(kTurnTime, leftArrow ? 90.f : -90.f));
    }
    if (toOwnSide) {
        toOwnSide->stopAllActions();
        toOwnSide->setLocalZOrder(60);
        toOwnSide->runAction(leftArrow ? toSide(left, 50.f) : toSide(right, -50.f));
    }
    if (toCentre) {
        toCentre->stopAllActions();
        toCentre->setLocalZOrder(61);
        toCentre->runAction(toMiddle());
    }
    // Must come after the leaving card: with three characters they are the same one, as positions
    // -1 and 2 both wrap to 2. Stopping its actions drops the turn away, and it enters from the
    // other side.
    if (entering) {
        entering->stopAllActions();
        if (leftArrow) {
            enter(entering, right, -90.f, -50.f);
        } else {
            enter(entering, left, 90.f, 50.f);
        }
    } else {
        // With no entering card nothing would call turnFinished, so the arrows are released here.
        busy = false;
    }
    // Changes at once and not when the turn ends, so from here the choice is the card on its way
    // to the middle.
    currentIndex = leftArrow ? wrap(c + 1) : wrap(c + count - 1);
}

void CharacterSelection::getReadyNow()
{
    const int c = currentIndex;
    if (Node* hints = getChildByTag(kKeyHintsTag)) {
        hints->setVisible(false);
    }
    if (Node* card = cardAt(c)) {
        card->setVisible(false);
        card->runAction(Sequence::create(
            {DelayTime::create(0.1f), Show::create(),
             Spawn::create({MoveTo::create(0.3f, Vec2(static_cast<float>(leftX + 10), 220.f)),
                            RotateTo::create(0.3f, 30.f), ScaleTo::create(0.3f, 1.4f)}),
             CallFunc::create(this, &CharacterSelection::confirmFinished)}));
    } else {
        // Without a card there is no sequence to reach confirmFinished, so the selection counts as
        // done at once.
        done = true;
    }
    if (Node* background = getChildByTag(kBackgroundTag)) {
        background->runAction(Sequence::create({DelayTime::create(0.1f), MoveBy::create(0.3f, Vec2(0.f, -220.f))}));
    }
    for (int side : {c - 1, c + 1}) {
        Node* card = cardAt(side);
        // With a single unlocked character both neighbours wrap to the chosen card itself, which
        // must not fade out.
        if (card && card != cardAt(c)) {
            card->runAction(Sequence::create({DelayTime::create(0.1f), FadeOut::create(0.15f)}));
        }
    }
    if (Node* title = getChildByTag(kTitleTag)) {
        title->runAction(Sequence::create({DelayTime::create(0.1f), FadeOut::create(0.3f)}));
    }
    // Voices count from 1, the list from 0.
    Common::playVoice(unlocked[wrap(c)] + 1);
}

// Only sets the choice: no card moves, and the confirmation still needs the call without an index.
void CharacterSelection::getReadyNow(int index)
{
    // The index counts the opponent's unlocked characters, which may be more than ours: stay in our list.
    int clamped = index;
    if (clamped < 0) {
        clamped = 0;
    } else if (clamped >= count) {
        clamped = count - 1;
    }
    if (clamped != index) {
        log("CharacterSelection: opponent index %d outside %d characters, using %d", index, count, clamped);
    }
    currentIndex = clamped;
}

// Returns the character's number from 0, not its position in the list. Each call logs an event, so
// it is no plain getter to be called repeatedly.
int CharacterSelection::getSelectedId()
{
    const int character = unlocked[wrap(currentIndex)];
    Tessaly::logEvent("PlayCharacter", character);
    return character;
}
