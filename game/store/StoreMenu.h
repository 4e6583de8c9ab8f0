#pragma once

#include "common/EventHandler.h"
#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItem;
class Node;
class Scene;
}

// Scene 4: the store. Cocoa unlocks characters and missions; rewarded videos, the social page and the
// day pass are the ways to earn. Five pages share one menu that is rebuilt on every change.
class StoreMenu : public engine::Layer, public EventHandler {
public:
    // Pages.
    static constexpr int kPageMain = 0;
    static constexpr int kPageChars = 1;
    static constexpr int kPageMissions = 2;
    static constexpr int kPageSpecial = 3;
    static constexpr int kPageCocoa = 4;

    // Tags.
    static constexpr int kItemTagBase = 11000;  // + character or mission number
    static constexpr int kWhiteBarTag = 11302;
    static constexpr int kTitleTag = 11303;
    static constexpr int kPanelTag = 11306;
    static constexpr int kMenuTag = 11307;
    static constexpr int kLeftArrowTag = 11309;
    static constexpr int kRightArrowTag = 11310;
    static constexpr int kCocoaIconTag = 11311;
    static constexpr int kCocoaLabelTag = 11312;
    static constexpr int kPriceTag = 11313;
    static constexpr int kLightTagBase = 11400;

    static constexpr int kMissionPrice = 3;
    static constexpr const char* kCurrencyItem = "currency_cocoa";

    static engine::Scene* scene();
    static StoreMenu* create();
    ~StoreMenu() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onBackKeyPressed() override;

    // EventHandler
    void onPause() override;
    void onResume() override;
    void onBackPressed() override;

    // Main-page tiles.
    void buyCharButtonCallback(engine::Ref* sender);
    void buyStatementButtonCallback(engine::Ref* sender);
    void buySpecialButtonCallback(engine::Ref* sender);
    void buyCocoaButtonCallback(engine::Ref* sender);

    // Characters carousel.
    void shiftCallback(engine::Ref* sender);
    void shiftAnimDone1();
    void shiftAnimDone2();
    void buyCharCallback(engine::Ref* sender);
    void menuCharOKCallback(engine::Node* alert);

    // Missions.
    void buttonCallback(engine::Ref* sender);
    void menuStatementOKCallback(engine::Node* alert);
    void prevPageCallback(engine::Ref* sender);
    void nextPageCallback(engine::Ref* sender);

    void menuNotEnoughCocoaOKCallback(engine::Node* alert);
    void menuNotEnoughCocoaNGCallback(engine::Node* alert);

    // Earning routes.
    void fackbookCallback(engine::Ref* sender);
    void callbackVideoFreeCocoa(engine::Ref* sender);
    void callbackVideoDaypass(engine::Ref* sender);
    void onPlayReward(engine::Ref* sender);
    void videoDone(engine::Ref* object);

    // Collapse the panel, rebuild the page and the counter, expand again.
    void shopUpdateAnim();
    void shopUpdate(engine::Ref* object);
    void showMenu();

    void backCallback(engine::Ref* sender);

    // Optional refresh of the prices from the shop item service.
    void loadItem();
    void getItemInfoCallback(engine::Ref* response);

    int getPage() const { return page_; }
    int getCurrent() const { return current_; }
    bool arePricesLoaded() const { return pricesLoaded_; }

private:
    engine::Menu* pageMenu() const;
    void addCloseButton();
    // Each page fills the page menu, laid out in the visible size.
    void showMainPage(engine::Menu* menu, const engine::Size& size);
    void showCharPage(engine::Menu* menu, const engine::Size& size);
    void showMissionPage(engine::Menu* menu, const engine::Size& size);
    void showSpecialPage(engine::Menu* menu, const engine::Size& size);
    void showCocoaPage(engine::Menu* menu, const engine::Size& size);
    void addRow(const std::string& text, void (StoreMenu::*handler)(engine::Ref*), int y, const char* reward);
    void showNotEnoughCocoa(int tag);
    engine::MenuItem* makeCharItem(int n, const engine::Vec2& position, float rotationY, bool dimmed);
    void setArrowEnabled(int tag, bool enabled);
    void refreshPriceLabel();
    // The carousel's step has ended: the card behind leaves, the one ahead takes the centre and the incoming
    // card its place; the arrow with tag arrowTag opens again (both when a card came in).
    void settleShift(engine::MenuItem*& behind, engine::MenuItem*& ahead, int arrowTag);

    int page_ = kPageMain;
    int current_ = 0;
    int missionHalf_ = 0;
    bool pricesLoaded_ = false;
    // Carousel slots: children of the page menu, never owned here.
    engine::MenuItem* left_ = nullptr;
    engine::MenuItem* centre_ = nullptr;
    engine::MenuItem* right_ = nullptr;
    engine::MenuItem* incoming_ = nullptr;
};
