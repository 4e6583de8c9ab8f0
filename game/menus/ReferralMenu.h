#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class Scene;
}

// Scene 6: the player's own referral ID, how many friends entered it, the three milestones and a page of
// details.
class ReferralMenu : public engine::Layer {
public:
    static constexpr int kWhiteBarTag = 10002;
    static constexpr int kTitleTag = 10003;
    static constexpr int kPanelTag = 10004;
    static constexpr int kMenuTag = 10005;
    static constexpr int kCloseTag = 10007;
    static constexpr int kDetailsTextTag = 10008;
    static constexpr int kDetailsTag = 10009;
    static constexpr int kLightTagBase = 10050;

    static engine::Scene* scene();
    static ReferralMenu* create();
    bool init() override;
    void onEnter() override;
    void onBackKeyPressed() override;

    void detailsCallback(engine::Ref* sender);
    void backCallback(engine::Ref* sender);

    // A fresh, hidden menu in the menu's place (the old one is removed).
    engine::Menu* createMenu();
    void setupMenu(engine::Menu* menu);
    void setupDetails(engine::Menu* menu);
    void setupMenuAux(engine::Menu* menu);

    bool isShowingDetails() const { return detailsShown_; }

private:
    void switchView(bool details);

    bool detailsShown_ = false;
};
