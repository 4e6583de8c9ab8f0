#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Scene;
}

// Scene 7: a new player types the nine-digit referral ID of whoever invited them; the referral service
// decides, and an accepted ID is worth 10 cocoa at once.
class ReferralInputMenu : public engine::Layer {
public:
    static constexpr int kPanelTag = 10004;
    static constexpr int kMenuTag = 10005;
    static constexpr int kEditBoxTag = 10009;
    static constexpr int kInvalidTag = 10010;
    static constexpr int kNetworkErrorTag = 10011;
    static constexpr int kIdLength = 9;
    static constexpr int kReward = 10;

    static engine::Scene* scene();
    static ReferralInputMenu* create();
    bool init() override;
    void onEnter() override;
    void onBackKeyPressed() override;

    void submitCallback(engine::Ref* sender);
    void onHttpRequestReferCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void backCallback(engine::Ref* sender);

    // Nine characters, every one a digit 0..9.
    static bool isValidReferralId(const std::string& text);
    // The request body for an entered ID.
    static std::string referBody(const std::string& ownId, const std::string& enteredId);


private:
    void showError(int tag);

    // One request at a time, and one reward per installation, however often the button is pressed.
    bool sending_ = false;
};
