#pragma once

#include "engine/scene/LayerColor.h"

namespace Tessaly {

// Diagnostic screen: the SDK configuration the host reports (bundle texts and one flag) and the addresses
// of the platform services, in white on a dark veil.
class SdkInfoLayer : public engine::LayerColor {
public:
    static SdkInfoLayer* create();
    bool init() override;

    // Font size 30 on tall screens (visible height above 1024), 60 otherwise.
    float getFontSize() const { return m_fontSize; }
    // Height of the sample line "ABCDE" at that size: the unit every row is placed in.
    float getLineHeight() const { return m_lineHeight; }

private:
    void addLine(const std::string& text, float y, const engine::Color3B& color);

    float m_fontSize = 30.f;
    float m_lineHeight = 0.f;
};

} // namespace Tessaly
