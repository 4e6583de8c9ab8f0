/*
 * Lets the player choose missions page by page, set options and start the battle. Toggles change
 * GameData::statementLock directly, which is why a page can be thrown away and rebuilt from it,
 * and leaving the scene saves it. The missions and the bottom buttons live in missionMenu, rebuilt
 * on each page change, while optionsMenu stays and handicapPanel temporarily takes the place of
 * both. Starting needs two chosen missions; the first start in a process goes through a banner
 * scene, whose answer reaches BannerWatcher because this layer has been replaced by then.
 */
#include "menus/SettingsMenu.h"

#include "common/Handicap.h"
#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/system/MessageBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/HandicapPanel.h"
#include "menus/MenuLook.h"

#include "platform/InternalBannerScene.h"

#include <cstdio>
#include <string>

using namespace engine;

namespace {

constexpr int kBattleScene = 2;
constexpr int kMainMenuScene = 3;
constexpr int kStoreScene = 4;
// One above MenuLook::kPanelZ, so the buttons lie over the dark panel although init adds them
// around it in mixed order.
constexpr int kMenuZ = 52;
// The colour shapes switch and the handicap button side by side below the missions, between the arrows.
constexpr float kOptionOffset = 180.f;

// The names under which the watcher listens for the banner's answers; onStartGameClicked also
// posts the first one itself.
const char* const kBannerClose = "InternalBannerScene_close";
const char* const kBannerShop = "InternalBannerShop_click";

// Either flag opens the locked missions. setupMenu and buttonCallback must both ask this, or a
// mission could look open and still lead to the store.
bool freeToday()
{
    return GameData::bFreeRide || GameData::bDayPass;
}

// The format must take exactly one int: "statement%d_icon.png" with 3 gives statement3_icon.png.
// Returns null after logging when the frame is not loaded, so callers have to test it.
Sprite* frameSprite(const char* format, int n)
{
    char name[48];
    std::snprintf(name, sizeof name, format, n);
    Sprite* sprite = Sprite::createWithSpriteFrameName(name);
    if (!sprite) {
        log("SettingsMenu: no frame %s", name);
    }
    return sprite;
}

int chosenMissions()
{
    int chosen = 0;
    // Missions count from 1. The count covers all pages, not just the one on screen.
    for (int n = 1; n <= GameData::kStatements; ++n) {
        if (GameData::isPlayed(GameData::statementLock[n])) {
            ++chosen;
        }
    }
    return chosen;
}

// Fewer than two chosen missions: the player is told and stays.
bool enoughChosen()
{
    if (chosenMissions() >= 2) {
        return true;
    }
    MessageBox::show("You need to choose at least two missions", "Information!");
    return false;
}

// The banner replaces the mission selection before the battle, so its answers are taken by this
// process-lived watcher rather than by the layer that has gone. It stops watching after one answer.
class BannerWatcher : public Ref {
public:
    static BannerWatcher* instance()
    {
        // Created on first use and never released, so the pointer held by the notification center
        // stays valid across scene changes.
        static BannerWatcher* watcher = new BannerWatcher();
        return watcher;
    }
    // Registers for both answers; stop() has to remove the same two, since either answer ends the
    // watch.
    void watch()
    {
        NotificationCenter* center = NotificationCenter::getInstance();
        center->addObserver(this, &BannerWatcher::onClose, kBannerClose);
        center->addObserver(this, &BannerWatcher::onShop, kBannerShop);
    }
    void stop()
    {
        NotificationCenter* center = NotificationCenter::getInstance();
        center->removeObserver(this, kBannerClose);
        center->removeObserver(this, kBannerShop);
    }
    void onClose(Ref*)
    {
        // Stops before acting, so that a further banner notification cannot trigger another scene
        // change.
        stop();
        // The same check as the start button; the banner has been seen, so this start is counted.
        Sound::playSFX("1");
        if (enoughChosen()) {
            Common::countedFullscreenAd();
            Common::changeScene(kBattleScene);
        }
    }
    void onShop(Ref*)
    {
        stop();
        Common::changeScene(kStoreScene);
    }
};

} // namespace

Scene* SettingsMenu::scene()
{
    return Common::sceneWith<SettingsMenu>();
}

SettingsMenu* SettingsMenu::create()
{
    return createAutoreleased<SettingsMenu>();
}

bool SettingsMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    setBackKeyEnabled(true);

    MenuLook::addBackground(this);
    MenuLook::loadSheets(this, {"mainmenu", "icon"});
    // The beams get no tags here; onEnter reaches them through the lights array instead.
    MenuLook::addLights(this, Node::kInvalidTag, lights);
    const MenuLook::Title header = MenuLook::addTitle(this, "title_selectgame.png");
    whiteBar = header.bar;
    title = header.title;

    // Filled before it is attached. setupMenu also creates the sound buttons, so their visibility
    // can be set only after this call.
    missionMenu = Menu::create();
    currentPage = 0;
    setupMenu(missionMenu);

    panel = MenuLook::addPanel(this);

    // Both sound buttons lie at the same place, and exactly one may show.
    const bool soundOn = Sound::isSoundOn();
    if (soundOnItem) {
        soundOnItem->setVisible(soundOn);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(!soundOn);
    }

    missionMenu->setPosition(0.f, 0.f);
    missionMenu->setVisible(false);
    addChild(missionMenu, kMenuZ);
    // The switch comes first because it creates optionsMenu, into which the handicap button goes.
    addColourCuesSwitch();
    addHandicapButton();
    return true;
}

void SettingsMenu::addColourCuesSwitch()
{
    // Its own menu, apart from the pages, so that a page change leaves it alone; below the missions,
    // between the page arrows.
    MenuLook::loadSheets(this, {"extras"});
    Sprite* on = Sprite::createWithSpriteFrameName("button_cues_on.png");
    Sprite* off = Sprite::createWithSpriteFrameName("button_cues_off.png");
    // Returning before optionsMenu is made also leaves out the handicap button, which has no other
    // menu to sit in.
    if (!on || !off) {
        log("SettingsMenu: no colour shapes switch pictures");
        return;
    }
    const float w = Common::getVisibleSize().width;
    optionsMenu = Menu::create();
    optionsMenu->setPosition(0.f, 0.f);
    optionsMenu->setVisible(false);
    // Index 0 is off and 1 is on. The initial selection below and colourCuesCallback both depend
    // on this order.
    colourCuesItem = MenuItemToggle::create(this, &SettingsMenu::colourCuesCallback,
                                            {MenuItemSprite::create(off), MenuItemSprite::create(on)});
    const bool cues = UserDefaults::getInstance()->getBoolForKey(Keys::kColourCues, Keys::kColourCuesDefault);
    colourCuesItem->setSelectedIndex(cues ? 1 : 0);
    colourCuesItem->setPosition(w / 2 - kOptionOffset, 440);
    optionsMenu->addChild(colourCuesItem);
    if (Label* label = Common::createLabel(StaticData::sharedStaticData()->stringFromKey("colour_cues"), 40)) {
        label->setPosition(w / 2 - kOptionOffset, 335);
        optionsMenu->addChild(label);
    }
    addChild(optionsMenu, kMenuZ);
}

void SettingsMenu::addHandicapButton()
{
    if (!optionsMenu) {
        return;
    }
    Sprite* picture = Sprite::createWithSpriteFrameName("button_handicap_off.png");
    if (!picture) {
        log("SettingsMenu: no handicap button picture");
        return;
    }
    const float w = Common::getVisibleSize().width;
    handicapItem = MenuItemSprite::create(picture, nullptr, this, &SettingsMenu::handicapCallback);
    handicapItem->setPosition(w / 2 + kOptionOffset, 440);
    optionsMenu->addChild(handicapItem);
    handicapLabel = Common::createLabel(StaticData::sharedStaticData()->stringFromKey("handicap_button"), 40);
    if (handicapLabel) {
        handicapLabel->setPosition(w / 2 + kOptionOffset, 335);
        optionsMenu->addChild(handicapLabel);
    }
    // The button was built with the "off" picture; this replaces it if a handicap is stored.
    showHandicapState();
}

void SettingsMenu::showHandicapState()
{
    if (!handicapItem) {
        return;
    }
    // Loaded afresh on each call, so changes made on the handicap page show when it closes.
    const bool on = Handicap::load().any();
    if (Sprite* picture = Sprite::createWithSpriteFrameName(on ? "button_handicap_on.png" : "button_handicap_off.png")) {
        handicapItem->setNormalImage(picture);
    }
}

void SettingsMenu::handicapCallback(Ref*)
{
    // A panel already open is kept; a second one would overwrite the pointer and leave the first
    // on screen.
    if (handicapPanel) {
        return;
    }
    Sound::playSFX("1");
    handicapPanel = HandicapPanel::create([this] { closeHandicap(); });
    // Tested before anything is hidden, so a failed creation leaves the missions usable.
    if (!handicapPanel) {
        return;
    }
    // In place of the missions and their buttons, over the same dark panel.
    missionMenu->setVisible(false);
    // optionsMenu exists here, since the button that leads to this callback is one of its
    // children.
    optionsMenu->setVisible(false);
    addChild(handicapPanel, kMenuZ + 1);
}

void SettingsMenu::closeHandicap()
{
    if (!handicapPanel) {
        return;
    }
    handicapPanel->removeFromParent();
    // Cleared with the removal, because the panel may be gone by now. A null pointer also tells
    // onBackKeyPressed that the missions are showing.
    handicapPanel = nullptr;
    missionMenu->setVisible(true);
    optionsMenu->setVisible(true);
    showHandicapState();
}

void SettingsMenu::onEnter()
{
    Layer::onEnter();
    for (int i = 0; i < kLights; ++i) {
        MenuLook::lightEnter(lights[i], i);
    }
    MenuLook::titleEnter(title);
    MenuLook::titleEnter(whiteBar);
    MenuLook::panelEnter(panel);
    MenuLook::menuEnter(missionMenu);
    // The options menu may be absent when its pictures are missing; the helper ignores null.
    MenuLook::menuEnter(optionsMenu);
}

void SettingsMenu::onExit()
{
    // Every way out (back, store, battle) keeps the choice.
    GameData::saveStatementLocks();
    Layer::onExit();
}

void SettingsMenu::onBackKeyPressed()
{
    // Over the handicap page the back key goes back to the missions first.
    if (handicapPanel) {
        closeHandicap();
        return;
    }
    backCallback(nullptr);
}

// Runs again for each page, because these buttons go away with the old menu. The sound pointers
// are replaced here, and the caller must then hide one of the pair.
void SettingsMenu::setupAuxMenu(Menu* menu)
{
    const float w = Common::getVisibleSize().width;
    if (MenuItemImage* close = MenuLook::closeButton(this, &SettingsMenu::backCallback)) {
        menu->addChild(close);
    }
    if (MenuItemImage* start = MenuItemImage::create("game_start.png", "", this, &SettingsMenu::goCallback)) {
        start->setPosition(w / 2, 120);
        menu->addChild(start);
    }
    // Each picture shows the present state and its callback switches to the opposite one, hence
    // the crossed names.
    soundOnItem = MenuItemImage::create("button_sound_on.png", "button_sound_on_sm.png", this,
                                        &SettingsMenu::soundOffCallback);
    soundOffItem = MenuItemImage::create("button_sound_off.png", "button_sound_off_sm.png", this,
                                         &SettingsMenu::soundOnCallback);
    for (MenuItem* item : {soundOnItem, soundOffItem}) {
        if (item) {
            item->setPosition(w / 2 - 450, 120);
            menu->addChild(item);
        }
    }
}

void SettingsMenu::setupMenu(Menu* menu)
{
    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    setupAuxMenu(menu);

    // Pages count from 0 and missions from 1, so page 0 begins with mission 1.
    const int first = currentPage * kMissionsPerPage + 1;
    for (int n = first; n < first + kMissionsPerPage; ++n) {
        const int k = n - first;
        // Two columns, filled left to right and then downwards. On a 1536 x 2048 screen k = 0 lies
        // at (468, 1294) and k = 3 at (1068, 744); k / 2 is meant as whole-number division.
        const Vec2 position(w / 2 - 300 + (k % 2) * 600, h / 2 + 270 - (k / 2) * 550);
        // A reference, so the change of state below goes straight into GameData and is saved with
        // the other choices.
        int& state = GameData::statementLock[n];
        MenuItem* item = nullptr;
        // Two kinds of button: a toggle for a mission that is open or free today, and a grey
        // picture with a lock for one that has to be bought.
        if (state != kStatementLocked || freeToday()) {
            if (state == kStatementLocked) {
                // Free today but never bought: offered, not yet chosen.
                state = kStatementFreeDeselected;
            }
            Sprite* colour = frameSprite("statement%d_icon.png", n);
            Sprite* grey = frameSprite("statement%d_icon_g.png", n);
            if (colour && grey) {
                MenuItemToggle* toggle = MenuItemToggle::create(
                    this, &SettingsMenu::buttonCallback, {MenuItemSprite::create(colour), MenuItemSprite::create(grey)});
                // Anything but the two deselected states counts as chosen. Index 0 is the coloured
                // picture here, so chosen maps to 0, the reverse of the colour shapes switch.
                const bool chosen = !(state == kStatementDeselected || state == kStatementFreeDeselected);
                toggle->setSelectedIndex(chosen ? 0 : 1);
                item = toggle;
            }
        } else {
            Sprite* grey = frameSprite("statement%d_icon_g.png", n);
            if (grey) {
                Node* picture = Node::create();
                // The holder takes the picture's size, so that the button built from it is as
                // large as the grey icon and the centre computed below fits.
                picture->setContentSize(grey->getContentSize());
                const Vec2 centre(grey->getContentSize().width / 2, grey->getContentSize().height / 2);
                grey->setPosition(centre);
                picture->addChild(grey);
                if (Sprite* lock = Sprite::createWithSpriteFrameName("lock.png")) {
                    lock->setPosition(centre.x, centre.y + 90);
                    picture->addChild(lock);
                }
                item = MenuItemSprite::create(picture, nullptr, this, &SettingsMenu::buttonCallback);
            }
        }
        // A mission without its frames is left out, while the rest keep their places because the
        // position depends on k alone.
        if (item) {
            // The tag carries the mission number to buttonCallback, which subtracts the base
            // again.
            item->setTag(kMissionTagBase + n);
            item->setPosition(position);
            menu->addChild(item);
        }
    }

    prevArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png", "button_pointer_grey.png", this,
                                      &SettingsMenu::prevPageCallback);
    nextArrow = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png", "button_pointer_grey.png", this,
                                      &SettingsMenu::nextPageCallback);
    if (prevArrow) {
        prevArrow->setPosition(w / 2 - 500, 380);
        // Both arrows use the same picture, so the one for the previous page is turned round.
        prevArrow->setRotation(180.f);
        // Disabled at the ends of the range, where the grey picture given above stands for the
        // arrow.
        prevArrow->setEnabled(currentPage != 0);
        menu->addChild(prevArrow);
    }
    if (nextArrow) {
        nextArrow->setPosition(w / 2 + 500, 380);
        nextArrow->setEnabled(currentPage != kPages - 1);
        menu->addChild(nextArrow);
    }
}

// Unlike the menu made in init, this one is visible at once, as a page change has no opening to
// wait for.
Menu* SettingsMenu::createMenu()
{
    Menu* menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, kMenuZ);
    return menu;
}

// Replaces the whole menu. Between the removal and setupMenu the arrow and sound pointers still
// refer to the old buttons, so nothing may use them in that stretch.
void SettingsMenu::changePage(int delta)
{
    Sound::playSFX("1");
    if (missionMenu) {
        missionMenu->removeFromParent();
    }
    missionMenu = createMenu();
    currentPage += delta;
    // Kept within the pages even if an arrow fires at an end: page 0 with -1 gives -1 and goes
    // back to 0.
    if (currentPage < 0) {
        currentPage = 0;
    } else if (currentPage > kPages - 1) {
        currentPage = kPages - 1;
    }
    setupMenu(missionMenu);
    // The rebuilt sound buttons both start visible, so the choice made in init has to be repeated.
    const bool soundOn = Sound::isSoundOn();
    if (soundOnItem) {
        soundOnItem->setVisible(soundOn);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(!soundOn);
    }
}

void SettingsMenu::prevPageCallback(Ref*)
{
    changePage(-1);
}

void SettingsMenu::nextPageCallback(Ref*)
{
    changePage(1);
}

void SettingsMenu::buttonCallback(Ref* sender)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) {
        return;
    }
    const int n = item->getTag() - kMissionTagBase;
    // A tag outside 1 to kStatements would index past the mission table.
    if (n < 1 || n > GameData::kStatements) {
        return;
    }
    Sound::playSFX("6");
    if (GameData::statementLock[n] == kStatementLocked && !freeToday()) {
        // Locked on an ordinary day: the store sells it.
        Tessaly::logEvent("OpenStore", 1);
        GameData::showMenu = 1;
        Common::changeScene(kStoreScene);
        return;
    }
    // The toggle has changed its picture by itself; this brings the stored state into line with
    // it.
    GameData::toggleStatement(n, freeToday());
}

void SettingsMenu::soundOffCallback(Ref*)
{
    if (soundOnItem) {
        soundOnItem->setVisible(false);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(true);
    }
    Sound::setSound(false);
}

void SettingsMenu::soundOnCallback(Ref*)
{
    if (soundOnItem) {
        soundOnItem->setVisible(true);
    }
    if (soundOffItem) {
        soundOffItem->setVisible(false);
    }
    Sound::setSound(true);
}

// Checks the count before any banner appears. BannerWatcher::onClose checks again, because that
// path does not come back through here.
void SettingsMenu::goCallback(Ref* item)
{
    Sound::playSFX("1");
    if (enoughChosen()) {
        onStartGameClicked(item);
    }
}

void SettingsMenu::onStartGameClicked(Ref* item)
{
    // A process-wide state: the first start finds 0 and goes to the banner, later ones go straight
    // to the battle. The start is counted here or in the watcher, not in both.
    if (Common::adStatus != 0) {
        Common::countedFullscreenAd();
        onStartGame(item);
        return;
    }
    // The first start of the process offers the internal banner; its close starts the battle.
    Common::adStatus = 1;
    // Watching begins before the banner exists, so that neither its answer nor the notification
    // posted below is missed.
    BannerWatcher::instance()->watch();
    if (Scene* banner = Tessaly::InternalBannerScene::scene()) {
        Director::getInstance()->replaceScene(banner);
        return;
    }
    // No banner scene could be made: as if it had closed at once.
    NotificationCenter::getInstance()->postNotification(kBannerClose);
}

void SettingsMenu::onStartGame(Ref*)
{
    Common::changeScene(kBattleScene);
}

void SettingsMenu::backCallback(Ref*)
{
    Common::showVungleVideoAd();
    Common::changeScene(kMainMenuScene);
    Sound::playSFX("1");
}

void SettingsMenu::colourCuesCallback(Ref*)
{
    Sound::playSFX("6");
    // The toggle has already moved to its other state: the second one shows the shapes.
    const bool cues = colourCuesItem && colourCuesItem->getSelectedIndex() == 1;
    UserDefaults* defaults = UserDefaults::getInstance();
    defaults->setBoolForKey(Keys::kColourCues, cues);
    // Written out at once, whereas the mission choice waits for onExit.
    defaults->flush();
}
