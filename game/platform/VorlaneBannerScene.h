#pragma once

#include <string>

#include "platform/BannerLayer.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Scene;
class Sprite;
class Touch;
}

namespace Vorlane {

// The maker's cross-promotion banner: asks the ad service for a banner (the impression report), shows it,
// reports taps and installs of the advertised package.
class VorlaneBannerScene : public Tessaly::BannerLayer {
public:
    using Settings = Setting<VorlaneBannerScene>;

    static engine::Scene* scene();
    static VorlaneBannerScene* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tick(float dt);
    void close(engine::Ref* sender = nullptr) override;

    bool onTouchBegan(engine::Touch* touch) override;

    void onHttpRequestImpressionCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestBannerCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestReportCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    bool isClosed() const { return closed_; }

    // The bodies of the three reports, as sent.
    static std::string impressionBody();
    static std::string reportBody();

private:
    void sendImpression();
    void sendReport(const char* script);
    void processPicture(const std::string& address);

    bool closed_ = false;
    float waited_ = 0.f;  // seconds on the stage, for the close button of last resort
};

} // namespace Vorlane
