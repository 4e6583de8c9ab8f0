#pragma once

#include <string>
#include <vector>

#include "platform/BannerLayer.h"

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
class TessalyEvent : public BannerLayer {
public:
    using Settings = Setting<TessalyEvent>;

    static engine::Scene* scene();
    static TessalyEvent* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tick(float dt);
    void close(engine::Ref* sender = nullptr) override;

    bool onTouchBegan(engine::Touch* touch) override;

    void onHttpRequestEventCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestBannerCompleted(engine::HttpClient* client, engine::HttpResponse* response);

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
    void downloadPicture(int index, const std::string& address);

    int version_ = 0;
    std::string action_;
    std::string packageId_;
    std::vector<bool> skip_;
    float waited_ = 0.f;  // seconds on the stage, for the close button of last resort
};

} // namespace Tessaly
