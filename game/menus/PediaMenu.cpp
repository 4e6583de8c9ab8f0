/*
 * Pages through the numbered entries by sliding one out and the next one in. init lays out the
 * hidden menu and the panel; onEnter waits a second, shows the menu and starts the first roll-in.
 * After that each accepted arrow tap runs a loop: shiftCallback moves currentEntry, rollOut clears
 * the old nodes, rollIn builds the new ones from currentEntry, and rollDone turns the fitting
 * arrows back on. The arrows stay disabled during the loop, so two rolls do not overlap. Nodes are
 * found again by tag, not kept in members.
 */
#include "menus/PediaMenu.h"

#include "common/Common.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

constexpr int kMainMenuScene = 3;

// Fills the entry number into a key pattern and looks the key up in the static data:
// "char_%d_name" with entry 3 asks for "char_3_name". The pattern must hold exactly one %d, and a
// key of more than 31 characters would be cut off.
std::string entryText(const char* format, int entry)
{
    char key[32];
    std::snprintf(key, sizeof key, format, entry);
    return StaticData::sharedStaticData()->stringFromKey(key);
}

} // namespace

Scene* PediaMenu::scene()
{
    return Common::sceneWith<PediaMenu>();
}

PediaMenu* PediaMenu::create()
{
    return createAutoreleased<PediaMenu>();
}

bool PediaMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);
    const float w = Common::getVisibleSize().width;

    MenuLook::addBackground(this);
    MenuLook::loadSheets(this, {"icon", "mainmenu"});
    MenuLook::addLights(this, kLightTag);
    MenuLook::addTitle(this, "title_pedia.png", kWhiteBarTag, kTitleTag);

    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    // Hidden, so that nothing can be tapped until the delay in onEnter has run out.
    menu->setVisible(false);
    addChild(menu, 52, kMenuTag);
    if (MenuItemImage* close = MenuLook::closeButton(this, &PediaMenu::backCallback)) {
        menu->addChild(close);
    }
    struct Arrow {
        int tag;
        float x;
        float rotation;
    };
    // One arrow picture serves both sides; the left one is turned by 180 degrees. With a visible
    // width of 1200 they stand at x 100 and x 1100.
    for (const Arrow& arrow : {Arrow{kLeftArrowTag, w / 2 - 500, 180.f}, Arrow{kRightArrowTag, w / 2 + 500, 0.f}}) {
        MenuItemImage* item = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                    "button_pointer_grey.png", this, &PediaMenu::shiftCallback);
        if (!item) {
            continue;
        }
        item->setPosition(arrow.x, 400);
        item->setRotation(arrow.rotation);
        item->setTag(arrow.tag);
        // Both arrows start disabled. rollDone enables them once an entry has arrived.
        item->setEnabled(false);
        menu->addChild(item);
    }

    MenuLook::addPanel(this, kPanelTag);

    // Set before onEnter can run, since rollIn takes its entry number from here.
    currentEntry = kFirstEntry;
    return true;
}

void PediaMenu::onEnter()
{
    Layer::onEnter();
    MenuLook::lightsEnter(this, kLightTag);
    MenuLook::titlesEnter(this, kTitleTag, kWhiteBarTag);
    MenuLook::panelEnter(getChildByTag(kPanelTag));
    // The layer itself runs this action, and the one-second delay leaves time for the entrance
    // animations before the first entry rolls in.
    runAction(Sequence::create({DelayTime::create(1.0f), CallFunc::create([this] {
                                    if (Node* menu = getChildByTag(kMenuTag)) {
                                        menu->setVisible(true);
                                    }
                                    rollIn();
                                })}));
}

void PediaMenu::onBackKeyPressed()
{
    // Only the close button leaves this scene.
    onBackPressed();
}

// Builds the text and picture for currentEntry off screen and slides them to their places. The
// nodes get the tags by which rollOut finds them later.
void PediaMenu::rollIn()
{
    const Vec2 centre = Common::getVisibleCenter();

    // This container is added and moved even if the description label could not be made, because
    // the end of its move is what calls rollDone. The name picture is placed relative to the
    // description and is left out together with it.
    Node* text = Node::create();
    if (Label* description = Common::createLabel(entryText("char_%d_desc", currentEntry), 50)) {
        description->setDimensions(500, 800);
        description->setColor(Color3B(255, 255, 255));
        description->setHorizontalAlignment(TextHAlign::Left);
        description->setAnchorPoint(Vec2(0.f, 0.5f));
        description->setPosition(-500, -50);
        text->addChild(description);
        if (Sprite* name = Sprite::createWithSpriteFrameName(entryText("char_%d_name", currentEntry))) {
            name->setAnchorPoint(Vec2(0.f, 0.f));
            // On top of the text.
            name->setPosition(-500, description->getContentSize().height / 2);
            text->addChild(name);
        }
    }
    text->setPosition(centre.x - 1200, centre.y);
    addChild(text, 100, kTextTag);
    // The text needs 0.5 seconds and the picture below only 0.1, so the text decides when the
    // entry counts as arrived.
    text->runAction(Sequence::create({EaseBackOut::create(MoveTo::create(0.5f, centre)),
                                      CallFunc::create(this, &PediaMenu::rollDone)}));

    // The picture is optional: without its frame the text still rolls in and paging goes on.
    if (Sprite* picture = Sprite::createWithSpriteFrameName(entryText("char_%d_image", currentEntry))) {
        picture->setScale(2.0f);
        picture->setColor(Color3B(100, 100, 100));
        picture->setPosition(centre.x + 1000, centre.y);
        addChild(picture, 99, kPictureTag);
        picture->runAction(EaseSineOut::create(MoveTo::create(0.1f, Vec2(centre.x + 200, centre.y))));
    }
}

// Enables the arrows that still lead somewhere. Left moves towards higher entries, so entry 1 has
// only the left arrow, entry 9 only the right one, and entry 5 has both.
void PediaMenu::rollDone()
{
    if (!getChildByTag(kMenuTag)) {
        log("Node not found");
        return;
    }
    if (currentEntry == kFirstEntry) {
        setArrowsEnabled(true, false);
    } else if (currentEntry == kLastEntry) {
        setArrowsEnabled(false, true);
    } else {
        setArrowsEnabled(true, true);
    }
}

void PediaMenu::setArrowsEnabled(bool left, bool right)
{
    Node* menu = getChildByTag(kMenuTag);
    if (!menu) {
        return;
    }
    // The cast gives null for a missing arrow, which can happen because init skips an arrow whose
    // pictures fail to load.
    if (auto* item = dynamic_cast<MenuItem*>(menu->getChildByTag(kLeftArrowTag))) {
        item->setEnabled(left);
    }
    if (auto* item = dynamic_cast<MenuItem*>(menu->getChildByTag(kRightArrowTag))) {
        item->setEnabled(right);
    }
}

// Steps currentEntry by one and starts the roll. The limits keep it within the first and last
// entry: left at 8 goes to 9, and left at 9 does nothing.
void PediaMenu::shiftCallback(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) {
        return;
    }
    if (item->getTag() == kLeftArrowTag) {
        if (currentEntry < kLastEntry) {
            ++currentEntry;
            rollOut();
        }
    } else if (item->getTag() == kRightArrowTag) {
        if (currentEntry > kFirstEntry) {
            --currentEntry;
            rollOut();
        }
    }
}

void PediaMenu::rollOut()
{
    const Vec2 centre = Common::getVisibleCenter();
    // Disabled before anything moves, so a second tap cannot change currentEntry in the middle of
    // a roll.
    setArrowsEnabled(false, false);
    if (Node* picture = getChildByTag(kPictureTag)) {
        picture->runAction(Sequence::create(
            {EaseSineIn::create(MoveTo::create(0.1f, Vec2(centre.x + 1000, centre.y))), RemoveSelf::create()}));
    }
    if (Node* text = getChildByTag(kTextTag)) {
        // rollIn runs before the old text removes itself, so for a moment two nodes carry
        // kTextTag. That does no harm here, since RemoveSelf acts on its own node and not on a
        // tag. The old picture has left after 0.1 seconds, well before rollIn adds the new one.
        text->runAction(Sequence::create({EaseBackIn::create(MoveTo::create(0.5f, Vec2(centre.x - 1200, centre.y))),
                                          CallFunc::create(this, &PediaMenu::rollIn), RemoveSelf::create()}));
    } else {
        // With no text node there is no action to carry the chain on, so the next entry is started
        // directly.
        rollIn();
    }
}

void PediaMenu::backCallback(Ref*)
{
    Sound::playSFX("1");
    Common::showVungleVideoAd();
    Common::changeScene(kMainMenuScene);
}
