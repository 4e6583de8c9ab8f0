#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class MenuItem;
class Node;
class Scene;
}

// The exit confirmation that the main menu's back key opens: yes ends the application, no (and the
// back key) go back to a fresh main menu.
class EndingScene : public engine::Layer {
public:
    static constexpr int kMenuTag = 10;

    static engine::Scene* scene();
    static EndingScene* create();
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void buttonOKPressed(engine::Ref* sender = nullptr);
    void buttonNoPressed(engine::Ref* sender = nullptr);
    void onBackKeyPressed() override;
    void updateUI() {}
    void onClosePopup(engine::Node* sender) {}

    engine::MenuItem* getYesItem() const { return yesItem; }

private:
    engine::MenuItem* yesItem = nullptr;  // held by the menu
    engine::MenuItem* noItem = nullptr;
};
