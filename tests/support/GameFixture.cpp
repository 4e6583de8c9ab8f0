#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Configuration.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace zxtest {

GameFixture::GameFixture() = default;
GameFixture::~GameFixture() = default;

void GameFixture::SetUp()
{
    logLines_ = std::make_shared<std::vector<std::string>>();
    auto lines = logLines_;
    engine::setLogSink([lines](const std::string& line) { lines->push_back(line); });

    char pattern[] = "/tmp/zx-game-XXXXXX";
    const char* dir = mkdtemp(pattern);
    ASSERT_NE(dir, nullptr);
    writablePath_ = std::string(dir) + "/";

    auto* files = engine::FileUtils::getInstance();
    files->resetForTests();
    files->setWritablePath(writablePath_);
#ifdef ZX_RESOURCE_DIR
    files->setSearchPaths({ZX_RESOURCE_DIR});
#endif
    engine::UserDefaults::getInstance()->resetForTests();
    engine::CurrencyInventory::getInstance()->resetForTests();
    engine::AudioEngine::getInstance()->resetForTests();
    // Tests look at what was asked of the audio engine, never at a sound device.
    engine::AudioEngine::getInstance()->setBackend(engine::AudioEngine::Backend::Silent);
    engine::Configuration::getInstance()->setMaxTextureSizeOverride(0);
    engine::NotificationCenter::getInstance()->resetForTests();

    engine::Director::getInstance()->resetForTests();
    setFrameSize(576, 1024);
    engine::Clock::setTimeZone("UTC");
    setTime(localEpoch(2026, 12, 23));
    srand48(1);

    GameData::reset();
    Common::reset();
    Sound::reset();
    StaticData::purge();
}

// Work still in flight on the HTTP and texture workers belongs to this test: settle it before the next.
static void settleBackgroundWork()
{
    engine::HttpClient::getInstance()->resetForTests();
    engine::TextureCache::getInstance()->waitForAsyncDecodes();
    engine::MainThreadQueue::instance().drain();
}

void GameFixture::TearDown()
{
    unlockCurrencyStore();
    settleBackgroundWork();
    engine::Director::getInstance()->resetForTests();
    settleBackgroundWork();
    engine::AutoreleasePool::instance().drain();
    app_.reset();
    engine::NotificationCenter::getInstance()->resetForTests();
    engine::AudioEngine::getInstance()->resetForTests();
    engine::Configuration::getInstance()->setMaxTextureSizeOverride(0);
    StaticData::purge();
    engine::CurrencyInventory::getInstance()->setBalanceChangedCallback(nullptr);
    engine::CurrencyInventory::getInstance()->resetForTests();
    engine::Clock::useSystem();
    engine::setLogSink(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(writablePath_, ignored);
}

void GameFixture::lockCurrencyStore()
{
    unlockCurrencyStore();
    // The store exists (and has its tables) before another process can lock it.
    engine::CurrencyInventory::getInstance()->balance("currency_cocoa");
    const std::string path = writablePath_ + engine::CurrencyInventory::fileName();
    ASSERT_EQ(sqlite3_open(path.c_str(), &storeLock_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(storeLock_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}

void GameFixture::unlockCurrencyStore()
{
    if (!storeLock_) return;
    sqlite3_exec(storeLock_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(storeLock_);
    storeLock_ = nullptr;
}

void GameFixture::makeUserDefaultsUnwritable()
{
    const std::string path = writablePath_ + engine::UserDefaults::fileName();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    ASSERT_TRUE(std::filesystem::create_directory(path));
}

void GameFixture::setTime(double epochSeconds, const std::string& zone)
{
    EXPECT_TRUE(engine::Clock::setTimeZone(zone)) << zone;
    engine::Clock::setFixed(epochSeconds);
}

double GameFixture::localEpoch(int year, int month, int day, int hour, int minute, int second)
{
    struct tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return static_cast<double>(engine::Clock::makeTime(local));
}

void GameFixture::setFrameSize(float width, float height)
{
    engine::Director::getInstance()->setFrameSize(engine::Size(width, height));
}

void GameFixture::restartProcess()
{
    auto* director = engine::Director::getInstance();
    engine::Size frame = director->getFrameSize();
    director->resetForTests();
    director->setFrameSize(frame);
    engine::AutoreleasePool::instance().drain();
    app_.reset();
    engine::NotificationCenter::getInstance()->resetForTests();
    engine::UserDefaults::getInstance()->resetForTests();
    engine::CurrencyInventory::getInstance()->resetForTests();
    engine::AudioEngine::getInstance()->resetForTests();
    engine::AudioEngine::getInstance()->setBackend(engine::AudioEngine::Backend::Silent);
    GameData::reset();
    Common::reset();
    Sound::reset();
    StaticData::purge();
}

GameApp& GameFixture::createApp()
{
    app_.reset();
    app_ = std::make_unique<GameApp>();
    return *app_;
}

GameApp& GameFixture::launchApp()
{
    if (!app_) {
        createApp();
    }
    app_->applicationDidFinishLaunching();
    return *app_;
}

void GameFixture::frames(int count)
{
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < count; ++i) {
        engine::Clock::advance(kFrame);
        director->mainLoop(kFrame);
    }
}

void GameFixture::seconds(float duration)
{
    frames(static_cast<int>(duration * 60.0f + 0.5f));
}

void GameFixture::touchDown(int id, const engine::Vec2& design)
{
    engine::Director::getInstance()->queueTouchBegan(id, design);
}

void GameFixture::touchUp(int id, const engine::Vec2& design)
{
    engine::Director::getInstance()->queueTouchEnded(id, design);
}

void GameFixture::tap(const engine::Vec2& design)
{
    touchDown(0, design);
    frames(1);
    touchUp(0, design);
    frames(1);
}

void GameFixture::backKey()
{
    engine::Director::getInstance()->queueBackKey();
    frames(1);
}

engine::Scene* GameFixture::runningScene() const
{
    return engine::Director::getInstance()->getRunningScene();
}

engine::Node* GameFixture::find(std::initializer_list<int> tagPath) const
{
    engine::Node* node = runningScene();
    for (int tag : tagPath) {
        if (node == nullptr) {
            return nullptr;
        }
        node = node->getChildByTag(tag);
    }
    return node;
}

bool GameFixture::logged(const std::string& line) const
{
    return countLogged(line) > 0;
}

int GameFixture::countLogged(const std::string& line) const
{
    return static_cast<int>(std::count(logLines_->begin(), logLines_->end(), line));
}

} // namespace zxtest
