#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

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
    static constexpr int kBannerTag = 1000;
    static constexpr int kCloseMenuTag = 1001;
    static constexpr int kCloseButtonTag = 1002;
    static constexpr int kBannerZ = 1001;
    static constexpr int kCloseMenuZ = 1002;
    static constexpr int kEventIndex = 1;
    static constexpr size_t kTextSize = 500;

    class Settings : public engine::Ref {
    public:
        static constexpr size_t kFieldSize = 100;
        static Settings* create(const std::string& name, const std::string& value, int time);
        bool init(const std::string& name, const std::string& value, int time);
        const std::string& getName() const { return name_; }
        const std::string& getValue() const { return value_; }
        int getTime() const { return time_; }

    private:
        std::string name_;
        std::string value_;
        int time_ = 0;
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
    void placeBanner(engine::Sprite* sprite);

    std::string action_;
    bool closed_ = false;
    // Touches are taken one at a time: a second finger is claimed but does nothing.
    int touchesDown_ = 0;
};

} // namespace Tessaly
