#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "platform/TessalyBanner.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Scene;
class Sprite;
class Touch;
}

namespace Tessaly {

// Scene 11: fetches the platform's event list, shows the banner of event 0, caches every event's picture and
// parameter for later showings, hands "set:" settings to the game and runs the one-time user registration.
// It never removes itself: it posts "TessalyEvent_close" and whoever observes that changes the scene.
class TessalyEvent : public engine::Layer {
public:
    static constexpr int kBannerTag = Tessaly::Banner::kBannerTag;
    static constexpr int kCloseMenuTag = Tessaly::Banner::kCloseMenuTag;
    static constexpr int kCloseButtonTag = Tessaly::Banner::kCloseButtonTag;
    static constexpr int kLoadingTag = Tessaly::Banner::kLoadingTag;
    static constexpr int kLoadingZ = Tessaly::Banner::kLoadingZ;
    static constexpr int kBannerZ = Tessaly::Banner::kBannerZ;
    static constexpr int kCloseMenuZ = Tessaly::Banner::kCloseMenuZ;
    static constexpr size_t kTextSize = 500;

    class Settings : public Tessaly::Banner::ServerSetting {
    public:
        static Settings* create(const std::string& name, const std::string& value, int time);
    };

    static engine::Scene* scene();
    static TessalyEvent* create();
    ~TessalyEvent() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tick(float dt);
    void close(engine::Ref* sender = nullptr);
    // Shows the sprite as the banner and sets the close button to half the banner's scale.
    void showBanner(engine::Sprite* sprite);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onBackKeyPressed() override;

    void onHttpRequestEventCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestBannerCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onUserInit(engine::Ref* response);
    void onUserProfile(engine::Ref* response);

    int getVersion() const { return version_; }
    const std::string& getAction() const { return action_; }
    const std::string& getPackageId() const { return packageId_; }
    bool isSkipped(int index) const;

    // The event list address for this game and version.
    static std::string eventListUrl(int version);

private:
    void sendEventListRequest();
    void setSkip(int index, bool skip);
    // False when the parameter names a store item that cannot be offered; the event is then skipped.
    bool checkParam(int index, const std::string& param);
    void applySetting(const std::string& param, const std::string& timeleft);
    void processPicture(int index, const std::string& address);

    int version_ = 0;
    std::string action_;
    std::string packageId_;
    std::vector<bool> skip_;
    // Touches are taken one at a time: a second finger is claimed but does nothing.
    int touchesDown_ = 0;
};

} // namespace Tessaly
