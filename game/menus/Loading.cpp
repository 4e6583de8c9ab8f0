/*
 * Loads shared pictures in the background, then moves on to the event scene or an online battle.
 * onEnter() starts listening for multiplayer notices and queues the pictures; done() counts the
 * arrivals, and the spinner calls checkNow() about once a second to decide whether to leave. A
 * multiplayer notice only marks pending_, so it too waits for the pictures. The static event
 * handlers hang on an object that outlives this layer and choose the next scene when the event
 * scene reports back.
 */
#include "menus/Loading.h"

#include <cstdlib>
#include <string>

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "menus/MainMenu.h"
#include "platform/TessalyEvent.h"

// checkNow() waits for kTextures arrivals, so that constant must equal the number of names here;
// an entry left null could not be loaded.
const char* const Loading::kTextureFiles[Loading::kTextures] = {
    "mainmenu.png", "ingame3.png", "select_char.png", "select_char2.png",
    "icon.png",     "char_head.png", "char_body.png", "alien_body.png",
};

namespace {

const char* const kEventNames[] = {"TessalyEvent_close", "TessalyEvent_set", "TessalyEvent_click",
                                   "TessalyEvent_shopclick"};

// The observer identity of the event handlers: it lives for the process, as the handlers may outlive every
// loading scene.
engine::Ref* eventTarget()
{
    static engine::Ref* target = new engine::Ref();
    return target;
}

void removeEventHandlers()
{
    auto* center = engine::NotificationCenter::getInstance();
    for (const char* name : kEventNames) {
        center->removeObserver(eventTarget(), name);
    }
}

} // namespace

engine::Scene* Loading::scene()
{
    return Common::sceneWith<Loading>();
}

Loading* Loading::create()
{
    return engine::createAutoreleased<Loading>();
}

bool Loading::init()
{
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 225));
}

void Loading::onEnter()
{
    engine::LayerColor::onEnter();
    // Listening starts before loadImage(), so a notice posted while that call connects the
    // services is already heard.
    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(this, &Loading::MultiplayerCallback, "multiplayer_callback");
    center->addObserver(this, &Loading::MultiplayerStartgame, "multiplayer_GameStart");
    loadImage();
}

void Loading::onExit()
{
    engine::log("Loading onExit");
    // Both observers go here, so that no later notice is sent to a layer that has left the screen.
    auto* center = engine::NotificationCenter::getInstance();
    center->removeObserver(this, "multiplayer_callback");
    center->removeObserver(this, "multiplayer_GameStart");
    engine::LayerColor::onExit();
}

void Loading::loadImage()
{
    // The caches are emptied before anything is queued; doing it later could throw away pictures
    // that have just arrived.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();

    for (const char* file : kTextureFiles) {
        engine::TextureCache::getInstance()->addImageAsync(file, this, &Loading::done);
    }
    // The main menu, built behind the event scene, would load the rest of its pictures in one frame: bring
    // them in too, queued behind the eight so they never hold those up, and counted by no one.
    for (const char* file : MainMenu::kOtherPictures) {
        engine::TextureCache::getInstance()->addImageAsync(file, this, std::function<void(engine::Texture2D*)>());
    }

    engine::Sprite* spinner = engine::Sprite::create("loading.png");
    engine::Node* node = spinner;
    if (node == nullptr) {
        // The checks ride on the spinner's turns, so they run even without its picture.
        node = engine::Node::create();
    }
    node->setPosition(Common::getVisibleCenter());
    // Each round is a half turn of one second followed by a check, so the scene may stay up to
    // about a second after the last picture arrives.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::RotateBy::create(1.0f, 180.0f), engine::CallFuncN::create(this, &Loading::checkNow)})));
    addChild(node, 0, kSpinnerTag);

    Tessaly::connectGoogle();
}

void Loading::done(engine::Texture2D* texture)
{
    // A picture that failed to load never counts: the scene keeps waiting for it.
    if (texture == nullptr) {
        return;
    }
    // Only counts; the scene change is left to checkNow(), so it does not happen inside a texture
    // callback.
    ++loaded_;
    engine::log("Done ++");
}

void Loading::checkNow(engine::Node*)
{
    engine::log("image done %d (MP:%i)", loaded_, pending_);
    if (loaded_ < kTextures) {
        return;
    }
    // A game start goes straight to battle. A plain callback does so while bMultiplayerMode is
    // still 1, which MultiplayerCallback() has set; if it has been changed since, the scene keeps
    // waiting and does not open the event scene.
    if (pending_ != kNoOnlineStart) {
        if (pending_ == kOnlineGameStart || GameData::bMultiplayerMode == 1) {
            startOnlineBattle();
        }
        return;
    }
    // Registered before the change of scene, so that the handlers are in place when the event
    // scene sends its first notice.
    registerEventHandlers();
    Common::changeScene(11);
}

void Loading::MultiplayerCallback(engine::Ref*)
{
    // The latest notice wins: a callback after a game start replaces it in pending_, and the check
    // then depends on the mode flag.
    pending_ = kOnlineCallback;
    GameData::bMultiplayerMode = 1;
}

void Loading::MultiplayerStartgame(engine::Ref*)
{
    pending_ = kOnlineGameStart;
    GameData::bMultiplayerMode = 1;
}

void Loading::startOnlineBattle()
{
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 1;
    GameData::showAds = false;
    // The mode flags and statements are prepared before the battle scene is requested, so it finds
    // them ready.
    GameData::prepareOnlineStatements();
    Common::changeScene(2);
}

bool Loading::eventHandlersRegistered()
{
    // Asking for the first name is enough, because the four handlers are added together and
    // removed together.
    return engine::NotificationCenter::getInstance()->hasObserver(eventTarget(), kEventNames[0]);
}

void Loading::registerEventHandlers()
{
    // The handlers may still be there from an earlier loading scene; without this check they would
    // be added again.
    if (eventHandlersRegistered()) {
        return;
    }
    auto* center = engine::NotificationCenter::getInstance();
    center->addObserver(eventTarget(), "TessalyEvent_close", &Loading::onEventDone);
    center->addObserver(eventTarget(), "TessalyEvent_set", &Loading::onEventSettings);
    center->addObserver(eventTarget(), "TessalyEvent_click", &Loading::onEventClick);
    center->addObserver(eventTarget(), "TessalyEvent_shopclick", &Loading::onEventShopClick);
}

void Loading::onEventDone(engine::Ref*)
{
    // The event scene is finished, so all four handlers go; the next pass through loading
    // registers them again.
    removeEventHandlers();
    // A multiplayer notice may have set the mode in the meantime, and then the battle takes the
    // place of the main menu.
    if (GameData::bMultiplayerMode == 0) {
        Common::changeScene(3);
    } else {
        startOnlineBattle();
    }
}

void Loading::onEventSettings(engine::Ref* object)
{
    // A notice with no object or with one of another type is ignored.
    auto* settings = dynamic_cast<Tessaly::TessalyEvent::Settings*>(object);
    if (settings == nullptr) {
        return;
    }
    if (settings->getName() == "freeride") {
        const int day = std::atoi(settings->getValue().c_str());
        // Only weekdays 0 to 6 are stored: a value of "7" or "-1" leaves the saved day as it was.
        if (day >= 0 && day <= 6) {
            auto* defaults = engine::UserDefaults::getInstance();
            defaults->setIntegerForKey(Keys::kFreeRide, day);
            defaults->flush();
        }
    }
}

void Loading::onEventClick(engine::Ref*)
{
    Tessaly::logEvent("promotion_banner");
}

void Loading::onEventShopClick(engine::Ref*)
{
    Tessaly::logEvent("promotion_banner");
    // The handlers stay registered on this way out, since onEventDone() is what removes them.
    Common::changeScene(4);
}
