/*
 * Builds the scenery the menu scenes have in common and plays its opening. The add functions
 * create nodes at their resting places and attach them to the given layer; the enter functions
 * then put those nodes into a starting state and run delayed actions that bring them back. A scene
 * therefore builds first and calls the enter helpers afterwards, by pointer or by tag. The delays
 * form one timeline: beams from 0.1 to 0.4 s, title from 0.5 to 1 s, panel from 0.7 to 0.8 s,
 * buttons at 1 s.
 */
#include "menus/MenuLook.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"

using namespace engine;

namespace MenuLook {

float titleY()
{
    return Common::getVisibleSize().height - 278.f;
}

float titleStartY()
{
    return Common::getVisibleSize().height + 200.f;
}

void addBackground(Node* layer)
{
    if (Sprite* background = Sprite::create("main_menu_bg.jpg")) {
        background->setPosition(Common::getVisibleCenter());
        Common::coverScreen(background);
        layer->addChild(background, 0);
    }
}

void loadSheets(Node* layer, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(name) + ".plist");
        // The batch keeps the sheet's texture alive while the scene lives.
        if (SpriteBatchNode* batch = SpriteBatchNode::create(std::string(name) + ".png")) {
            layer->addChild(batch, 0);
        }
    }
}

void addLights(Node* layer, int tagBase, Node** out)
{
    const float x = Common::getVisibleSize().width / 2;
    for (int i = 0; i < kLights; ++i) {
        // Frame names count from 1 while tags and `out` count from 0: beam 0 is
        // settings_lighting_1b.png.
        char name[40];
        std::snprintf(name, sizeof name, "settings_lighting_%db.png", i + 1);
        Sprite* light = Sprite::createWithSpriteFrameName(name);
        // Stored before the null test, so a beam without a frame leaves a null entry and the later
        // ones keep their index.
        if (out) {
            out[i] = light;
        }
        if (!light) {
            continue;
        }
        light->setAnchorPoint(Vec2(0.5f, 0.f));
        light->setPosition(x, 0.f);
        // With kInvalidTag the index must not be added, or the beams would get real tags that
        // could match another node's. With base 10050 they get 10050 to 10055.
        layer->addChild(light, kBeamsZ, tagBase == Node::kInvalidTag ? Node::kInvalidTag : tagBase + i);
    }
}

Title addTitle(Node* layer, const char* titleFrame, int barTag, int titleTag)
{
    const float x = Common::getVisibleSize().width / 2;
    Title made;
    // Bar and title share one z order, so the order of adding puts the title on top. Either may be
    // null without affecting the other.
    if ((made.bar = Sprite::createWithSpriteFrameName("white_bar.png"))) {
        made.bar->setPosition(x, titleY());
        layer->addChild(made.bar, kTitleZ, barTag);
    }
    if ((made.title = Sprite::createWithSpriteFrameName(titleFrame))) {
        made.title->setPosition(x, titleY());
        layer->addChild(made.title, kTitleZ, titleTag);
    }
    return made;
}

DrawNode* addPanel(Node* layer, int tag)
{
    const Size visible = Common::getVisibleSize();
    DrawNode* panel = DrawNode::create();
    if (!panel) {
        return nullptr;
    }
    // The extra height and the centre move together so that the foot stays at 224. At 2048 the
    // height is 1400 and the centre 924, at 2400 they are 1752 and 1100; both give 224. Below 2048
    // the height stays 1400.
    const float height = 1400.f + std::max(0.f, visible.height - 2048.f);
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(1600, 0), Vec2(1600, height), Vec2(0, height)};
    panel->drawPolygon(corners, 4, Color4F(0, 0, 0, 0.5f), 0.f);
    // Set by hand, because the centre anchor is measured from this size and not from the polygon
    // drawn.
    panel->setContentSize(Size(1600, height));
    panel->setAnchorPoint(Vec2(0.5f, 0.5f));
    panel->setPosition(visible.width / 2, visible.height / 2 - 100);
    layer->addChild(panel, kPanelZ, tag);
    return panel;
}

void lightEnter(Node* light, int index)
{
    if (light) {
        light->setVisible(false);
        light->runAction(Sequence::create({DelayTime::create(0.1f + 0.06f * index), Show::create()}));
    }
}

void lightsEnter(Node* layer, int tagBase)
{
    for (int i = 0; i < kLights; ++i) {
        lightEnter(layer->getChildByTag(tagBase + i), i);
    }
}

void titleEnter(Node* node)
{
    if (node) {
        const float x = Common::getVisibleSize().width / 2;
        node->setPosition(x, titleStartY());
        // The negative jump height bends the path downwards instead of up. Title and bar run the
        // same action, so they land together.
        node->runAction(Sequence::create({DelayTime::create(0.5f), JumpTo::create(0.5f, Vec2(x, titleY()), -200.f, 1)}));
    }
}

void titlesEnter(Node* layer, int titleTag, int barTag)
{
    titleEnter(layer->getChildByTag(titleTag));
    titleEnter(layer->getChildByTag(barTag));
}

void panelEnter(Node* panel)
{
    if (panel) {
        // Height zero with a centred anchor makes the panel unfold from its middle line.
        panel->setScaleX(1.f);
        panel->setScaleY(0.f);
        panel->runAction(Sequence::create({DelayTime::create(0.7f), ScaleTo::create(0.1f, 1.f, 1.f)}));
    }
}

void menuEnter(Node* menu)
{
    if (menu) {
        // This just shows the menu, so the scene must have hidden it when building it; otherwise
        // the buttons are there from the start.
        menu->runAction(Sequence::create({DelayTime::create(1.f), Show::create()}));
    }
}

engine::Scale9Sprite* alertFrame(const engine::Size& size)
{
    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("alert_bg.png");
    if (frame) {
        frame->setInsetLeft(15.f);
        frame->setInsetTop(15.f);
        frame->setInsetRight(15.f);
        frame->setInsetBottom(15.f);
        frame->setPreferredSize(size);
    }
    return frame;
}

} // namespace MenuLook
