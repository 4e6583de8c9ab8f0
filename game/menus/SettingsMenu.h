#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class DrawNode;
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class MenuItemToggle;
class Node;
class Scene;
}
class HandicapPanel;

// Mission selection: the twelve missions on three pages of four. The player switches owned missions on
// and off, a locked one leads to the store, and the start button goes on to the battle once at least two
// are chosen. The choice lives in GameData::statementLock and is saved when the scene is left.
class SettingsMenu : public engine::Layer {
public:
    static constexpr int kPages = 3;
    static constexpr int kMissionsPerPage = 4;
    static constexpr int kMissionTagBase = 11000;
    static constexpr int kLights = 6;

    static engine::Scene* scene();
    static SettingsMenu* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onBackKeyPressed() override;

    void setupAuxMenu(engine::Menu* menu);
    void setupMenu(engine::Menu* menu);
    engine::Menu* createMenu();

    void buttonCallback(engine::Ref* item);
    void prevPageCallback(engine::Ref* item);
    void nextPageCallback(engine::Ref* item);
    void soundOffCallback(engine::Ref* item);
    void soundOnCallback(engine::Ref* item);
    void goCallback(engine::Ref* item);
    void onStartGameClicked(engine::Ref* item);
    void onStartGame(engine::Ref* item);
    void backCallback(engine::Ref* item);
    // The colour shapes switch: the colour rule also shows a shape for each colour, kept in the defaults.
    void colourCuesCallback(engine::Ref* item);
    // The handicap button opens the handicap page over the missions; its close button brings them back.
    void handicapCallback(engine::Ref* item);
    void closeHandicap();

    int getCurrentPage() const { return currentPage; }
    engine::Menu* getMissionMenu() const { return missionMenu; }
    engine::MenuItem* getSoundOnItem() const { return soundOnItem; }
    engine::MenuItem* getSoundOffItem() const { return soundOffItem; }
    engine::MenuItemSprite* getPrevArrow() const { return prevArrow; }
    engine::MenuItemSprite* getNextArrow() const { return nextArrow; }
    engine::Node* getTitle() const { return title; }
    engine::Node* getWhiteBar() const { return whiteBar; }
    engine::DrawNode* getPanel() const { return panel; }
    engine::Node* getLight(int i) const { return i >= 0 && i < kLights ? lights[i] : nullptr; }
    engine::MenuItemToggle* getColourCuesItem() const { return colourCuesItem; }
    engine::MenuItemSprite* getHandicapItem() const { return handicapItem; }
    HandicapPanel* getHandicapPanel() const { return handicapPanel; }

private:
    void changePage(int delta);
    void addColourCuesSwitch();
    void addHandicapButton();
    // The handicap button shows whether either player has one.
    void showHandicapState();

    engine::MenuItem* soundOnItem = nullptr;  // held by the mission menu
    engine::MenuItem* soundOffItem = nullptr;
    int currentPage = 0;

    engine::Menu* missionMenu = nullptr;  // children of this layer
    engine::MenuItemSprite* prevArrow = nullptr;
    engine::MenuItemSprite* nextArrow = nullptr;
    engine::Node* title = nullptr;
    engine::Node* whiteBar = nullptr;
    engine::DrawNode* panel = nullptr;
    engine::Node* lights[kLights] = {};
    engine::Menu* optionsMenu = nullptr;  // child of this layer, holds the colour shapes switch
    engine::MenuItemToggle* colourCuesItem = nullptr;
    engine::MenuItemSprite* handicapItem = nullptr;  // in optionsMenu
    engine::Label* handicapLabel = nullptr;
    HandicapPanel* handicapPanel = nullptr;  // child of this layer while open
};
