#pragma once

// Helpers several statements share.

#include <string>

#include "battle/statements/DrawLayer.h"
#include "common/StaticData.h"
#include "engine/base/RefPtr.h"
#include "engine/text/Label.h"

namespace StatementHelpers {

// The width the players see whole: on a screen wider than 1200 units the touch areas' side frames, drawn over
// the statements, cover everything further than 600 units from the middle.
inline float playWidth(float visibleWidth)
{
    return visibleWidth < 1200.f ? visibleWidth : 1200.f;
}

// Labels and sprites are held by reference; one whose layer is gone simply has no parent any more.
template <typename T>
void detach(engine::RefPtr<T>& node)
{
    if (node && node->getParent()) {
        node->removeFromParent();
    }
    node.reset();
}

inline engine::Label* addLabel(DrawLayer* layer, engine::Label* label)
{
    if (!label || !layer) {
        return nullptr;
    }
    layer->addChild(label);
    return label;
}

inline void setVisible(engine::Node* node, bool visible)
{
    if (node) {
        node->setVisible(visible);
    }
}

inline void setText(engine::Label* label, const std::string& text)
{
    if (label) {
        label->setString(text);
    }
}

// The name of character 1 to 6 in the player's language, "" for any other number.
inline std::string nameText(int character)
{
    static const char* const kNameKeys[6] = {"name_1", "name_7", "name_8", "name_9", "name_5", "name_6"};
    if (character < 1 || character > 6) {
        return std::string();
    }
    return StaticData::sharedStaticData()->stringFromKey(kNameKeys[character - 1]);
}

} // namespace StatementHelpers
