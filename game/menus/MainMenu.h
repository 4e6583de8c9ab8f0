#pragma once

#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class Menu;
class MenuItem;
class MenuItemSprite;
class Node;
class Scene;
}

// The hub: practice, local and online battles, the store, the encyclopedia, other games, the language,
// the sound switch and the maker-account login. Once its opening animation ends it asks the version
// service whether a newer game exists. The back key leads to the exit confirmation.
class MainMenu : public engine::Layer {
public:
    enum Tag {
        kPracticeTag = 10001,
        kLocalPlayTag = 10002,
        kStoreTag = 10003,
        kMoreGamesTag = 10004,
        kLogo1Tag = 10007,
        kLogo2Tag = 10008,
        kLogo3Tag = 10009,
        kMainMenuTag = 10010,
        kLanguageTag = 10011,
        kEnglishTag = 10012,
        kIndonesianTag = 10013,
        kThaiTag = 10014,
        kMalayTag = 10015,
        kPediaTag = 10016,
        kOnlinePlayTag = 10018,
        kLightRow1Tag = 10050,
        kLightRow2Tag = 10100,
        kLoginItemTag = 19969,
    };
    static constexpr int kAlertZ = 100001;

    static engine::Scene* scene();
    static MainMenu* create();
    ~MainMenu() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void onBackKeyPressed() override;

    void buttonCallback(engine::Ref* sender);
    void pediaCallback(engine::Ref* sender);
    void soundOffCallback(engine::Ref* sender);
    void soundOnCallback(engine::Ref* sender);
    void showLanguageMenu(engine::Ref* sender);
    void langCallback(engine::Ref* sender);
    void Vorlane_clicked(engine::Ref* sender);
    void onVorlaneLogin(engine::Ref* object);
    void onVorlaneAction();
    void animDone();
    void onGetVersion(engine::Ref* response);
    void OpenAppstore(engine::Node* alert = nullptr);
    void doNothing(engine::Node* alert = nullptr) {}
    void referralCallback(engine::Ref* sender);
    void GameStartCallback() {}
    void InvitedCallback() {}

    engine::MenuItem* getSoundOnItem() const { return soundOnItem; }
    engine::MenuItem* getSoundOffItem() const { return soundOffItem; }
    engine::MenuItemSprite* getLoginItem() const { return loginItem; }
    engine::Menu* getLoginMenu() const { return loginMenu; }
    bool isLanguageMenuOpen() const { return languageMenuOpen; }

    // The game's page in the application store (a build setting).
    static const char* appStoreUrl();
    // The pictures the menu loads beyond the loading scene's eight, so that scene can bring them in ahead.
    static constexpr int kOtherPictureCount = 4;
    static const char* const kOtherPictures[kOtherPictureCount];

private:
    void addAlert(const std::string& text, bool withCancel);

    engine::MenuItem* soundOnItem = nullptr;  // held by the main menu
    engine::MenuItem* soundOffItem = nullptr;
    bool languageMenuOpen = false;
    float languageLift = 0.f;  // the language items open this much higher on a tall screen, with the rows
    engine::MenuItemSprite* loginItem = nullptr;  // held by the login menu
    engine::Menu* loginMenu = nullptr;            // child of this layer
};
