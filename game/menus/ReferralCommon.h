/*
 * Inline helpers that put common scenery on a layer at fixed depths: background 0, beams 50, panel
 * 51. The beams are found again by tag, so lightsEnter has to follow addLights and be given the
 * same tagBase. closeButton only creates its item, and the caller adds it to a menu.
 */
#pragma once

// Pieces the three referral scenes share: background, beams, the dark panel and the close button.

#include <cstdio>
#include <string>

#include "common/Common.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace referral {

inline void addBackground(engine::Node* layer)
{
    if (engine::Sprite* bg = engine::Sprite::create("main_menu_bg.jpg")) {
        bg->setPosition(Common::getVisibleCenter());
        layer->addChild(bg, 0);
    }
}

// Uses the six tags from tagBase to tagBase + 5, which must be free on the layer. A beam whose
// frame is missing is skipped and its tag stays unused.
inline void addLights(engine::Node* layer, int tagBase)
{
    const engine::Vec2 c = Common::getVisibleCenter();
    for (int i = 0; i < 6; ++i) {
        char name[40];
        // Frame numbers start at 1 while tags start at tagBase: i = 0 loads
        // "settings_lighting_1b.png" and i = 5 loads "settings_lighting_6b.png".
        std::snprintf(name, sizeof name, "settings_lighting_%db.png", i + 1);
        if (engine::Sprite* light = engine::Sprite::createWithSpriteFrameName(name)) {
            light->setAnchorPoint(engine::Vec2(0.5f, 0.f));
            light->setPosition(c.x, 0);
            layer->addChild(light, 50, tagBase + i);
        }
    }
}

// The beams come on one after the other.
inline void lightsEnter(engine::Node* layer, int tagBase)
{
    for (int i = 0; i < 6; ++i) {
        if (engine::Node* light = layer->getChildByTag(tagBase + i)) {
            light->setVisible(false);
            // The delay grows by 0.06 seconds a beam: the first shows after 0.1 seconds, the sixth
            // after 0.4.
            light->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f + 0.06f * i), engine::Show::create()}));
        }
    }
}

inline void addPanel(engine::Node* layer, int tag)
{
    const engine::Vec2 c = Common::getVisibleCenter();
    engine::DrawNode* panel = engine::DrawNode::create();
    engine::Vec2 corners[4] = {engine::Vec2(0, 0), engine::Vec2(1600, 0), engine::Vec2(1600, 1400), engine::Vec2(0, 1400)};
    panel->drawPolygon(corners, 4, engine::Color4F(0, 0, 0, 0.5f), 0.f);
    // Has to match the polygon's corners, because the middle anchor is taken from this size: here
    // it falls on (800, 700).
    panel->setContentSize(engine::Size(1600, 1400));
    panel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    panel->setPosition(c.x, c.y - 100);
    layer->addChild(panel, 51, tag);
}

// Returns null if the item cannot be made, so the caller must test the result before adding it.
template <class T>
engine::MenuItem* closeButton(T* target, void (T::*handler)(engine::Ref*))
{
    engine::MenuItemImage* close = engine::MenuItemImage::create("button_close.png", "button_close_sm.png", target, handler);
    if (close) {
        close->setPosition(Common::getVisibleCenter().x + 450, 120);
    }
    return close;
}

} // namespace referral
