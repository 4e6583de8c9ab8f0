#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// Scene 8: grants the referral milestone rewards that are due (1, 3 and 5 friends), one card after the
// other, then goes on to the loading scene.
class ReferralGetMenu : public engine::Layer {
public:
    static constexpr int kLightTagBase = 10050;

    static engine::Scene* scene();
    static ReferralGetMenu* create();
    bool init() override;
    void onEnter() override;
    void onBackKeyPressed() override;

    // True while a milestone reward is due and not yet granted.
    static bool haveMore();
    void showNextGet();
    void animDone();
    void backCallback(engine::Ref* sender);
};
