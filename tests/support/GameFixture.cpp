/*
 * Puts each test on its own HeadlessGame and steers it through the shared Director and Clock.
 * Touches and the back key are only queued; running frames afterwards is what lets the game act on
 * them. Log lines go to a vector shared with the log sink, which is in place before the game is
 * built and removed after it is gone. A second SQLite connection can hold the currency store
 * locked, and is released before the game ends.
 */
#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "headless/HeadlessGame.h"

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
    // The sink holds its own shared pointer, so the vector lives as long as either the sink or the
    // fixture needs it.
    auto lines = logLines_;
    engine::setLogSink([lines](const std::string& line) { lines->push_back(line); });

    // A fresh device: nothing of an earlier test's process, folders, clock or settings. Tests look at what
    // was asked of the audio engine, never at a sound device, and run servers of their own on the loopback.
    HeadlessGame::Options options;
    options.timeZone = "UTC";
    options.offline = false;
    game_ = std::make_unique<HeadlessGame>(options);
    // A failed assertion leaves SetUp() here, with the writable path and the clock not yet set.
    ASSERT_TRUE(game_->ready()) << game_->error();
    writablePath_ = game_->writable();
    // Noon on 23 December 2026. localEpoch() is evaluated before setTime() applies its zone, so it
    // works in the zone already in force.
    setTime(localEpoch(2026, 12, 23));
}

void GameFixture::TearDown()
{
    unlockCurrencyStore();
    // The game goes before the sink, so lines logged while it shuts down are still recorded.
    game_.reset();
    engine::setLogSink(nullptr);
}

void GameFixture::lockCurrencyStore()
{
    // Drops a lock from an earlier call, which would otherwise block the store access below and
    // lose its handle.
    unlockCurrencyStore();
    // The store exists (and has its tables) before another process can lock it.
    engine::CurrencyInventory::getInstance()->balance("currency_cocoa");
    const std::string path = writablePath_ + engine::CurrencyInventory::fileName();
    ASSERT_EQ(sqlite3_open(path.c_str(), &storeLock_), SQLITE_OK);
    // EXCLUSIVE takes the lock at once; a plain BEGIN would wait until the first read or write.
    ASSERT_EQ(sqlite3_exec(storeLock_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
}

void GameFixture::unlockCurrencyStore()
{
    // Makes the call harmless when nothing is locked, as in most tear-downs.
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
    // struct tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value leaves it to the conversion to decide whether daylight saving time applies.
    local.tm_isdst = -1;
    return static_cast<double>(engine::Clock::makeTime(local));
}

void GameFixture::setFrameSize(float width, float height)
{
    engine::Director::getInstance()->setFrameSize(engine::Size(width, height));
}

void GameFixture::restartProcess()
{
    game_->restart();
}

GameApp& GameFixture::createApp()
{
    return game_->newApp();
}

GameApp& GameFixture::launchApp()
{
    game_->launch();
    return game_->app();
}

void GameFixture::frames(int count)
{
    HeadlessGame::frames(count);
}

void GameFixture::seconds(float duration)
{
    // Rounds to the nearest frame: 0.1 s is 6 frames, 0.01 s is 1, and 0.005 s is none.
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
    // An empty path gives the running scene itself. A missing scene or tag at any step gives null.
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
    // Counts whole lines equal to the text, not lines that contain it.
    return static_cast<int>(std::count(logLines_->begin(), logLines_->end(), line));
}

} // namespace zxtest
