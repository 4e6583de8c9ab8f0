#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
class Scene;
}
class GameApp;
class HeadlessGame;
struct sqlite3;

namespace zxtest {

// Shared set-up for game tests: a headless director (no renderer) driven by fixed 1/60 s frames, a fresh
// writable folder per test, the generated resources as search path, a fixed clock that moves with the
// frames, captured log lines, touch injection at design coordinates and node lookup by tag path.
class GameFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    GameFixture();
    ~GameFixture() override;

    void SetUp() override;
    void TearDown() override;

    // Fixed wall clock (seconds since the epoch) in the given zone.
    void setTime(double epochSeconds, const std::string& zone = "UTC");
    // Epoch seconds of a local calendar time in the current zone.
    static double localEpoch(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

    // Frame size in pixels (portrait by default); sets the director's frame before launch.
    void setFrameSize(float width, float height);

    // Ends the "process" as a phone does: its workers finish, then every part of the process state goes (the
    // scenes, the application object, the services and caches in memory), keeping the writable folder (user
    // defaults, currency), the clock and the frame for the next launch.
    void restartProcess();

    // Builds the application object (registry and sounds), then runs its launch call.
    GameApp& createApp();
    GameApp& launchApp();

    void frames(int count);
    void seconds(float duration);

    void touchDown(int id, const engine::Vec2& design);
    void touchUp(int id, const engine::Vec2& design);
    // Down, one frame, up, one frame.
    void tap(const engine::Vec2& design);
    void backKey();

    engine::Scene* runningScene() const;
    // Follows child tags from the running scene: find({8, 103}) is the child 103 of the main layer.
    engine::Node* find(std::initializer_list<int> tagPath) const;

    bool logged(const std::string& line) const;
    int countLogged(const std::string& line) const;
    const std::vector<std::string>& logLines() const { return *logLines_; }
    void clearLog() { logLines_->clear(); }

    std::string writablePath() const { return writablePath_; }

    // Another process's write lock on the currency store: until unlockCurrencyStore(), every change (and
    // read) of the game's waits for the store's busy time-out and is then refused.
    void lockCurrencyStore();
    void unlockCurrencyStore();
    // The user defaults' file replaced by a folder: flushes fail (changes stay in memory), and the next
    // process starts from an empty store.
    void makeUserDefaultsUnwritable();

private:
    sqlite3* storeLock_ = nullptr;
    std::string writablePath_;
    std::shared_ptr<std::vector<std::string>> logLines_;
    std::unique_ptr<HeadlessGame> game_;
};

} // namespace zxtest
