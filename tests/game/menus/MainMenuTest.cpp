/*
 * Checks the main menu as a player meets it: the layout, the opening animation, the buttons, the
 * languages, the login messages and what is undone on leaving. A test enters scene 3, taps nodes
 * found by their tags, steps frames and then reads the nodes, GameData, the audio records or the
 * log. The flag GameData::showAds links several tests: while it is set, a visit runs the version
 * check once the logos have landed, which clears the flag and starts the login observation. Tests
 * that need either therefore let a second pass after entering, and a further visit stays unarmed
 * until a battle button sets the flag again.
 */
#include "MenuFixture.h"

#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/transition/TransitionScene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/EndingScene.h"
#include "menus/MainMenu.h"

using namespace engine;

namespace zxtest {
namespace {

class MainMenuTest : public MenuFixture {
protected:
    // Each call builds a new menu, so pointers taken from an earlier one must be fetched again.
    // The check is an EXPECT because ASSERT macros need a void function; on failure the caller
    // gets null.
    MainMenu* enter()
    {
        open(3);
        MainMenu* menu = mainLayer<MainMenu>();
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // The path runs from the layer tagged 8 through the menu to the button. A node that is not a
    // MenuItem comes back as null.
    MenuItem* item(int tag) const { return dynamic_cast<MenuItem*>(find({8, MainMenu::kMainMenuTag, tag})); }
    // The alerts on the menu, front-most last, with the text each shows.
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        Node* layer = Common::getMainLayer();
        // With no main layer the loop runs over an empty list, so the result is empty instead of a
        // crash.
        for (Node* child : layer ? layer->getChildren() : std::vector<Node*>()) {
            if (auto* alert = dynamic_cast<AlertLayer*>(child)) {
                EXPECT_EQ(alert->getLocalZOrder(), MainMenu::kAlertZ);
                auto* label = dynamic_cast<Label*>(alert->getContent());
                // An alert without a label still adds an entry, so the number of texts equals the
                // number of alerts.
                texts.push_back(label ? label->getString() : "<no label>");
            }
        }
        return texts;
    }
    // Plays the host's part by posting the login notification. A null message posts it without an
    // object, which the menu must tell apart from a text.
    static void postLogin(const char* message)
    {
        NotificationCenter::getInstance()->postNotification(
            "vorlane_login", message ? ValueObject::create(Value(std::string(message))) : nullptr);
    }
};

// The four folded languages share the language button's spot at +430, 120 and slide out from
// there. They must be disabled as well as hidden, since a tap on the language button lands on them
// too.
TEST_F(MainMenuTest, ButtonsStandWhereTheMenuPutsThemWithTheFoldedLanguagesHidden)
{
    enter();
    struct Expected {
        int tag;
        float dx;  // from the visible centre line
        float y;
        bool shown;
    };
    const Expected table[] = {
        {MainMenu::kPracticeTag, -380, 673, true},  {MainMenu::kLocalPlayTag, -20, 578, true},
        {MainMenu::kOnlinePlayTag, 250, 378, true}, {MainMenu::kStoreTag, -340, 378, true},
        {MainMenu::kMoreGamesTag, -40, 250, true},  {MainMenu::kPediaTag, -290, 120, true},
        {MainMenu::kLanguageTag, 430, 120, true},   {MainMenu::kEnglishTag, 430, 120, false},
        {MainMenu::kIndonesianTag, 430, 120, false}, {MainMenu::kThaiTag, 430, 120, false},
        {MainMenu::kMalayTag, 430, 120, false},
    };
    for (const Expected& e : table) {
        SCOPED_TRACE(e.tag);
        MenuItem* button = item(e.tag);
        ASSERT_NE(button, nullptr);
        // Offsets count from the centre of the visible width, so the table holds for any screen
        // width: at a width of 1080 the practice button stands at 540 - 380 = 160.
        EXPECT_FLOAT_EQ(button->getPosition().x, w() / 2 + e.dx);
        EXPECT_FLOAT_EQ(button->getPosition().y, e.y);
        EXPECT_EQ(button->isVisible(), e.shown);
        EXPECT_EQ(button->isEnabled(), e.shown);
    }
    EXPECT_EQ(pictureOf(item(MainMenu::kLanguageTag)), "lang_0.png");

    MainMenu* menu = mainLayer<MainMenu>();
    EXPECT_TRUE(menu->getSoundOnItem()->isVisible());
    EXPECT_FALSE(menu->getSoundOffItem()->isVisible());
    MenuItemSprite* login = menu->getLoginItem();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getTag(), MainMenu::kLoginItemTag);
    EXPECT_FLOAT_EQ(login->getScaleX(), 1.5f);
    EXPECT_EQ(pictureOf(login), "Vorlanelogin.png");
    EXPECT_FLOAT_EQ(menu->getLoginMenu()->getPosition().x, w() / 2 + 230);
    EXPECT_FLOAT_EQ(menu->getLoginMenu()->getPosition().y, 673);

    bool versionShown = false;
    for (Node* child : menu->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            versionShown = label->getString() == "v1.6.232" && label->getPosition() == Vec2(w() - 20, h() - 8);
        }
    }
    EXPECT_TRUE(versionShown);
}

// Steps the opening frame by frame, at 60 frames a second, and checks both sides of each change:
// still off one frame before, on at the frame itself.
TEST_F(MainMenuTest, OpeningLightsComeOnInTurnAndTheLogosLandAfterEightTenths)
{
    enter();
    EXPECT_EQ(music(), std::vector<std::string>{"normal_bgm.mp3"});
    // Light i of both rows comes on 0.1 + 0.06 i seconds after the menu entered.
    const int onFrame[6] = {6, 10, 14, 17, 21, 24};
    int frame = 0;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Here frame counts the frames run since enter() returned. For light 1 this runs 10 - 1 -
        // 6 = 3 frames and stops at frame 9, with the light still off.
        frames(onFrame[i] - 1 - frame);
        frame = onFrame[i] - 1;
        EXPECT_FALSE(find({8, MainMenu::kLightRow1Tag + i})->isVisible());
        EXPECT_FALSE(find({8, MainMenu::kLightRow2Tag + i})->isVisible());
        frames(1);
        ++frame;
        EXPECT_TRUE(find({8, MainMenu::kLightRow1Tag + i})->isVisible());
        EXPECT_TRUE(find({8, MainMenu::kLightRow2Tag + i})->isVisible());
    }

    Node* logo1 = find({8, MainMenu::kLogo1Tag});
    Node* logo2 = find({8, MainMenu::kLogo2Tag});
    Node* logo3 = find({8, MainMenu::kLogo3Tag});
    EXPECT_EQ(logo3->getPosition(), Vec2(w() / 2, h() - 600));
    EXPECT_FLOAT_EQ(logo3->getScaleX(), 1.f);
    EXPECT_EQ(logo1->getPosition(), Vec2(w() / 2, h() + 880)) << "logo 1 waits half a second";
    // The loop ends at frame 24, so this runs 23 more and stops at frame 47, one short of 0.8 s
    // (48 frames). Logo 1 must still be moving and the version check must not have started.
    frames(47 - frame);
    EXPECT_NE(logo1->getPosition(), Vec2(w() / 2, h() - 70));
    EXPECT_TRUE(GameData::showAds) << "the version check waits for the logo";
    frames(1);
    EXPECT_EQ(logo1->getPosition(), Vec2(w() / 2, h() - 70));
    EXPECT_EQ(logo2->getPosition(), Vec2(w() / 2, h() - 400));
    EXPECT_FALSE(GameData::showAds);
}

// Taps every mode button and the store from a fresh menu and checks the scene, the click sound,
// the battle mode and the flag that arms the next visit. The button for other games stays on scene
// 3 and makes no click.
TEST_F(MainMenuTest, ModeAndStoreButtonsSetTheBattleModeAndSwitchScenes)
{
    struct Case {
        int tag;
        int scene;
        bool practice;
        bool click;
    };
    const Case cases[] = {
        {MainMenu::kPracticeTag, 5, true, true},     {MainMenu::kLocalPlayTag, 5, false, true},
        {MainMenu::kOnlinePlayTag, 12, false, true}, {MainMenu::kStoreTag, 4, false, true},
        {MainMenu::kMoreGamesTag, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        enter();
        seconds(1.f);  // the version check has run and cleared the flag
        // Both values start out opposite to what the local modes should set, so a button that sets
        // nothing fails the check.
        GameData::bMultiplayerMode = 1;
        GameData::bParctice = !c.practice;
        clearSounds();
        tapNode(item(c.tag));
        // The tap only asks for the scene; this frame puts it on stage.
        frames(1);
        EXPECT_EQ(shownScene(), c.scene);
        EXPECT_EQ(effects(), c.click ? std::vector<std::string>{"shoot.mp3"} : std::vector<std::string>{});
        if (c.scene == 5) {
            EXPECT_EQ(GameData::bMultiplayerMode, 0);
            EXPECT_EQ(GameData::bParctice, c.practice);
        }
        // Every way into a battle arms the next visit's checks; the store and other games do not.
        EXPECT_EQ(GameData::showAds, c.scene == 5 || c.scene == 12);
    }
}

TEST_F(MainMenuTest, SoundButtonsMuteAndRestoreTheMusic)
{
    MainMenu* menu = enter();
    AudioEngine* audio = AudioEngine::getInstance();
    // An uncommon volume shows that switching sound back on restores the earlier level and not
    // some default.
    audio->setBackgroundMusicVolume(0.7f);
    tapNode(menu->getSoundOnItem());
    EXPECT_FALSE(Sound::isSoundOn());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.f);
    EXPECT_FALSE(menu->getSoundOnItem()->isVisible());
    EXPECT_TRUE(menu->getSoundOffItem()->isVisible());
    EXPECT_TRUE(logged("soundOffCallback"));

    tapNode(menu->getSoundOffItem());
    EXPECT_TRUE(Sound::isSoundOn());
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.7f);
    EXPECT_TRUE(menu->getSoundOnItem()->isVisible());
    EXPECT_FALSE(menu->getSoundOffItem()->isVisible());

    // A menu built while sound is off shows the other button.
    Sound::setSound(false);
    // The menu picks its button from the sound state while it is built, so the state is set before
    // entering.
    menu = enter();
    EXPECT_FALSE(menu->getSoundOnItem()->isVisible());
    EXPECT_TRUE(menu->getSoundOffItem()->isVisible());
}

TEST_F(MainMenuTest, LanguageButtonFoldsTheFourLanguagesOutAndBackIn)
{
    MainMenu* menu = enter();
    MenuItem* button = item(MainMenu::kLanguageTag);
    tapNode(button);
    EXPECT_TRUE(menu->isLanguageMenuOpen());
    EXPECT_EQ(pictureOf(button), "button_lang.png");
    // The items need time to slide, so their places are read only after 0.3 s.
    seconds(0.3f);
    const float openY[4] = {850, 990, 1130, 1270};
    for (int i = 0; i < 4; ++i) {
        // Relies on the four language tags being consecutive from kEnglishTag. In that order the
        // items stand 140 apart, from 850 up to 1270.
        MenuItem* language = item(MainMenu::kEnglishTag + i);
        EXPECT_TRUE(language->isVisible());
        EXPECT_TRUE(language->isEnabled());
        EXPECT_EQ(language->getPosition(), Vec2(w() / 2 + 430, openY[i]));
    }

    tapNode(button);
    EXPECT_FALSE(menu->isLanguageMenuOpen());
    EXPECT_EQ(pictureOf(button), "lang_0.png");
    EXPECT_FALSE(item(MainMenu::kMalayTag)->isEnabled()) << "disabled at once, before the items move back";
    // The item stays visible while it slides back and is hidden only at the end, so visible and
    // enabled differ for that short time.
    EXPECT_TRUE(item(MainMenu::kMalayTag)->isVisible());
    seconds(0.3f);
    for (int i = 0; i < 4; ++i) {
        MenuItem* language = item(MainMenu::kEnglishTag + i);
        EXPECT_FALSE(language->isVisible());
        EXPECT_FALSE(language->isEnabled());
        EXPECT_EQ(language->getPosition(), Vec2(w() / 2 + 430, 120));
    }
}

// Follows one choice through everything it must change: the language in memory, the stored
// default, the text table and the first resource folder. The cases run in one process, so each
// menu opens in the language the case before it chose, and English at the end proves the way back.
TEST_F(MainMenuTest, ChoosingALanguageStoresItReloadsTheTextsAndPassesThroughLoading)
{
    struct Case {
        int tag;
        int langType;
        const char* file;
        const char* folder;
    };
    const Case cases[] = {
        {MainMenu::kThaiTag, 2, "static_data_th.plist", "/th"},
        {MainMenu::kMalayTag, 3, "static_data_ml.plist", "/ml"},
        {MainMenu::kIndonesianTag, 1, "static_data_bh.plist", "/bh"},
        {MainMenu::kIndonesianTag, 1, "static_data_bh.plist", "/bh"},  // the same one again still reloads
        {MainMenu::kEnglishTag, 0, "static_data_en.plist", "/en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        enter();
        const std::string englishMessage = "A new version is out! Update now?";
        tapNode(item(MainMenu::kLanguageTag));
        seconds(0.3f);
        tapNode(item(c.tag));
        frames(1);
        EXPECT_EQ(shownScene(), 9);
        EXPECT_EQ(GameData::langType, c.langType);
        // Read back from disk, with -1 as the fallback, so a value that was never written cannot
        // pass as English, which is 0. The key's odd spelling is the one the game stores under and
        // must stay as it is.
        EXPECT_EQ(storedInt("languange", -1), c.langType);
        EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), c.file);
        // Compares two truths: the text must differ from the English one for languages 1 to 3 and
        // be the same for language 0.
        EXPECT_EQ(StaticData::sharedStaticData()->stringFromKey("msg_forceupdate") != englishMessage,
                  c.langType != 0);
        const std::string first = FileUtils::getInstance()->getSearchResolutionsOrder().front();
        // Compares only the last three characters, for example "/th", because the start of the
        // path depends on where the resources lie.
        EXPECT_EQ(first.substr(first.size() - 3), c.folder);
    }
    // The next menu shows the chosen language on its button.
    GameData::langType = 2;
    enter();
    EXPECT_EQ(pictureOf(item(MainMenu::kLanguageTag)), "lang_2.png");
}

TEST_F(MainMenuTest, BackKeyOpensTheExitConfirmationWithAJumpZoom)
{
    enter();
    backKey();
    frames(1);
    // One frame after the key the running scene is still the transition itself. It lasts 0.2 s, so
    // after another 0.3 s the scene it leads to has taken its place.
    auto* transition = dynamic_cast<TransitionJumpZoom*>(runningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.2f);
    seconds(0.3f);
    ASSERT_NE(runningScene(), nullptr);
    bool confirmation = false;
    for (Node* child : runningScene()->getChildren()) {
        confirmation = confirmation || dynamic_cast<EndingScene*>(child) != nullptr;
    }
    EXPECT_TRUE(confirmation);
}

// The test sets up no connection, so the login button must stop at the alert and leave the player
// on the menu.
TEST_F(MainMenuTest, LoginWithoutInternetOnlyTellsThePlayer)
{
    MainMenu* menu = enter();
    tapNode(menu->getLoginItem());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"You are not connected \n to the Internet."});
    EXPECT_EQ(shownScene(), 3);
}

TEST_F(MainMenuTest, LoginMessagesShowATenthOfASecondAfterEachNotificationWhileObserved)
{
    // A message left over from before this visit must not turn up as an alert.
    Common::Vorlane_loginmessage = "stale message";
    enter();
    // Twelve frames are 0.2 s, twice the delay of a login message, so the old text would have
    // shown by now.
    frames(12);
    EXPECT_TRUE(alertTexts().empty()) << "entering clears the stored message first";
    EXPECT_TRUE(Common::Vorlane_loginmessage.empty());
    seconds(1.f);  // the version check starts the login observation

    postLogin("Welcome back");
    EXPECT_TRUE(logged("onVorlaneLogin message:Welcome back"));
    // Five frames are about 0.083 s, still inside the tenth of a second; two more make about 0.117
    // s, and the alert is up.
    frames(5);
    EXPECT_TRUE(alertTexts().empty());
    frames(2);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Welcome back"});

    postLogin(nullptr);  // no message: nothing more to show
    frames(8);
    // The first alert is still open, so a count of 1 means the empty notification added none.
    EXPECT_EQ(alertTexts().size(), 1u);

    // A visit whose checks were not armed does not observe the host at all.
    ASSERT_FALSE(GameData::showAds);
    enter();
    seconds(1.f);
    postLogin("Ignored");
    frames(8);
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_TRUE(Common::Vorlane_loginmessage.empty());
}

TEST_F(MainMenuTest, LeavingStopsEveryObservation)
{
    MainMenu* menu = enter();
    seconds(1.f);
    NotificationCenter* center = NotificationCenter::getInstance();
    ASSERT_TRUE(center->hasObserver(menu, "LeaderboardHelper_getappversion"));
    ASSERT_TRUE(center->hasObserver(menu, "vorlane_login"));
    // Keeps the menu alive across the scene change. Without it the menu could be freed and the
    // pointer handed to hasObserver would dangle.
    menu->retain();
    open(10);
    EXPECT_FALSE(center->hasObserver(menu, "LeaderboardHelper_getappversion"));
    EXPECT_FALSE(center->hasObserver(menu, "vorlane_login"));
    menu->release();
    // Posted after the menu is let go: an observation left behind would now call into a menu that
    // may no longer exist.
    postLogin("after leaving");
    frames(8);
    EXPECT_EQ(shownScene(), 10);
}

TEST_F(MainMenuTest, EncyclopediaButtonOpensTheEncyclopediaAndUnregisteredScenesKeepTheMenu)
{
    enter();
    tapNode(item(MainMenu::kPediaTag));
    frames(1);
    EXPECT_EQ(shownScene(), 10);

    installScenes({});  // no store or lobby
    enter();
    // A switch to an unregistered ID yields no scene, so the same menu stays on stage and can take
    // the second tap.
    for (int tag : {MainMenu::kStoreTag, MainMenu::kOnlinePlayTag}) {
        tapNode(item(tag));
        frames(1);
        EXPECT_EQ(shownScene(), 3);
    }
}

} // namespace
} // namespace zxtest
