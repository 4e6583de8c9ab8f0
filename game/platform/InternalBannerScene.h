#pragma once

#include <string>

#include "platform/BannerLayer.h"

namespace engine {
class Scene;
class Sprite;
class Touch;
}

namespace Tessaly {

// The banner shown before a battle: the cached picture of event 1 of the last event list. It makes no
// request; with nothing cached it posts "InternalBannerScene_close" as soon as it is on the stage.
class InternalBannerScene : public BannerLayer {
public:
    static constexpr int kEventIndex = 1;

    using Settings = Setting<InternalBannerScene>;

    static engine::Scene* scene();
    static InternalBannerScene* create();
    bool init() override;
    void onEnter() override;

    void close(engine::Ref* sender = nullptr) override;

    bool onTouchBegan(engine::Touch* touch) override;

    const std::string& getAction() const { return action_; }
    bool isClosed() const { return closed_; }

private:
    void processPicture(const std::string& address);

    std::string action_;
    bool closed_ = false;
};

} // namespace Tessaly
