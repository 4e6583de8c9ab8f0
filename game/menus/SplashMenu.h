#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Ref;
class Scene;
}

// Scene 1: the maker's logo, then the platform's, then the route into the referral screens or the loading
// scene.
class SplashMenu : public engine::Layer {
public:
    static constexpr int kMakerLogoTag = 10001;
    static constexpr int kPlatformLogoTag = 10006;

    static engine::Scene* scene();
    static SplashMenu* create();
    ~SplashMenu() override;
    bool init() override;
    void onExit() override;

    // Runs when the platform logo has faded out.
    void change();
    void MultiplayerStartgame(engine::Ref* sender);
};
