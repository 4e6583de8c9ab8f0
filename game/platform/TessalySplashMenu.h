#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}

namespace Tessaly {

// The platform's own splash: the maker's logo fades in and out, then the platform's logo (built into the
// library) does the same, and "SplashMenu_end" is posted.
class SplashMenu : public engine::Layer {
public:
    static constexpr int kMakerLogoTag = 10001;
    static constexpr int kPlatformLogoTag = 10006;
    static constexpr const char* kEndNotification = "SplashMenu_end";

    // A scene holding the layer at z 0 with tag 8.
    static engine::Scene* scene();
    static SplashMenu* create();
    bool init() override;

    engine::Sprite* getMakerLogo() const;
    engine::Sprite* getPlatformLogo() const;

private:
    void sequenceEnded();
};

} // namespace Tessaly
