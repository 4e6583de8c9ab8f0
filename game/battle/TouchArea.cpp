/*
 * Builds one player's half of the screen in init, mostly as hidden children, and later finds them
 * by tag to reveal, move and animate them. getReady opens the area by placing the pieces and
 * switching on both the menu and the enabled flag. From then on a tap runs from the menu item
 * through a callback to the parent MainGame. The score field is shared: goWin and goLose change it
 * and play an effect, while updateScore followed by setScore only replaces and redraws it.
 */
#include "battle/TouchArea.h"

#include "battle/MainGame.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <cstdio>

using namespace engine;

namespace {

Sprite* frameSprite(const char* name)
{
    return Sprite::createWithSpriteFrameName(name);
}

// A null child is skipped, so a missing frame leaves its tag without a child. That is why later
// lookups by tag test the result before using it.
void addHidden(Node* parent, Node* child, int z, int tag, const Vec2& position)
{
    if (!child) {
        return;
    }
    child->setPosition(position);
    child->setVisible(false);
    parent->addChild(child, z, tag);
}

// Builds picture names as well as score text. The format must take exactly one int, and text
// beyond 31 characters is cut off.
std::string formatScore(const char* format, int score)
{
    char text[32];
    std::snprintf(text, sizeof text, format, score);
    return text;
}

} // namespace

TouchArea::TouchArea(TouchAreaID areaId) : id(areaId) {}

bool TouchArea::init()
{
    if (!Node::init()) {
        return false;
    }
    const Size visible = Common::getVisibleSize();
    // After the half turn and the move to the far corner, local point (x, y) lands at (width - x,
    // height - y). Both areas can therefore use the same coordinates below.
    if (id == kTop) {
        setRotation(180.f);
        setPosition(visible.width, visible.height);
    }
    // Must be set before loadResources, which derives its positions from it.
    halfSize = Size(visible.width / 2, visible.height / 2);
    loadResources();
    return true;
}

void TouchArea::loadResources()
{
    Common::loadInGame(this);
    Common::loadCharBody(this);

    const float cx = halfSize.width;
    const float cy = halfSize.height;
    const Vec2 box(cx + 430.f, 400.f);

    if (Sprite* background = frameSprite("battle_bg.png")) {
        background->setPosition(cx, cy - 220.f);
        addChild(background, 1);
    }
    addHidden(this, frameSprite("effect_correct.png"), 1, kEffectCorrectTag, box);
    addHidden(this, frameSprite("effect_wrong.png"), 1, kEffectWrongTag, box);
    addHidden(this, frameSprite("ans_box.png"), 1, kScoreBoxTag, box);
    // The sign stays in the file name: s = -2 loads "score_-2.png" under tag 223.
    for (int s = -kMaxScore; s <= kMaxScore; ++s) {
        if (s != 0) {
            addHidden(this, frameSprite(formatScore("score_%d.png", s).c_str()), 1, kScoreZeroTag + s, box);
        }
    }

    Menu* menu = Menu::create();
    if (menu) {
        menu->setPosition(0.f, 0.f);
        // Stays off until getReady, so neither target reacts while the area is still being set up.
        menu->setEnabled(false);
        if (Node* image = MenuItemImage::imageNamed("redpixel.png")) {
            MenuItemSprite* target = MenuItemSprite::create(image, nullptr, nullptr, this, &TouchArea::buttonCallback);
            // Opacity zero leaves the item in place without drawing it. The scale then stretches
            // the small image into the tap target, centred on its position.
            target->setOpacity(0);
            target->setScaleX(1000.f);
            target->setScaleY(500.f);
            target->setAnchorPoint(Vec2(0.5f, 0.5f));
            target->setPosition(cx, 300.f);
            menu->addChild(target);
        }
        // Only one area adds this target, so there is a single one. The local centre is also the
        // screen centre, even after the half turn.
        if (id == kTop) {
            if (Node* image = MenuItemImage::imageNamed("redpixel.png")) {
                MenuItemSprite* pause = MenuItemSprite::create(image, nullptr, nullptr, this, &TouchArea::pauseCallback);
                pause->setOpacity(0);
                pause->setScaleX(1000.f);
                pause->setScaleY(400.f);
                pause->setAnchorPoint(Vec2(0.5f, 0.5f));
                pause->setPosition(cx, cy);
                menu->addChild(pause);
            }
        }
        addChild(menu, 50, kMenuTag);
    }

    // The left frame is anchored at its lower left corner and the right one at its lower right, so
    // getReady can slide them in with mirrored offsets from cx. They get their positions there.
    if (Sprite* left = frameSprite("ingame_left.png")) {
        left->setAnchorPoint(Vec2(0.f, 0.f));
        left->setVisible(false);
        addChild(left, 2, kLeftFrameTag);
    }
    if (Sprite* right = frameSprite("ingame_left.png")) {
        right->setAnchorPoint(Vec2(1.f, 0.f));
        right->setVisible(false);
        addChild(right, 2, kRightFrameTag);
    }
    // Placed by showResult. Layer 51 puts them above the menu at 50.
    addHidden(this, frameSprite("win.png"), 51, kWinTag, Vec2());
    addHidden(this, frameSprite("lose.png"), 51, kLoseTag, Vec2());

    if (Label* label = Common::createLabel("0", 128)) {
        label->setColor(Color3B(255, 255, 255));
        addHidden(this, label, 10, kScoreLabelTag, box);
    }
}

void TouchArea::getReady(int character)
{
    const float cx = halfSize.width;
    // character counts from zero, so 0 loads "select_char_1b.png". The picture has no tag and each
    // call adds one, so call this once per area.
    if (Sprite* chosen = frameSprite(formatScore("select_char_%db.png", character + 1).c_str())) {
        chosen->setPosition(cx - 390.f, 220.f);
        chosen->setScale(1.4f);
        chosen->setRotation(30.f);
        addChild(chosen, 1);
    }
    if (Node* box = getChildByTag(kScoreBoxTag)) {
        // Starts below the area's edge and lands on the same point that loadResources gave the
        // label and effects. Change the two together.
        box->setPosition(cx + 430.f, -100.f);
        box->setVisible(true);
        box->runAction(Spawn::create({RotateBy::create(0.5f, 360.f),
                                      JumpTo::create(0.5f, Vec2(cx + 430.f, 400.f), 250.f, 1)}));
    }
    if (auto* menu = dynamic_cast<Menu*>(getChildByTag(kMenuTag))) {
        menu->setEnabled(true);
    }
    if (Node* label = getChildByTag(kScoreLabelTag)) {
        label->setScale(0.f);
        label->setVisible(true);
        // The delay equals the length of the box's jump, so the number grows only once the box has
        // landed.
        label->runAction(Sequence::create({DelayTime::create(0.5f), ScaleTo::create(0.2f, 1.f)}));
    }
    if (Node* left = getChildByTag(kLeftFrameTag)) {
        left->setPosition(cx - 1025.f, 0.f);
        left->setVisible(true);
        left->runAction(MoveTo::create(0.5f, Vec2(cx - 800.f, 0.f)));
    }
    if (Node* right = getChildByTag(kRightFrameTag)) {
        right->setPosition(cx + 1025.f, 0.f);
        right->setVisible(true);
        right->runAction(MoveTo::create(0.5f, Vec2(cx + 800.f, 0.f)));
    }
    enabled = true;
}

void TouchArea::buttonCallback(Ref*)
{
    // The menu is switched on a little earlier in getReady; this flag is the callbacks' own gate.
    if (!enabled) {
        return;
    }
    // The computer (practice) and the remote player (online) own the top half: its taps are not ours.
    if (id == kTop && (GameData::bParctice || GameData::bMultiplayerMode != 0)) {
        return;
    }
    // A parent of another type makes the cast null, and the tap is dropped.
    if (auto* battle = dynamic_cast<MainGame*>(getParent())) {
        battle->touchDown(this);
    }
}

// Unlike buttonCallback, this has no test for practice or online play, so the pause target works
// in those modes too. It takes the same path as the back key.
void TouchArea::pauseCallback(Ref*)
{
    if (!enabled) {
        return;
    }
    if (auto* battle = dynamic_cast<MainGame*>(getParent())) {
        battle->onBackKeyPressed();
    }
}

void TouchArea::goWin()
{
    changeScore(1, kEffectCorrectTag);
}

void TouchArea::goLose()
{
    changeScore(-1, kEffectWrongTag);
}

// The score is not limited to kMaxScore: a win at 5 makes the label read 6, and no score picture
// blinks.
void TouchArea::changeScore(int change, int effectTag)
{
    hideScorePictures();
    score += change;
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kScoreLabelTag))) {
        label->setString(formatScore("%d", score));
    }
    blinkScorePicture();
    if (Node* effect = getChildByTag(effectTag)) {
        // An earlier run leaves the effect enlarged, faded and hidden, so all three are restored.
        // Stopping it first also keeps its pending Hide from cutting the new run short.
        effect->stopAllActions();
        effect->setScale(1.f);
        effect->setOpacity(255);
        effect->setVisible(true);
        effect->runAction(Sequence::create(
            {Spawn::create({ScaleTo::create(1.f, 3.f), FadeOut::create(1.f)}), Hide::create()}));
    }
}

// Redraws from the current score without an effect. updateScore changes only the number, so call
// this after it.
void TouchArea::setScore()
{
    if (auto* label = dynamic_cast<Label*>(getChildByTag(kScoreLabelTag))) {
        label->setString(formatScore("%i", score));
    }
    hideScorePictures();
    blinkScorePicture();
}

void TouchArea::hideScorePictures()
{
    // The pass for 0 finds no child and does nothing.
    for (int s = -kMaxScore; s <= kMaxScore; ++s) {
        if (Node* picture = getChildByTag(kScoreZeroTag + s)) {
            // A blink still running would show the old score again when it ends.
            picture->stopAllActions();
            picture->setVisible(false);
        }
    }
}

void TouchArea::blinkScorePicture()
{
    if (score == 0 || score < -kMaxScore || score > kMaxScore) {
        return;
    }
    if (Node* picture = getChildByTag(kScoreZeroTag + score)) {
        // Stopping first restarts the blink when two answers come quickly.
        picture->stopAllActions();
        picture->setVisible(true);
        picture->runAction(Blink::create(0.5f, 3));
    }
}

void TouchArea::showResult(bool won)
{
    // Uses the area's own coordinates, so the top player's picture is turned along with the area.
    if (Node* picture = getChildByTag(won ? kWinTag : kLoseTag)) {
        picture->setPosition(halfSize.width, 250.f);
        picture->setVisible(true);
    }
}

TouchAreaTop* TouchAreaTop::create()
{
    return createAutoreleased<TouchAreaTop>();
}

TouchAreaBottom* TouchAreaBottom::create()
{
    return createAutoreleased<TouchAreaBottom>();
}
