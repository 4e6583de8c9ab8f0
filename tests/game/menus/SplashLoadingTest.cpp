// The first scenes: the splash's logos and routing, the loading scene's textures, spinner checks, the online
// start and its answers to the event scene.
#include "support/FrontFixture.h"

#include "app/GameApp.h"
#include "app/SceneHandlerBase.h"
#include "app/SceneManager.h"
#include "battle/MainGame.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "menus/Loading.h"
#include "menus/MainMenu.h"
#include "menus/SplashMenu.h"
#include "platform/TessalyEvent.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace zxtest {
namespace {

// Stands in for the registry while a test looks only at which scene IDs were asked for.
class RecordingScenes {
public:
    // Swaps the global scene manager for its own, so every scene change made while this object
    // lives ends up in the list and not in the game's scenes.
    RecordingScenes() : saved_(GameApp::sceneManager)
    {
        GameApp::sceneManager = &manager_;
        for (int id = 0; id <= 13; ++id) {
            // Each handler lives on the heap, so the raw pointer given to the manager stays good
            // when the vector grows. The handlers also hold a reference to the list, so this
            // object must not be moved.
            handlers_.push_back(std::make_unique<Handler>(id, asked_));
            manager_.registerScene(handlers_.back().get());
        }
    }
    // The old manager is put back before the members are destroyed, so the global never points at
    // a dead one.
    ~RecordingScenes() { GameApp::sceneManager = saved_; }
    const std::vector<int>& asked() const { return asked_; }

private:
    struct Handler : SceneHandlerBase {
        Handler(int id, std::vector<int>& asked) : SceneHandlerBase(id), asked_(asked) {}
        engine::Scene* create() override
        {
            // An ID is recorded when its scene is created. The empty scene returned lets the
            // director carry out the change as usual.
            asked_.push_back(getSceneID());
            return engine::Scene::create();
        }
        std::vector<int>& asked_;
    };
    SceneManager* saved_;
    SceneManager manager_;
    std::vector<std::unique_ptr<Handler>> handlers_;
    std::vector<int> asked_;
};

class SplashLoadingTest : public FrontFixture {};

TEST_F(SplashLoadingTest, SplashShowsBothLogosInTurnAndLeavesForLoadingAfterSixSeconds)
{
    // Launching and one frame bring the splash on stage. That frame is the first of the 360
    // counted further down.
    launchApp();
    frames(1);
    ASSERT_NE(mainLayer<SplashMenu>(), nullptr);
    engine::Node* maker = find({8, SplashMenu::kMakerLogoTag});
    engine::Node* platform = find({8, SplashMenu::kPlatformLogoTag});
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(platform, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Hung by the middle of its top edge from the top of the screen, while the platform's logo
    // sits in the centre.
    EXPECT_EQ(maker->getPosition(), engine::Vec2(visible.width / 2, visible.height));
    EXPECT_EQ(maker->getAnchorPoint(), engine::Vec2(0.5f, 1.0f));
    EXPECT_EQ(maker->getLocalZOrder(), 1);
    EXPECT_EQ(platform->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
    EXPECT_FLOAT_EQ(platform->getScale(), visible.width / 1150.0f);
    const engine::Size logo = maker->getContentSize();
    // The smaller of the two ratios, so the whole logo fits in both directions.
    EXPECT_FLOAT_EQ(maker->getScale(), std::min(visible.width / logo.width, visible.height / logo.height));

    seconds(1.0f);  // the maker's logo is in, the platform's still waits
    EXPECT_EQ(maker->getOpacity(), 255);
    EXPECT_EQ(platform->getOpacity(), 0);
    seconds(2.6f);  // 3.6 s: the maker's logo is gone, the platform's is in
    EXPECT_EQ(maker->getOpacity(), 0);
    EXPECT_EQ(platform->getOpacity(), 255);

    // The route is taken as the platform logo's sequence ends: 6 s of frames, on the splash's 360th frame,
    // and the loading scene takes over on the next.
    frames(359 - 217);
    // Frames so far: 1 + 60 (1.0 s) + 156 (2.6 s) = 217, and 142 more make 359. Nothing has been
    // routed one frame before the end.
    EXPECT_FALSE(logged("Go to ref / loading scene (ios/android only)"));
    EXPECT_NE(mainLayer<SplashMenu>(), nullptr);
    frames(1);
    EXPECT_TRUE(logged("Go to ref / loading scene (ios/android only)"));
    // The route has been taken in this frame, but a scene change waits for the next one, so the
    // splash is still on stage.
    EXPECT_NE(mainLayer<SplashMenu>(), nullptr);
    frames(1);
    EXPECT_NE(mainLayer<Loading>(), nullptr) << "first launch: no referral id, straight to loading";
    // Read with a default of true, so false must have been written when the splash routed without
    // an ID.
    EXPECT_FALSE(engine::UserDefaults::getInstance()->getBoolForKey(Keys::kReferralShow, true));
    EXPECT_FALSE(GameData::showReferral);
}

TEST_F(SplashLoadingTest, RoutingFollowsTheReferralState)
{
    struct Case {
        const char* label;
        bool showReferral;
        const char* referralId;
        int friends;
        bool rewarded[3];
        int scene;
        const char* line;
    };
    // While the referral input is still to be shown, the stored ID alone decides between 7 and 9.
    // After that the friends count against the tiers at 1, 3 and 5: three friends with tier 1
    // rewarded still have tier 2 due and go to 8. A rewarded tier 3 leads to 9 even with the lower
    // two unrewarded. A null line means that no log line is checked.
    const Case cases[] = {
        {"a stored id opens the referral input", true, "friend42", 0, {false, false, false}, 7, nullptr},
        {"no id: loading, input never again", true, "", 0, {false, false, false}, 9, nullptr},
        {"no friends", false, "", 0, {false, false, false}, 9, "Go to main menu"},
        {"one friend, unrewarded", false, "", 1, {false, false, false}, 8, "Go to get menu"},
        {"one friend, rewarded", false, "", 1, {true, false, false}, 9, "Go to main menu"},
        {"three friends, only tier 1 rewarded", false, "", 3, {true, false, false}, 8, "Go to get menu"},
        {"three friends, tier 2 rewarded", false, "", 3, {true, true, false}, 9, "Go to main menu"},
        {"five friends, tier 2 rewarded", false, "", 5, {true, true, false}, 8, "Go to get menu"},
        {"five friends, all rewarded", false, "", 5, {true, true, true}, 9, "Go to main menu"},
        {"tier 3 rewarded wins over everything", false, "", 9, {false, false, true}, 9, "Go to main menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameData::showReferral = c.showReferral;
        GameData::setReferralId(c.referralId);
        GameData::referral = c.friends;
        std::memcpy(GameData::referral_cocoa, c.rewarded, sizeof(c.rewarded));
        clearLog();
        auto* center = engine::NotificationCenter::getInstance();
        // Counted before the splash is built, so the comparison at the end of the case shows
        // whether the splash took its own observers away.
        const size_t observers = center->observerCount();
        auto* director = engine::Director::getInstance();
        engine::Scene* splashScene = SplashMenu::scene();
        // In the first case nothing is running yet. In later ones the empty scene from the case
        // before is on stage and must be replaced.
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(splashScene);
        } else {
            director->replaceScene(splashScene);
        }
        frames(1);
        SplashMenu* splash = mainLayer<SplashMenu>();
        ASSERT_NE(splash, nullptr);
        // Created once the splash is on stage, so the list holds nothing but what change() asks
        // for.
        RecordingScenes scenes;
        // Called directly, which spares each case the six seconds of logos.
        splash->change();
        EXPECT_EQ(scenes.asked(), std::vector<int>{c.scene});
        if (c.line != nullptr) {
            EXPECT_TRUE(logged(c.line));
        }
        // The empty scene takes over in this frame and the splash leaves, which the two checks
        // below depend on.
        frames(1);
        EXPECT_EQ(mainLayer<SplashMenu>(), nullptr);
        EXPECT_EQ(center->observerCount(), observers) << "the splash stops observing as it leaves";
    }
}

TEST_F(SplashLoadingTest, AnInvitationDuringTheSplashMarksTheOnlineModeUntilTheSplashLeaves)
{
    launchApp();
    frames(1);
    auto* center = engine::NotificationCenter::getInstance();
    const SplashMenu* splash = mainLayer<SplashMenu>();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(center->hasObserver(splash, "multiplayer_GameStart"));
    center->postNotification("multiplayer_GameStart");
    EXPECT_EQ(GameData::bMultiplayerMode, 1);
    // Past the 6 s of the logos, with a few frames to spare for the change of scene.
    seconds(6.2f);
    ASSERT_NE(mainLayer<Loading>(), nullptr);
    // Only compared, never followed: the splash is gone (the loading layer was made while it lived, so it
    // cannot have its address). A post now must reach the loading scene alone.
    EXPECT_FALSE(center->hasObserver(splash, "multiplayer_GameStart"));
    center->postNotification("multiplayer_GameStart");
    // The loading scene notes the start and acts on it later, at one of its spinner checks.
    EXPECT_EQ(mainLayer<Loading>()->getPendingOnlineStart(), Loading::kOnlineGameStart);
}

TEST_F(SplashLoadingTest, LoadingReloadsTheEightTexturesAndOpensTheEventSceneOnTheFirstFullSecond)
{
    launchApp();
    frames(361);  // the splash routes on its 360th frame; this is the loading scene's first
    Loading* loading = mainLayer<Loading>();
    ASSERT_NE(loading, nullptr);
    auto* textures = engine::TextureCache::getInstance();
    // Waits for the decoding threads. The frame after it is still needed, since finished pictures
    // are taken in and counted during a frame.
    textures->waitForAsyncDecodes();
    frames(1);
    EXPECT_EQ(loading->getLoadedCount(), Loading::kTextures);
    EXPECT_EQ(countLogged("Done ++"), 8);
    for (const char* file : Loading::kTextureFiles) {
        EXPECT_NE(textures->getTextureForKey(file), nullptr) << file;
    }
    EXPECT_EQ(textures->pendingAsyncLoads(), 0u);

    // Every load is in, but the spinner checks only at the end of each half turn of 1 s.
    engine::Node* spinner = find({8, Loading::kSpinnerTag});
    ASSERT_NE(spinner, nullptr);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(spinner->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
    // Two frames of the loading scene have already run: its first one, and the one that took in
    // the decoded pictures.
    int frame = 2;
    // The limit of 200 ends the loop if the line never comes; the check on the frame number then
    // fails instead of the test hanging.
    while (!logged("image done 8 (MP:0)") && frame < 200) {
        EXPECT_NE(mainLayer<Loading>(), nullptr);
        frames(1);
        ++frame;
    }
    // A second of 1/60 s frames: sixty of them sum to a hair under 1.0 in single precision, so the 61st.
    EXPECT_EQ(frame, 61);
    // One check comes at the end of each half turn, so the spinner stands at 180 degrees at the
    // first.
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 0.01f);
    // Registered on the check itself: from the next frame on, the event scene's refused request may already
    // have closed it and removed them again.
    EXPECT_TRUE(Loading::eventHandlersRegistered());
    frames(1);
    EXPECT_NE(mainLayer<Tessaly::TessalyEvent>(), nullptr);
    EXPECT_TRUE(logged("Loading onExit"));
}

// The main menu is built behind the event scene; the pictures it needs beyond the eight are loaded with them,
// so it finds every one in the cache instead of decoding and uploading them in that frame.
TEST_F(SplashLoadingTest, TheMainMenuBuiltBehindTheEventSceneFindsItsPicturesAlreadyLoaded)
{
    launchApp();
    frames(361);
    ASSERT_NE(mainLayer<Loading>(), nullptr);
    auto* textures = engine::TextureCache::getInstance();
    textures->waitForAsyncDecodes();
    frames(1);
    // The texture pointers are kept so that the test can tell a reused texture from one loaded
    // again under the same name.
    std::vector<engine::Texture2D*> loaded;
    for (const char* file : MainMenu::kOtherPictures) {
        loaded.push_back(textures->getTextureForKey(file));
        EXPECT_NE(loaded.back(), nullptr) << file;
    }
    EXPECT_EQ(textures->pendingAsyncLoads(), 0u);
    // The extra pictures stay out of the count; otherwise it would pass the number of textures
    // that the spinner's check waits for.
    EXPECT_EQ(mainLayer<Loading>()->getLoadedCount(), Loading::kTextures) << "only the eight are counted";

    framesUntil([&] { return mainLayer<MainMenu>() != nullptr; });
    ASSERT_NE(mainLayer<MainMenu>(), nullptr);
    // The same pointers in the same order: building the menu has replaced none of them.
    for (int i = 0; i < MainMenu::kOtherPictureCount; ++i) {
        EXPECT_EQ(textures->getTextureForKey(MainMenu::kOtherPictures[i]), loaded[i]) << MainMenu::kOtherPictures[i];
    }
    EXPECT_EQ(countLogged("Done ++"), 8);
}

TEST_F(SplashLoadingTest, AnOnlineGameAcceptedDuringLoadingStartsTheBattleWithoutTheEventScene)
{
    launchToLoading();
    ASSERT_NE(mainLayer<Loading>(), nullptr);
    // Set to the opposite of what an online battle needs, like the two flags below, so the checks
    // at the end can see that the start changed each one.
    GameData::statementLock[2] = kStatementDeselected;
    GameData::statementLock[8] = kStatementFreeSelected;
    GameData::bParctice = true;
    GameData::showAds = true;
    engine::NotificationCenter::getInstance()->postNotification("multiplayer_GameStart");
    EXPECT_EQ(mainLayer<Loading>()->getPendingOnlineStart(), Loading::kOnlineGameStart);
    engine::TextureCache::getInstance()->waitForAsyncDecodes();
    // The number after MP is the pending online start: 0 for none, 1 for the host callback and 2
    // for a game start.
    framesUntil([&] { return logged("image done 8 (MP:2)"); });
    frames(1);
    EXPECT_NE(mainLayer<MainGame>(), nullptr);
    // The handlers answer the event scene, which this path skips, so they must not be left
    // registered.
    EXPECT_FALSE(Loading::eventHandlersRegistered());
    EXPECT_FALSE(GameData::bParctice);
    EXPECT_FALSE(GameData::showAds);
    EXPECT_EQ(GameData::bMultiplayerMode, 1);
    EXPECT_EQ(GameData::statementLock[2], kStatementSelected);
    EXPECT_EQ(GameData::statementLock[8], kStatementFreeDeselected);
}

TEST_F(SplashLoadingTest, AHostCallbackStartsTheBattleOnlyWhileTheOnlineModeHolds)
{
    launchToLoading();
    Loading* loading = mainLayer<Loading>();
    ASSERT_NE(loading, nullptr);
    // The callback raises the online mode as well as noting the start. The start is then kept, but
    // the battle also needs the mode to be set when a check comes.
    engine::NotificationCenter::getInstance()->postNotification("multiplayer_callback");
    EXPECT_EQ(loading->getPendingOnlineStart(), Loading::kOnlineCallback);
    EXPECT_EQ(GameData::bMultiplayerMode, 1);
    GameData::bMultiplayerMode = 0;  // the invitation went away before the textures were in
    engine::TextureCache::getInstance()->waitForAsyncDecodes();
    // Two checks pass with all the pictures in and the mode at 0, so the scene is really waiting
    // and not just slow.
    framesUntil([&] { return countLogged("image done 8 (MP:1)") == 2; });
    EXPECT_EQ(mainLayer<Loading>(), loading) << "waits: neither the battle nor the event scene";
    GameData::bMultiplayerMode = 1;
    // The pending start has survived the two checks that could not use it, so the third begins the
    // battle.
    framesUntil([&] { return countLogged("image done 8 (MP:1)") == 3; });
    frames(1);
    EXPECT_NE(mainLayer<MainGame>(), nullptr);
}

TEST_F(SplashLoadingTest, ATextureThatNeverLoadsKeepsTheSceneWaiting)
{
    // A resource folder holding seven of the eight pictures.
    auto* files = engine::FileUtils::getInstance();
    const std::string folder = writablePath() + "res/";
    std::filesystem::create_directories(folder);
    // The copies are made before the search path changes, because the source files are found
    // through the old one.
    for (const char* file : Loading::kTextureFiles) {
        if (std::string(file) == "char_body.png") continue;
        std::filesystem::copy_file(files->fullPathForFilename(file), folder + file);
    }
    files->setSearchPaths({folder});
    // Paths already looked up are remembered; without this the left-out picture could still be
    // found in its old folder.
    files->purgeCachedEntries();

    // The loading scene is run directly, with no splash before it.
    engine::Director::getInstance()->runWithScene(Loading::scene());
    frames(1);
    engine::TextureCache::getInstance()->waitForAsyncDecodes();
    // Long enough for three checks, one for each second, all of which find seven pictures.
    seconds(3.1f);
    Loading* loading = mainLayer<Loading>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLoadedCount(), 7);
    EXPECT_EQ(countLogged("image done 7 (MP:0)"), 3);
    EXPECT_FALSE(Loading::eventHandlersRegistered());
}

// Drives the loading scene's answers to the event scene directly.
class EventHandlersTest : public SplashLoadingTest {
protected:
    // The object carries the notification's data; leave it out for those that have none.
    void post(const char* name, engine::Ref* object = nullptr)
    {
        engine::NotificationCenter::getInstance()->postNotification(name, object);
    }
    // The default of -1 tells a setting that was never stored from a stored 0.
    int storedFreeRide() { return engine::UserDefaults::getInstance()->getIntegerForKey(Keys::kFreeRide, -1); }
};

TEST_F(EventHandlersTest, FreeRideSettingIsStoredOnlyForAWeekday)
{
    Loading::registerEventHandlers();
    struct Case {
        const char* name;
        const char* value;
        int stored;
    };
    // The cases share one stored value, so their order matters: 5 is stored first, and the refused
    // 7, -1 and "other" must leave it there. 0 and 6 are the ends of the accepted range. Text that
    // is not a number counts as 0 and is stored.
    const Case cases[] = {{"freeride", "5", 5}, {"freeride", "7", 5}, {"freeride", "-1", 5}, {"other", "3", 5},
                          {"freeride", "0", 0}, {"freeride", "6", 6}, {"freeride", "x", 0}};
    for (const Case& c : cases) {
        post("TessalyEvent_set", Tessaly::TessalyEvent::Settings::create(c.name, c.value, 60));
        EXPECT_EQ(storedFreeRide(), c.stored) << c.name << "=" << c.value;
    }
}

TEST_F(EventHandlersTest, CloseGoesToTheMainMenuOrTheOnlineBattleAndEndsTheHandlers)
{
    launchApp();
    frames(1);
    {
        // The inner block puts the real scene manager back before the test ends.
        RecordingScenes scenes;
        Loading::registerEventHandlers();
        Loading::registerEventHandlers();  // once only: a second registration adds nothing
        GameData::bMultiplayerMode = 0;
        post("TessalyEvent_close");
        post("TessalyEvent_close");
        // A single 3 for two posts: the first close removes the handlers, so the second reaches
        // nobody. It also shows that registering twice did not double the answer.
        EXPECT_EQ(scenes.asked(), std::vector<int>{3});
        EXPECT_FALSE(Loading::eventHandlersRegistered());

        Loading::registerEventHandlers();
        GameData::bMultiplayerMode = 1;  // still set after an earlier online battle
        GameData::statementLock[3] = kStatementDeselected;
        post("TessalyEvent_close");
        // The list is never cleared, so each check repeats the earlier IDs and adds the new one.
        // With the online mode set, the close asks for 2 instead of 3.
        EXPECT_EQ(scenes.asked(), (std::vector<int>{3, 2}));
        EXPECT_EQ(GameData::statementLock[3], kStatementSelected);

        Loading::registerEventHandlers();
        post("TessalyEvent_click");
        // The plain click before this asks for no scene; the shop click asks for 4.
        post("TessalyEvent_shopclick", engine::ValueObject::create(engine::Value("sale")));
        EXPECT_EQ(scenes.asked(), (std::vector<int>{3, 2, 4}));
        EXPECT_TRUE(Loading::eventHandlersRegistered()) << "only the close ends them";
        // Ends the handlers, so they do not stay registered for the next test.
        post("TessalyEvent_close");
        // Lets the requested change happen while the recording manager is still in place.
        frames(1);
    }
}

TEST_F(EventHandlersTest, WithoutAMainMenuTheCloseIsLoggedAndTheRunningSceneStays)
{
    launchApp();
    frames(1);
    engine::Scene* running = runningScene();
    // Has no scene registered at all, so the request for the main menu must fail.
    SceneManager empty;
    SceneManager* saved = GameApp::sceneManager;
    GameApp::sceneManager = &empty;
    Loading::registerEventHandlers();
    GameData::bMultiplayerMode = 0;
    post("TessalyEvent_close");
    // Two frames, so that a change requested by mistake would have happened before the running
    // scene is compared.
    frames(2);
    // The global is put back before the checks, as the local manager dies with this test.
    GameApp::sceneManager = saved;
    EXPECT_EQ(runningScene(), running);
    EXPECT_TRUE(logged("Failed to change scene '3': no scene is registered under it."));
}

} // namespace
} // namespace zxtest
