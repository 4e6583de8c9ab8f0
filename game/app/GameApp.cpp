#include "app/GameApp.h"

#include "app/HelloWorld.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "battle/MainGame.h"
#include "bridge/HostBridge.h"
#include "bridge/TapjoyX.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/UserDefaultKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "menus/Loading.h"
#include "menus/MainMenu.h"
#include "menus/PediaMenu.h"
#include "menus/ReferralGetMenu.h"
#include "menus/ReferralInputMenu.h"
#include "menus/ReferralMenu.h"
#include "menus/SettingsMenu.h"
#include "menus/SplashMenu.h"
#include "multiplayer/MultiplayerMenu.h"
#include "multiplayer/MultiplayerRoomScene.h"
#include "platform/TessalyEvent.h"
#include "store/StoreMenu.h"

#include <cstdint>
#include <string>

SceneManager* GameApp::sceneManager = nullptr;
engine::Director* GameApp::pDirector = nullptr;

namespace {

const char* const kCurrencyItem = "currency_cocoa";

void onBalanceChanged(const std::string& item, int balance)
{
    if (item != kCurrencyItem) {
        return;
    }
    GameData::cocoa = balance;
    engine::NotificationCenter::getInstance()->postNotification("onCurrencyBalanceChanged",
                                                                engine::ValueObject::create(engine::Value(balance)));
}

// The shared services build scenes through the registry without knowing the application shell. Set before
// main, so that a registry put in place by hand (tests) is reached as well.
bool sceneFromRegistry(int id, engine::Scene*& scene)
{
    if (GameApp::sceneManager == nullptr) {
        return false;
    }
    scene = GameApp::sceneManager->createScene(id);
    return true;
}

const bool kSceneSourceSet = (Common::setSceneSource(&sceneFromRegistry), true);

} // namespace

bool GameApp::isCharacterAlwaysUnlocked(int n)
{
    return GameData::isCharacterAlwaysUnlocked(n);
}

int GameApp::characterPrice(int n)
{
    return GameData::characterPrice(n);
}

void GameApp::registerScenes(SceneManager* manager)
{
    // Registration order of the IDs: 0, 4, 1, 2, 3, 5, 6, ... 13.
    manager->registerScene(new SceneHandler<HelloWorld>(0));
    manager->registerScene(new SceneHandler<StoreMenu>(4));
    manager->registerScene(new SceneHandler<SplashMenu>(1));
    manager->registerScene(new SceneHandler<MainGame>(2));
    manager->registerScene(new SceneHandler<MainMenu>(3));
    manager->registerScene(new SceneHandler<SettingsMenu>(5));
    manager->registerScene(new SceneHandler<ReferralMenu>(6));
    manager->registerScene(new SceneHandler<ReferralInputMenu>(7));
    manager->registerScene(new SceneHandler<ReferralGetMenu>(8));
    manager->registerScene(new SceneHandler<Loading>(9));
    manager->registerScene(new SceneHandler<PediaMenu>(10));
    manager->registerScene(new SceneHandler<Tessaly::TessalyEvent>(11));
    manager->registerScene(new SceneHandler<MultiplayerMenu>(12));
    manager->registerScene(new SceneHandler<MultiplayerRoomScene>(13));
}

void GameApp::registerSounds()
{
    Sound::registerBGM("normal", "normal_bgm.mp3");
    Sound::registerBGM("boss", "boss_bgm.mp3");
    Sound::registerSFX("1", "shoot.mp3");
    Sound::registerSFX("2", "jump.mp3");
    Sound::registerSFX("3", "bleep.mp3");
    Sound::registerSFX("6", "item.mp3");
    Sound::registerSFX("4", "item.mp3");
    Sound::registerSFX("5", "minion.mp3");
    for (int c = 1; c <= GameData::kCharacters; ++c) {
        Sound::registerSFX("char" + std::to_string(c), "voice/char" + std::to_string(c) + ".mp3");
    }
}

GameApp::GameApp()
{
    // One registry per process; a second application object (tests) starts from a fresh one.
    if (sceneManager != nullptr) {
        for (auto& entry : sceneManager->handlers()) {
            delete entry.second;
        }
        delete sceneManager;
    }
    sceneManager = new SceneManager();
    registerScenes(sceneManager);
    registerSounds();
}

GameApp::~GameApp() = default;

bool GameApp::applicationDidFinishLaunching()
{
    // The music starts with the main menu; the device is opened now, off the main thread, so that frame does
    // not wait for it.
    engine::AudioEngine::getInstance()->openInBackground();

    auto* defaults = engine::UserDefaults::getInstance();
    auto* inventory = engine::CurrencyInventory::getInstance();

    Tessaly::initFullScreenAds();

    pDirector = engine::Director::getInstance();
    // The screens are laid out on 1152 x 2048 (9:16). A frame as wide or wider shows all 2048 units of height
    // and the width follows its aspect; a narrower (taller) frame keeps the whole 1152 units of width and the
    // height follows instead, so nothing placed from the centre runs off the sides. Whole units either way.
    engine::Size frame = pDirector->getFrameSize();
    if (frame.width > 0 && frame.height > 0) {
        if (static_cast<double>(frame.width) * kDesignHeight >= static_cast<double>(frame.height) * kDesignWidth) {
            int designWidth = static_cast<int>(static_cast<double>(frame.width) * kDesignHeight / frame.height);
            pDirector->setDesignResolutionSize(static_cast<float>(designWidth), kDesignHeight);
        } else {
            int designHeight = static_cast<int>(static_cast<double>(frame.height) * kDesignWidth / frame.width);
            pDirector->setDesignResolutionSize(kDesignWidth, static_cast<float>(designHeight));
        }
    } else {
        pDirector->setDesignHeight(kDesignHeight);
    }

    // The language the main menu stored; a value no language has (a damaged or foreign file) is English.
    const int stored = defaults->getIntegerForKey(Keys::kLanguage, Common::getLanguage());
    GameData::langType = stored >= 0 && stored < Keys::kLanguageCount ? stored : Common::getLanguage();
    Common::setupLanguage();

    for (int i = 0; i < GameData::kEntries; ++i) {
        GameData::statementLock[i] = 0;
        GameData::charLock[i] = 0;
        GameData::charPrice[i] = -1;
    }
    for (int n = 1; n <= GameData::kCharacters; ++n) {
        GameData::charPrice[n] = GameData::characterPrice(n);
    }

    struct tm local = engine::Clock::localNow();
    GameData::bFreeRide = defaults->getIntegerForKey(Keys::kFreeRide, Keys::kFreeRideDefault) == local.tm_wday;
    engine::log("today is %d", local.tm_wday);

    GameData::bDayPass = false;
    pDirector->setDisplayStats(false);
    pDirector->setAnimationInterval(1.0 / 60);

    // Every change of the balance keeps the mirror current, the first-start gift included.
    inventory->setBalanceChangedCallback(onBalanceChanged);

    // The first-start gift.
    if (defaults->getBoolForKey(Keys::kStart, Keys::kStartDefault)) {
        inventory->give(kCurrencyItem, 5);
        defaults->setBoolForKey(Keys::kStart, false);
        defaults->flush();
    }

    GameData::cocoa = inventory->balance(kCurrencyItem);

    // The rewarded-video counter restarts on a new day.
    GameData::videoDate = defaults->getIntegerForKey(Keys::kVideoDate, Keys::kVideoDateDefault);
    int today = Common::getDate();
    if (today > GameData::videoDate) {
        GameData::videoCount = 0;
        GameData::videoDate = today;
        defaults->setIntegerForKey(Keys::kVideoCount, 0);
        defaults->setIntegerForKey(Keys::kVideoDate, today);
        defaults->flush();
    } else {
        GameData::videoCount = defaults->getIntegerForKey(Keys::kVideoCount, Keys::kVideoCountDefault);
    }

    GameData::specialOffer = defaults->getBoolForKey(Keys::kFacebook, Keys::kFacebookDefault);
    GameData::referral = defaults->getIntegerForKey(Keys::kReferralNum, Keys::kReferralNumDefault);
    GameData::setReferralId(defaults->getStringForKey(Keys::kReferralId, "").c_str());
    GameData::showReferral = defaults->getBoolForKey(Keys::kReferralShow, Keys::kReferralShowDefault);
    for (int i = 0; i < 3; ++i) {
        GameData::referral_cocoa[i] = defaults->getBoolForKey(Keys::kReferralCocoa[i], Keys::kReferralCocoaDefault);
    }

    for (int n = 1; n <= GameData::kStatements; ++n) {
        GameData::statementLock[n] = defaults->getIntegerForKey(Keys::unlockStatement(n), Keys::unlockStatementDefault(n));
    }

    // Compared as signed 32-bit numbers: a stored time in the future also counts as active.
    int32_t last = defaults->getIntegerForKey(Keys::kDayPass, Keys::kDayPassDefault);
    int32_t now = static_cast<int32_t>(engine::Clock::time());
    int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(last));
    engine::log("daypass last:%ld t:%ld (t-last):%ld", static_cast<long>(last), static_cast<long>(now),
                static_cast<long>(elapsed));
    GameData::bDayPass = elapsed < 86400;

    for (int n = 1; n <= GameData::kCharacters; ++n) {
        GameData::charLock[n] = isCharacterAlwaysUnlocked(n) ? 1 : (defaults->getBoolForKey(Keys::unlockChar(n), false) ? 1 : 0);
    }
    engine::log("cocoa = %d", GameData::cocoa);

    // Free missions last for the free day only.
    GameData::applyDayRule(GameData::bFreeRide || GameData::bDayPass);

    for (int id = 0; id < 3; ++id) {
        Tessaly::cancelLocalNotification(id);
    }

    Common::changeScene(1);
    return true;
}

int GameApp::reminderDelay(time_t now)
{
    struct tm local = engine::Clock::localTime(now);
    int w = local.tm_wday;
    struct tm evening = local;
    evening.tm_hour = 18;
    evening.tm_min = 0;
    evening.tm_sec = 0;
    time_t at = engine::Clock::makeTime(evening);
    return static_cast<int>(at - now) + (w <= 2 ? 172800 : 777600) - w * 86400;
}

void GameApp::applicationDidEnterBackground()
{
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    Common::handleOnPause();
    TapjoyX::onPause();

    time_t now = engine::Clock::time();
    int delay = reminderDelay(now);
    engine::log("today tm_wday %d", engine::Clock::localTime(now).tm_wday);
    Tessaly::showLocalNotification(StaticData::sharedStaticData()->stringFromKey("freeday"), delay, 0);
}

void GameApp::applicationWillEnterForeground()
{
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    Common::handleOnResume();
    TapjoyX::onResume();
    for (int id = 0; id < 3; ++id) {
        Tessaly::cancelLocalNotification(id);
    }
}
