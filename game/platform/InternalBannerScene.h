#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "platform/TessalyBanner.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}

namespace Tessaly {

// The banner shown before a battle: the cached picture of event 1 of the last event list. It makes no
// request; with nothing cached it posts "InternalBannerScene_close" as soon as it is on the stage.
class InternalBannerScene : public engine::Layer {
public:
    static constexpr int kBannerTag = Tessaly::Banner::kBannerTag;
    static constexpr int kCloseMenuTag = Tessaly::Banner::kCloseMenuTag;
    static constexpr int kCloseButtonTag = Tessaly::Banner::kCloseButtonTag;
    static constexpr int kBannerZ = Tessaly::Banner::kBannerZ;
    static constexpr int kCloseMenuZ = Tessaly::Banner::kCloseMenuZ;
    static constexpr int kEventIndex = 1;
    static constexpr size_t kTextSize = 500;

    class Settings : public Tessaly::Banner::ServerSetting {
    public:
        static Settings* create(const std::string& name, const std::string& value, int time);
    };

    static engine::Scene* scene();
    static InternalBannerScene* create();
    bool init() override;
    void onEnter() override;

    void close(engine::Ref* sender = nullptr);
    void showBanner(engine::Sprite* sprite);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onBackKeyPressed() override;

    const std::string& getAction() const { return action_; }
    bool isClosed() const { return closed_; }

private:
    void processPicture(const std::string& address);

    std::string action_;
    bool closed_ = false;
    // Touches are taken one at a time: a second finger is claimed but does nothing.
    int touchesDown_ = 0;
};

} // namespace Tessaly
