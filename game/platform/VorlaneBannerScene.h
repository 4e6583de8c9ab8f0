#pragma once

#include <string>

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

namespace Vorlane {

// The maker's cross-promotion banner: asks the ad service for a banner (the impression report), shows it,
// reports taps and installs of the advertised package.
class VorlaneBannerScene : public engine::Layer {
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
    static VorlaneBannerScene* create();
    ~VorlaneBannerScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void tick(float dt);
    void close(engine::Ref* sender = nullptr);
    void showBanner(engine::Sprite* sprite);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onBackKeyPressed() override;

    void onHttpRequestImpressionCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestBannerCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpRequestReportCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onUserInit(engine::Ref* response);
    void onUserProfile(engine::Ref* response);

    bool isClosed() const { return closed_; }

    // The bodies of the three reports, as sent.
    static std::string impressionBody();
    static std::string reportBody();

private:
    void sendImpression();
    void sendReport(const char* script);
    void processPicture(const std::string& address);

    bool closed_ = false;
    // Touches are taken one at a time: a second finger is claimed but does nothing.
    int touchesDown_ = 0;
};

} // namespace Vorlane
