#pragma once

#include <ctime>

#include "engine/scene/Application.h"

namespace engine {
class Director;
}
class SceneManager;

// The application object the host creates when it loads the library. Construction fills the scene
// registry and the sound table; launch configures display, resources and language, loads the player
// state and shows the splash scene.
class GameApp : public engine::Application {
public:
    static SceneManager* sceneManager;
    static engine::Director* pDirector;
    // The size every screen is laid out on (9:16); see the launch call for other shapes.
    static constexpr int kDesignWidth = 1152;
    static constexpr int kDesignHeight = 2048;

    GameApp();
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Seconds from `now` to the free-day reminder: Tuesday 18:00 of this week for Sunday to Tuesday,
    // of next week otherwise (negative on a Tuesday after 18:00).
    static int reminderDelay(time_t now);

    static void registerScenes(SceneManager* manager);
    static void registerSounds();
    // The character table: prices and the characters unlocked without purchase.
    static bool isCharacterAlwaysUnlocked(int n);
    static int characterPrice(int n);
};
