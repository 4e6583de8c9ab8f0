/*
 * Carries the static helpers that scenes share, with very little state behind them: four public
 * fields and a pointer to the function that builds scenes. Scene switching goes through that
 * pointer, so setSceneSource has to run before changeScene or createScene can do anything. Pause
 * and resume travel the other way, from the application to the running scene's main layer, which
 * is found by its tag. Sheets, labels and search folders are prepared here for the scenes, while
 * ads and multiplayer messages are passed on to Tessaly.
 */
#include "common/Common.h"
#include "engine/base/ProcessState.h"

#include "bridge/HostBridge.h"
#include "common/EventHandler.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Configuration.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int Common::adsNum = 0;
int Common::isRewardCocoa = 0;
int Common::adStatus = 0;
std::string Common::Vorlane_loginmessage;

// Leaves g_sceneSource alone: the registry hook belongs to the application shell and outlives a
// reset of the counters.
void Common::reset()
{
    adsNum = 0;
    isRewardCocoa = 0;
    adStatus = 0;
    Vorlane_loginmessage.clear();
}

namespace {

// Null until the shell sets it; changeScene and createScene check for that before calling it.
Common::SceneSource g_sceneSource = nullptr;

} // namespace

void Common::setSceneSource(SceneSource source)
{
    g_sceneSource = source;
}

engine::Scene* Common::createScene(int id)
{
    engine::Scene* scene = nullptr;
    // The source can succeed and still leave scene null, so an absent registry and an unregistered
    // ID both come back as null.
    return g_sceneSource != nullptr && g_sceneSource(id, scene) ? scene : nullptr;
}

void Common::changeScene(int id)
{
    engine::Scene* scene = nullptr;
    // Without a registry the call does nothing and logs nothing; the message below is kept for an
    // ID the registry does not know.
    if (g_sceneSource == nullptr || !g_sceneSource(id, scene)) {
        return;
    }
    if (scene == nullptr) {
        // An unregistered ID leaves the running scene in place.
        engine::log("Failed to change scene '%d': no scene is registered under it.", id);
        return;
    }
    auto* director = engine::Director::getInstance();
    // The very first scene has nothing to replace, so it has to start the director through
    // runWithScene.
    if (director->getRunningScene() != nullptr) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
}

engine::Node* Common::getMainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByTag(kMainLayerTag) : nullptr;
}

void Common::handleOnPause()
{
    // The cast gives null for a missing scene, a missing main layer and a layer that is no
    // EventHandler alike, so one test covers all three.
    if (auto* handler = dynamic_cast<EventHandler*>(getMainLayer())) {
        handler->onPause();
    }
}

void Common::handleOnResume()
{
    if (auto* handler = dynamic_cast<EventHandler*>(getMainLayer())) {
        handler->onResume();
    }
}

void Common::handleShopUpdate()
{
    // The store listens for it while it is on stage; no other scene cares.
    engine::NotificationCenter::getInstance()->postNotification(kShopUpdateNotification);
}

engine::Size Common::getFrameSize()
{
    return engine::Director::getInstance()->getFrameSize();
}

engine::Size Common::getVisibleSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Vec2 Common::getVisibleCenter()
{
    engine::Size size = getVisibleSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

void Common::coverScreen(engine::Node* picture)
{
    if (picture == nullptr) {
        return;
    }
    const engine::Size visible = getVisibleSize();
    const engine::Size size = picture->getContentSize();
    // An empty picture would divide by zero below.
    if (size.width <= 0 || size.height <= 0) {
        return;
    }
    // The larger ratio wins, so the other side may overhang but no edge stays bare. A picture of
    // 800x600 on 960x640 has ratios 1.2 and 1.07; at 1.2 it becomes 960x720.
    const float cover = std::max(visible.width / size.width, visible.height / size.height);
    if (cover > 1.0f) {
        picture->setScale(cover);
    }
}

void Common::fitWidth(engine::Node* node, float width)
{
    if (node == nullptr) {
        return;
    }
    const float natural = node->getContentSize().width;
    // Measured on the content width and set outright, so repeated calls after a text change do not
    // add up. A node 300 wide gets 2/3 for a width of 200; a width of zero or less gives scale 1.
    node->setScale(natural > width && natural > 0 && width > 0 ? width / natural : 1.0f);
}

void Common::loadSheet(engine::Node* node, const char* name)
{
    std::string plist = std::string(name) + ".plist";
    std::string picture = std::string(name) + ".png";
    // The frames are registered even when node is null; only the batch node needs a parent.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
    // The batch node keeps the sheet's texture alive for as long as the node lives.
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(picture);
    if (node != nullptr && batch != nullptr) {
        node->addChild(batch, 0);
    }
}

void Common::loadSheets(engine::Node* node, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        loadSheet(node, name);
    }
}

void Common::loadMenu(engine::Node* node)
{
    loadSheets(node, {"mainmenu", "lang", "multiplayer"});
}

void Common::loadDayPass(engine::Node* node)
{
    loadSheet(node, "daypass");
}

void Common::loadInGame(engine::Node* node)
{
    loadSheets(node, {"ingame3", "select_char", "select_char2", "icon"});
}

void Common::loadCharHead(engine::Node* node)
{
    loadSheet(node, "char_head");
}

void Common::loadCharBody(engine::Node* node)
{
    loadSheets(node, {"char_body", "alien_body"});
}

engine::Label* Common::createLabel(const std::string& text, float size)
{
    return engine::Label::createWithTTF(text, "bradybun.ttf", size);
}

engine::Label* Common::createLabel2(const std::string& text, float size)
{
    return engine::Label::createWithTTF(text, "Helvetica", size);
}

namespace {
constexpr float kQuestionSize = 50.f;
constexpr float kSmallestQuestionSize = 30.f;
} // namespace

engine::Label* Common::createQuestionLabel(const std::string& text)
{
    engine::Label* label = createLabel(text, kQuestionSize);
    if (label == nullptr) {
        return nullptr;
    }
    label->setDimensions(350, 140);
    label->setHorizontalAlignment(engine::TextHAlign::Center);
    label->setVerticalAlignment(engine::TextVAlign::Center);
    label->setPosition(getVisibleCenter().x + 200, 170);
    label->setColor(engine::Color3B(255, 255, 255));
    // Has to come after setDimensions, because the font size is chosen by measuring the lines
    // against the box.
    setQuestionText(label, text);
    return label;
}

void Common::setQuestionText(engine::Label* label, const std::string& text)
{
    if (label == nullptr) {
        return;
    }
    label->setString(text);
    // A fixed rule text (such as the three same heads) can run to a third line: set smaller, never cut.
    auto fits = [label] {
        // The layout is read afresh on each call, since every new font size can break the lines
        // differently. In a box 140 high without an outline, three lines of 50 need 150 and fail,
        // while three of 46 need 138 and fit. The half unit absorbs rounding.
        const engine::TextLayout& layout = label->getTextLayout();
        return layout.lineHeight * float(layout.lines.size()) + 2 * layout.outline <= layout.contentSize.height + 0.5f;
    };
    // Starts from the full size each time, so a short text after a long one is large again. The
    // size falls 50, 48, 46 and so on, and stops at 30 even if the text still does not fit.
    float size = kQuestionSize;
    label->setFontSize(size);
    while (!fits() && size > kSmallestQuestionSize) {
        size -= 2.f;
        label->setFontSize(size);
    }
}

void Common::setupLanguage()
{
    auto* director = engine::Director::getInstance();
    engine::Size frame = director->getFrameSize();
    engine::log("screen size %dx%d", static_cast<int>(frame.width), static_cast<int>(frame.height));

    int maxTexture = engine::Configuration::getInstance()->getValue("gl.max_texture_size").asInt();
    // The large set needs both a tall screen and a big enough texture limit: a frame 1536 high
    // with a limit of 2048 still gets the 1024 set.
    int resolution = (frame.height > 1024 && maxTexture >= 4096) ? 2048 : 1024;

    std::string res = std::to_string(resolution);
    // Earlier folders win: a picture in the language's folder hides the common one of that
    // resolution, and the root is the last resort. GameData::langType must therefore be set before
    // this runs.
    engine::FileUtils::getInstance()->setSearchResolutionsOrder(
        {res + "/" + StaticData::codeForLanguage(GameData::langType), res, "."});

    // The factor must match the folder chosen above, so that the half-sized 1024 pictures share
    // the layout coordinates of the 2048 ones.
    director->setContentScaleFactor(resolution == 2048 ? 1.0f : 0.5f);
    engine::log(resolution == 2048 ? "using 2048 res" : "using 1024 res");

    // Comes last, so that data loaded after the purge is looked up through the new folders.
    StaticData::purge();
}

int Common::getDate()
{
    struct tm local = engine::Clock::localNow();
    // Years since 1900 times 1000 plus the day of the year from 0: 1 February 2024 gives 124031.
    // Values grow with the date but are no day count, as 31 December 2023 is 123364 and the next
    // day 124000.
    return local.tm_year * 1000 + local.tm_yday;
}

void Common::countedFullscreenAd()
{
    // Five calls are only counted and the sixth shows the ad, so adsNum moves between 0 and 5.
    if (adsNum < 5) {
        ++adsNum;
        return;
    }
    Tessaly::showFullScreenAds();
    adsNum = 0;
}

void Common::checkAndShowFullscreenAd()
{
    // Neither reads nor resets adsNum, so the counted rhythm goes on undisturbed.
    Tessaly::showFullScreenAds();
}

void Common::showChartboost()
{
    Tessaly::showCBAds();
}

void Common::showVungleVideoAd()
{
    // Takes the first video source that reports itself ready; the plain full-screen ad is the
    // fallback when neither does.
    if (Tessaly::isSupersonicInterstitialReady()) {
        Tessaly::showSupersonicInterstitial();
    } else if (Tessaly::showUnityAvailable()) {
        Tessaly::showUnityAds();
    } else {
        Tessaly::showFullScreenAds();
    }
}

void Common::playVoice(int character)
{
    // "char0" names no registered effect, so 0 plays nothing through the table lookup.
    if (character < 0 || character > 18) {
        return;
    }
    Sound::playSFX("char" + std::to_string(character));
}

void Common::exit()
{
    engine::Director::getInstance()->end();
}

std::string Common::composeMultiplayerMessage(const char* type, const char* data)
{
    char buffer[kMultiplayerMessageSize];
    // snprintf cuts at the buffer's end and still terminates: a type of one character with 60
    // characters of data keeps the first 50 of them. A null part counts as empty.
    std::snprintf(buffer, sizeof buffer, "%s%s", type != nullptr ? type : "", data != nullptr ? data : "");
    return buffer;
}

void Common::sendMultiplayerMessage(const char* type, const char* data)
{
    char buffer[kMultiplayerMessageSize];
    std::snprintf(buffer, sizeof buffer, "%s", composeMultiplayerMessage(type, data).c_str());
    // The buffer lives only until this method returns.
    Tessaly::sendMultiplayerMessage(buffer);
}

std::string Common::getMultiplayerMsgType(const std::string& msg)
{
    // The type is exactly the first character, so a longer type passed to
    // composeMultiplayerMessage would spill into the data: "s12" reads back as "s" and "12". An
    // empty message gives an empty type.
    return msg.substr(0, 1);
}

std::string Common::getMultiplayerMsgData(const std::string& msg)
{
    return msg.size() > 1 ? msg.substr(1) : std::string();
}

// Forgotten with the process.
const engine::ProcessState::Part kSharedServices("shared services", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Common::reset(); });
