/*
 * Builds the title menu, plays its entrance and sends each button to its scene or service. init
 * places the pictures and buttons, and onEnter animates the ones it finds by tag; when the first
 * logo has landed, animDone asks for the server's version and registers for the version and login
 * notifications. A login result passes from onVorlaneLogin through a shared message string to
 * onVorlaneAction, which swaps the login picture and shows the message. GameData::langType and
 * GameData::showAds outlive the menu and decide what the next one shows and whether animDone does
 * its work. Missing pictures are tolerated throughout, so item pointers and tag lookups have to be
 * tested before use.
 */
#include "menus/MainMenu.h"

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/UserDefaultKeys.h"
#include "common/Version.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/transition/TransitionScene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/EndingScene.h"
#include "platform/FVCSResponse.h"
#include "platform/LeaderboardHelper.h"
#include "platform/ServiceSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// The game's details page in the platform's application store.
#ifndef ZX_APP_STORE_URL
#define ZX_APP_STORE_URL "market://details?id=" ZX_PLATFORM_APP_ID
#endif

using namespace engine;

namespace {

// Numbers understood by Common::changeScene, so they must agree with its numbering; 9 is the
// Loading scene.
constexpr int kMissionScene = 5;
constexpr int kStoreScene = 4;
constexpr int kReferralScene = 6;
constexpr int kLoadingScene = 9;
constexpr int kPediaScene = 10;
constexpr int kLobbyScene = 12;

// The observers added in animDone are registered under these names, so whoever posts must use
// exactly the same text.
const char* const kVersionNotification = "LeaderboardHelper_getappversion";
const char* const kLoginNotification = "vorlane_login";
const char* const kLoginPicture = "Vorlanelogin.png";
const char* const kLogoutPicture = "Vorlanelogout.png";

// The language button and its column sit this far right of the centre, whole on a 1152-unit screen.
constexpr float kLanguageX = 430.f;
// The sound button keeps clear of the encyclopedia's.
constexpr float kSoundX = 480.f;
// On a screen taller than 9:16 the buttons above the bottom row spread upwards, over this much more height
// per unit of extra height, instead of crowding the bottom while the middle stays empty.
constexpr float kLayoutHeight = 2048.f;
// The spread is measured from this height, so a button at 120 stays there on any screen.
constexpr float kBottomRowY = 120.f;
// 300 units of extra height give a spread of 1 + 300 / 600 = 1.5.
constexpr float kSpreadPerExtraUnit = 1.f / 600.f;
// The logo's top edge comes down under the version label, which keeps the top right corner.
constexpr float kLogo1Top = 70.f;
constexpr float kVersionTop = 8.f;
constexpr float kVersionSize = 48.f;

// Language items from the bottom up, with the push-notification language of each. They unfold above the
// log-in button and clear of the Online button's caption.
struct LanguageEntry {
    int tag;
    const char* code;
    // Height on the 2048-unit layout; showLanguageMenu adds languageLift to it on taller screens.
    float openY;
};
// The position in this table is the language number: langCallback stores it in GameData::langType
// and in the user defaults, and it picks the lang_N.png frame. Reordering the rows would change
// the meaning of values already saved.
const LanguageEntry kLanguages[] = {
    {MainMenu::kEnglishTag, "en", 850.f},
    {MainMenu::kIndonesianTag, "id", 990.f},
    {MainMenu::kThaiTag, "th", 1130.f},
    {MainMenu::kMalayTag, "my", 1270.f},
};

// Language 2, the Thai entry, gives lang_2.png.
std::string languageFrame(int langType)
{
    char name[32];
    std::snprintf(name, sizeof name, "lang_%d.png", langType);
    return name;
}

Node* frameImage(const std::string& name)
{
    return Sprite::createWithSpriteFrameName(name);
}

} // namespace

const char* const MainMenu::kOtherPictures[MainMenu::kOtherPictureCount] = {
    "lang.png", "multiplayer.png", "main_menu_bg.jpg", kLoginPicture,
};

Scene* MainMenu::scene()
{
    return Common::sceneWith<MainMenu>();
}

MainMenu* MainMenu::create()
{
    return createAutoreleased<MainMenu>();
}

// Covers a menu destroyed without a last onExit, so that no observer is left pointing at it.
MainMenu::~MainMenu()
{
    NotificationCenter::getInstance()->removeAllObservers(this);
}

const char* MainMenu::appStoreUrl()
{
    return ZX_APP_STORE_URL;
}

// Fails only when the base layer does. A picture that is missing is skipped, and the rest of the
// menu is still built.
bool MainMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);
    languageMenuOpen = false;
    Common::loadMenu(this);
    Common::loadInGame(this);
    Common::loadCharHead(this);
    Common::loadCharBody(this);

    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (Sprite* background = Sprite::create("main_menu_bg.jpg")) {
        background->setPosition(w / 2, h / 2);
        Common::coverScreen(background);
        addChild(background, 0);
    }

    // Row 1 at z 50 lies behind the logos at 61 to 63 and row 2 at z 70 in front of them. The tags
    // run from 0 to 5 above each row's base, which is how onEnter finds the lights again.
    for (int row = 1; row <= 2; ++row) {
        for (int n = 1; n <= 6; ++n) {
            char name[48];
            std::snprintf(name, sizeof name, "screen_menu_light_%d_%d.png", row, n);
            Sprite* light = Sprite::createWithSpriteFrameName(name);
            if (!light) {
                continue;
            }
            light->setAnchorPoint(Vec2(0.5f, 0.f));
            light->setPosition(w / 2, 0.f);
            if (row == 1) {
                addChild(light, 50, kLightRow1Tag + n - 1);
            } else {
                addChild(light, 70, kLightRow2Tag + n - 1);
            }
        }
    }

    struct Logo {
        const char* frame;
        int z;
        int tag;
        float y;
    };
    // The y of -1 for the third logo means that no position is set here; onEnter places it before
    // it moves.
    const Logo logos[] = {
        {"screen_menu_logo1.png", 61, kLogo1Tag, h - kLogo1Top},
        {"screen_menu_logo2.png", 62, kLogo2Tag, h - 400},
        {"screen_menu_logo3.png", 63, kLogo3Tag, -1},
    };
    for (const Logo& logo : logos) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(logo.frame);
        if (!sprite) {
            continue;
        }
        sprite->setAnchorPoint(Vec2(0.5f, 1.f));
        if (logo.y >= 0) {
            sprite->setPosition(w / 2, logo.y);
        }
        addChild(sprite, logo.z, logo.tag);
    }

    // The layout's heights are those of the 2048-unit screen; a taller one spreads them from the bottom row.
    const float spread = 1.f + std::max(0.f, h - kLayoutHeight) * kSpreadPerExtraUnit;
    // Stretches a layout height away from the bottom row. On a screen 2348 high the spread is 1.5
    // and rowY(673) = 120 + 553 * 1.5 = 949.5; at 2048 or less the spread is 1 and heights stay as
    // given.
    auto rowY = [spread](float y) { return kBottomRowY + (y - kBottomRowY) * spread; };
    // How far the login button's row has risen, 276.5 in that example. The unfolded language items
    // rise by the same amount, which keeps their distance to the login button.
    languageLift = rowY(673) - 673;

    loginItem = MenuItemImage::create(kLoginPicture, kLoginPicture, kLoginPicture, this, &MainMenu::Vorlane_clicked);
    if (loginItem) {
        loginItem->setAnchorPoint(Vec2(0.f, 0.5f));
        loginItem->setScale(1.5f);
        loginItem->setTag(kLoginItemTag);
        loginMenu = Menu::create({loginItem});
    } else {
        log("MainMenu: no picture %s", kLoginPicture);
        // An empty menu stands in, so the positioning and adding below need no null test;
        // loginItem stays null and onVorlaneAction checks for that.
        loginMenu = Menu::create();
    }
    loginMenu->setPosition(w / 2 + 230, rowY(673));
    loginMenu->alignItemsHorizontallyWithPadding(20);
    // Same z as the main menu but behind it: the unfolded Thai item lies over the login button.
    addChild(loginMenu, 70);

    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 70, kMainMenuTag);

    // Returns null when the normal frame is missing, and callers that use the result test it. An
    // empty pressed name means no pressed picture, and tag 0 means that the item gets no tag, as
    // with the two sound buttons, which are kept by pointer instead.
    auto addButton = [&](const std::string& normal, const std::string& pressed, float x, float y, int tag,
                         void (MainMenu::*handler)(Ref*)) -> MenuItemSprite* {
        Node* normalImage = frameImage(normal);
        if (!normalImage) {
            log("MainMenu: no frame %s", normal.c_str());
            return nullptr;
        }
        Node* pressedImage = pressed.empty() ? nullptr : frameImage(pressed);
        MenuItemSprite* item = MenuItemSprite::create(normalImage, pressedImage, this, handler);
        item->setPosition(x, y);
        if (tag != 0) {
            item->setTag(tag);
        }
        menu->addChild(item);
        return item;
    };

    addButton("button_practice.png", "button_practice_sm.png", w / 2 - 380, rowY(673), kPracticeTag,
              &MainMenu::buttonCallback);
    addButton("button_localplay.png", "button_localplay.png", w / 2 - 20, rowY(578), kLocalPlayTag,
              &MainMenu::buttonCallback);
    addButton("button_onlineplay.png", "button_onlineplay.png", w / 2 + 250, rowY(378), kOnlinePlayTag,
              &MainMenu::buttonCallback);
    addButton("button_store.png", "button_store_sm.png", w / 2 - 340, rowY(378), kStoreTag, &MainMenu::buttonCallback);
    addButton("button_moregames.png", "button_moregames_sm.png", w / 2 - 40, rowY(250), kMoreGamesTag,
              &MainMenu::buttonCallback);
    // Bottom-row buttons use the plain height 120 and not rowY, which would return 120 anyway.
    addButton("button_pedia.png", "", w / 2 - 290, 120, kPediaTag, &MainMenu::pediaCallback);
    // Added before the language button, so that at equal z the button is drawn over the items as
    // they slide back under it.
    for (int i = 0; i < 4; ++i) {
        // Folded: stacked under the language button until it opens them.
        if (MenuItemSprite* item = addButton(languageFrame(i), "", w / 2 + kLanguageX, 120, kLanguages[i].tag,
                                             &MainMenu::langCallback)) {
            item->setEnabled(false);
            item->setVisible(false);
        }
    }
    addButton(languageFrame(GameData::langType), "", w / 2 + kLanguageX, 120, kLanguageTag, &MainMenu::showLanguageMenu);
    // Both sound buttons share one spot and one is shown at a time. The "on" picture shows the
    // current state, so its handler is the one that turns sound off, and the other way round.
    soundOnItem = addButton("button_sound_on.png", "button_sound_on_sm.png", w / 2 - kSoundX, 120, 0,
                            &MainMenu::soundOffCallback);
    soundOffItem = addButton("button_sound_off.png", "button_sound_off_sm.png", w / 2 - kSoundX, 120, 0,
                             &MainMenu::soundOnCallback);


    char versionText[32];
    std::snprintf(versionText, sizeof versionText, "v%s.%d", Version::getVersion(), Version::getBuild());
    if (Label* version = Common::createLabel(versionText, kVersionSize)) {
        version->setAnchorPoint(Vec2(1.f, 1.f));
        version->setPosition(w - 20, h - kVersionTop);
        addChild(version, 71);
    }

    // Seeds the C library's drand48 family from the clock; building the menu again seeds it again.
    srand48(static_cast<long>(Clock::time()));

    // The starting picture follows the actual sound state; after that the two callbacks keep the
    // pair opposite.
    const bool soundOn = Sound::isSoundOn();
    if (soundOnItem) {
        soundOnItem->setVisible(soundOn);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(!soundOn);
    }
    return true;
}

void MainMenu::onEnter()
{
    Layer::onEnter();
    Sound::playBGM("normal");

    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    for (int i = 0; i < 6; ++i) {
        const float delay = static_cast<float>(0.1 + 0.06 * i);
        for (int tag : {kLightRow1Tag + i, kLightRow2Tag + i}) {
            if (Node* light = getChildByTag(tag)) {
                light->setVisible(false);
                light->runAction(Sequence::create({DelayTime::create(delay), Show::create()}));
            }
        }
    }

    // Grows from nothing at the bottom edge while it rises; with a jump height of 0 the JumpTo is
    // a straight move.
    if (Node* logo3 = getChildByTag(kLogo3Tag)) {
        logo3->setScale(0.f);
        logo3->setPosition(w / 2, 0.f);
        logo3->runAction(Spawn::create({JumpTo::create(0.2f, Vec2(w / 2, h - 600), 0.f, 1), ScaleTo::create(0.2f, 1.0f)}));
    }
    if (Node* logo2 = getChildByTag(kLogo2Tag)) {
        logo2->setPosition(w / 2, h + 500);
        logo2->runAction(
            Sequence::create({DelayTime::create(0.5f), JumpTo::create(0.3f, Vec2(w / 2, h - 400), -300.f, 1)}));
    }
    // The landing height must match the one init uses, h - kLogo1Top. animDone hangs on the end of
    // this sequence, so removing the logo's action would also remove the version request and the
    // observers.
    if (Node* logo1 = getChildByTag(kLogo1Tag)) {
        logo1->setPosition(w / 2, h + 880);
        logo1->runAction(Sequence::create({DelayTime::create(0.5f),
                                           JumpTo::create(0.3f, Vec2(w / 2, h - kLogo1Top), -300.f, 1),
                                           CallFunc::create(this, &MainMenu::animDone)}));
    } else {
        // Without the logo there is no animation to wait for.
        animDone();
    }

    // Null stands for "no message": it clears any old text and leaves just the refresh of the
    // login picture, which may be out of date when the menu is entered.
    onVorlaneLogin(nullptr);
}

// Undoes what animDone registered, so a menu that has left the stage gets no version or login
// notifications.
void MainMenu::onExit()
{
    NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

// If the ending scene cannot be made the menu stays; if only the transition cannot be made, the
// ending scene replaces the menu directly.
void MainMenu::onBackKeyPressed()
{
    Scene* ending = EndingScene::scene();
    if (!ending) {
        return;
    }
    if (Scene* transition = TransitionJumpZoom::create(0.2f, ending)) {
        Director::getInstance()->replaceScene(transition);
    } else {
        Director::getInstance()->replaceScene(ending);
    }
}

// Practice and local play open the same mission scene and differ in bParctice, so the flags have
// to be set before the scene changes. Setting showAds lets animDone do its work the next time a
// main menu finishes its entrance; the store and more-games buttons leave it alone.
void MainMenu::buttonCallback(Ref* sender)
{
    log("button click");
    auto* item = dynamic_cast<MenuItemSprite*>(sender);
    if (!item) {
        return;
    }
    switch (item->getTag()) {
    case kPracticeTag:
        Tessaly::logEvent("BattleMode", 1);
        GameData::bMultiplayerMode = 0;
        GameData::bParctice = true;
        GameData::showAds = true;
        Sound::playSFX("1");
        Common::changeScene(kMissionScene);
        break;
    case kLocalPlayTag:
        Tessaly::logEvent("BattleMode", 2);
        GameData::bMultiplayerMode = 0;
        GameData::bParctice = false;
        GameData::showAds = true;
        Sound::playSFX("1");
        Common::changeScene(kMissionScene);
        break;
    case kStoreTag:
        Tessaly::logEvent("OpenStore", 0);
        Sound::playSFX("1");
        Common::changeScene(kStoreScene);
        break;
    case kMoreGamesTag:
        Tessaly::moreGames();
        break;
    case kOnlinePlayTag:
        GameData::showAds = true;
        Sound::playSFX("1");
        Common::changeScene(kLobbyScene);
        break;
    default:
        break;
    }
}

void MainMenu::pediaCallback(Ref*)
{
    Common::checkAndShowFullscreenAd();
    Sound::playSFX("1");
    Common::changeScene(kPediaScene);
}

void MainMenu::referralCallback(Ref*)
{
    Sound::playSFX("1");
    Common::changeScene(kReferralScene);
}

// Handler of the button that shows sound as on: it swaps the two pictures and then switches the
// sound off.
void MainMenu::soundOffCallback(Ref*)
{
    log("soundOffCallback");
    Common::checkAndShowFullscreenAd();
    if (soundOnItem) {
        soundOnItem->setVisible(false);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(true);
    }
    Sound::setSound(false);
}

void MainMenu::soundOnCallback(Ref*)
{
    log("soundOnCallback");
    Common::checkAndShowFullscreenAd();
    if (soundOnItem) {
        soundOnItem->setVisible(true);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(false);
    }
    Sound::setSound(true);
}

// Toggles between folded and unfolded. The four items move only if all of them were found, so a
// missing frame never leaves a partly opened column; the language button's picture and the open
// flag change regardless.
void MainMenu::showLanguageMenu(Ref*)
{
    Node* menu = getChildByTag(kMainMenuTag);
    MenuItem* items[4] = {};
    bool allFound = menu != nullptr;
    for (int i = 0; i < 4 && menu; ++i) {
        items[i] = dynamic_cast<MenuItem*>(menu->getChildByTag(kLanguages[i].tag));
        allFound = allFound && items[i] != nullptr;
    }
    auto* button = menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kLanguageTag)) : nullptr;
    const float cx = Common::getVisibleCenter().x;

    if (!languageMenuOpen) {
        Common::checkAndShowFullscreenAd();
        if (allFound) {
            for (int i = 0; i < 4; ++i) {
                items[i]->setEnabled(true);
                // A second tap within the 0.3 s would otherwise leave the closing sequence
                // running, and its final Hide would make an opened item vanish.
                items[i]->stopAllActions();
                // Show comes first so that the slide is visible. With a lift of 276.5 the English
                // item stops at 850 + 276.5 = 1126.5.
                items[i]->runAction(Sequence::create(
                    {Show::create(), MoveTo::create(0.3f, Vec2(cx + kLanguageX, kLanguages[i].openY + languageLift))}));
            }
        }
        if (button) {
            if (Node* image = frameImage("button_lang.png")) {
                button->setNormalImage(image);
            }
        }
    } else {
        if (allFound) {
            for (int i = 0; i < 4; ++i) {
                // Disabled at once, before the slide, so an item on its way back takes no tap;
                // Hide waits for the end of the move.
                items[i]->setEnabled(false);
                items[i]->stopAllActions();
                items[i]->runAction(Sequence::create({MoveTo::create(0.3f, Vec2(cx + kLanguageX, 120)), Hide::create()}));
            }
        }
        if (button) {
            // Folded, the button shows the current language; unfolded, it shows button_lang.png.
            if (Node* image = frameImage(languageFrame(GameData::langType))) {
                button->setNormalImage(image);
            }
        }
    }
    languageMenuOpen = !languageMenuOpen;
}

// Finds the table row by the sender's tag and takes its index as the language: the Thai item is
// row 2, so langType becomes 2 and the push language "th". A tag outside the table changes
// nothing.
void MainMenu::langCallback(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) {
        return;
    }
    const LanguageEntry* chosen = nullptr;
    for (int i = 0; i < 4; ++i) {
        if (kLanguages[i].tag == item->getTag()) {
            chosen = &kLanguages[i];
            GameData::langType = i;
        }
    }
    if (!chosen) {
        return;
    }
    Tessaly::setPushLanguage(chosen->code);
    UserDefaults* defaults = UserDefaults::getInstance();
    // Saved and flushed before the scene changes, so the choice is handed to storage while this
    // menu still runs.
    defaults->setIntegerForKey(Keys::kLanguage, GameData::langType);
    defaults->flush();
    Common::setupLanguage();
    Common::changeScene(kLoadingScene);
}

// Logs in or out depending on the present state. The picture is not changed here: that is left to
// onVorlaneAction, which asks for the login state again.
void MainMenu::Vorlane_clicked(Ref*)
{
    if (!Tessaly::isConnectedInternet()) {
        addAlert("You are not connected \n to the Internet.", false);
        return;
    }
    if (Tessaly::vorlane_isLoggedin()) {
        Tessaly::vorlane_logout();
    } else {
        Tessaly::vorlane_login("", "");
    }
}

// Called by the login notification and, with null, by onEnter. An object that is no ValueObject
// counts as an empty message. The text waits in Common::Vorlane_loginmessage until the scheduled
// onVorlaneAction reads it 0.1 s later.
void MainMenu::onVorlaneLogin(Ref* object)
{
    log("onVorlaneLogin");
    // Cleared first, or a call with null would show the previous login's message once more.
    Common::Vorlane_loginmessage.clear();
    if (object) {
        std::string text;
        if (auto* value = dynamic_cast<ValueObject*>(object)) {
            text = value->value().asString();
        }
        log("onVorlaneLogin message:%s", text.c_str());
        log("the message:%s", text.c_str());
        Common::Vorlane_loginmessage = text;
    }
    log("onVorlaneLogin checked msg");
    scheduleOnce([this](float) { onVorlaneAction(); }, 0.1f, "onVorlaneAction");
}

// Shows log-out when logged in and log-in otherwise, keeping the old picture if the new one cannot
// be loaded. The message stays in the shared string until the next onVorlaneLogin clears it.
void MainMenu::onVorlaneAction()
{
    log("onVorlaneAction");
    if (loginItem) {
        const char* picture = Tessaly::vorlane_isLoggedin() ? kLogoutPicture : kLoginPicture;
        if (Sprite* image = Sprite::create(picture)) {
            loginItem->setNormalImage(image);
        }
    }
    log("onVorlaneAction Process Message");
    if (!Common::Vorlane_loginmessage.empty()) {
        addAlert(Common::Vorlane_loginmessage, false);
    }
}

// showAds works as a one-time ticket: the practice, local play and online buttons set it, and the
// first entrance to finish afterwards uses it up. Without it neither the version request nor the
// two observers are set up.
void MainMenu::animDone()
{
    if (!GameData::showAds) {
        return;
    }
    GameData::showAds = false;
    const std::string appId = Tessaly::serviceSettings().appId;
    if (Tessaly::LeaderboardHelper* helper = Tessaly::LeaderboardHelper::sharedHelper(appId.c_str())) {
        helper->getVersionNum(appId.c_str());
    }
    NotificationCenter* center = NotificationCenter::getInstance();
    center->addObserver(this, &MainMenu::onGetVersion, kVersionNotification);
    center->addObserver(this, &MainMenu::onVorlaneLogin, kLoginNotification);
}

// Compares versions as floats, using just the leading number of the local name: "1.2.3" reads as
// 1.2. With 1.4 here and 1.5 on the server the update alert opens; an equal or newer local version
// shows nothing, and neither does a failed or unexpected response.
void MainMenu::onGetVersion(Ref* object)
{
    char versionName[64] = {};
    Tessaly::getVersionID(versionName);
    // A name that does not start with a number reads as 0.
    const float local = std::strtof(versionName, nullptr);
    log("onGetVersion Local version: %f", local);

    auto* response = dynamic_cast<Tessaly::FVCSResponse*>(object);
    if (!response || response->getErrorCode() != Tessaly::FVCSResponse::ErrorNone) {
        return;
    }
    auto* data = dynamic_cast<Tessaly::VersionData*>(response->getData());
    if (!data) {
        return;
    }
    const float server = data->version;
    log("onGetVersion Server version: %f", server);
    if (local < server) {
        addAlert(StaticData::sharedStaticData()->stringFromKey("msg_forceupdate"), true);
    }
}

// Takes a Node* where the menu callbacks take a Ref*, because it is passed through
// AlertLayer::handler.
void MainMenu::OpenAppstore(Node*)
{
    Tessaly::openURL(appStoreUrl());
}

// With withUpdate the alert gets two handlers, the store page first and doNothing second; without
// it doNothing comes first and the second is null. The menu itself is the target, and an alert
// that could not be made is skipped.
void MainMenu::addAlert(const std::string& text, bool withUpdate)
{
    AlertLayer* alert = withUpdate ? AlertLayer::create(text, this, AlertLayer::handler(&MainMenu::OpenAppstore),
                                                        AlertLayer::handler(&MainMenu::doNothing))
                                   : AlertLayer::create(text, this, AlertLayer::handler(&MainMenu::doNothing), nullptr);
    if (alert) {
        addChild(alert, kAlertZ);
    }
}
