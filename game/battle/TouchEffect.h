#pragma once

#include "engine/scene/LayerColor.h"

// A transparent layer over the whole battle that flashes wherever a finger lands. It sees every touch
// first and never claims one, so the buttons below still get it.
class TouchEffect : public engine::LayerColor {
public:
    static constexpr int kPriority = -1000;

    static TouchEffect* create();
    bool init() override;

    bool onTouchBegan(engine::Touch* touch) override;
};
