#pragma once

// The look the menu scenes share: the background, six beams rising from the bottom, the title on its white
// bar that jumps down into place, the dark panel that unfolds and the close button. Each scene adds the
// pieces in its own order and with its own tags; the enter helpers play the opening the same way everywhere.

#include <initializer_list>

#include "common/Common.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class DrawNode;
class Scale9Sprite;
class Sprite;
}

namespace MenuLook {

constexpr int kLights = 6;
// The title line and where its jump starts, 278 and -200 units from the top edge (1770 and 2248 on the
// 2048-unit screen): on taller screens the title stays at the top.
float titleY();
float titleStartY();
constexpr int kBeamsZ = 50;
constexpr int kTitleZ = 51;
constexpr int kPanelZ = 51;

void addBackground(engine::Node* layer);
// Each sheet's frames, its texture held by a batch node at z 0, in the order given.
void loadSheets(engine::Node* layer, std::initializer_list<const char*> names);

// Beam i gets tag tagBase + i, or none when tagBase is kInvalidTag; `out` (kLights entries) receives them.
void addLights(engine::Node* layer, int tagBase, engine::Node** out = nullptr);

struct Title {
    engine::Sprite* bar = nullptr;
    engine::Sprite* title = nullptr;
};
// The white bar, then the title frame over it.
Title addTitle(engine::Node* layer, const char* titleFrame, int barTag = engine::Node::kInvalidTag,
               int titleTag = engine::Node::kInvalidTag);

// 1600 x 1400 on the 2048-unit screen, 224 units above the bottom edge; taller screens stretch it, so the
// arrows near its foot and the title above it keep their places.
engine::DrawNode* addPanel(engine::Node* layer, int tag = engine::Node::kInvalidTag);

// The beams come on one after the other.
void lightEnter(engine::Node* light, int index);
void lightsEnter(engine::Node* layer, int tagBase);
// From above the screen down onto the title line.
void titleEnter(engine::Node* node);
void titlesEnter(engine::Node* layer, int titleTag, int barTag);
void panelEnter(engine::Node* panel);
// The scene's buttons appear once the opening is over.
void menuEnter(engine::Node* menu);

template <class T>
engine::MenuItemImage* closeButton(T* target, void (T::*handler)(engine::Ref*))
{
    engine::MenuItemImage* close =
        engine::MenuItemImage::create("button_close.png", "button_close_sm.png", target, handler);
    if (close) {
        close->setPosition(Common::getVisibleSize().width / 2 + 450, 120);
    }
    return close;
}

// The alerts' frame ("alert_bg.png", its corners 15 units) stretched to `size`; null when the frame is not loaded.
engine::Scale9Sprite* alertFrame(const engine::Size& size);

} // namespace MenuLook
