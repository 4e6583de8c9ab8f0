#pragma once

#include <memory>
#include <string>
#include <vector>

class GameApp;

namespace engine {
class HeadlessGLContext;
class Renderer;
}

// The game in this process with no window, as the tools and the tests play it: a writable folder of its own,
// the generated resources, a frame of the given size, silent sound, the maker's services off, a fixed clock that moves 1/60 s with every frame, and on request an off-screen GL
// context with a renderer. Whatever the process kept from an earlier game is forgotten first, and again when
// it ends.
class HeadlessGame {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    struct Options {
        int width = 576;
        int height = 1024;
        // The saved files' folder; empty: a fresh temporary one, removed with the game.
        std::string writable;
        // The resource folder; empty: the generated resources.
        std::string resources;
        // An off-screen GL context and renderer, made before the game so that every texture it loads is uploaded.
        bool gl = false;
        // The fixed clock's start (seconds since the epoch) and zone (empty: the process's own).
        double startTime = 1767225600.0;
        std::string timeZone;
        // srand48 seed.
        long seed = 1;
        // The maker's services unreachable (a request fails in the next frame); a test with servers of its
        // own on the loopback turns this off.
        bool offline = true;
    };

    explicit HeadlessGame(const Options& options);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // False (with the reason) when the folder or the GL context could not be made.
    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The application object (made by the first call), a new one in its place, and its launch call.
    GameApp& app();
    GameApp& newApp();
    void launch();
    // Ends the "process" as a phone does: the workers finish, then every part of the process state goes
    // with the application object; the saved files, the clock and the frame stay for the next launch.
    void restart();

    // Frames of 1/60 s, the clock moving along; stops early once the director has ended.
    static void frames(int count);

    // With GL: draws the running scene as it stands and returns its RGBA pixels, top row first.
    std::vector<unsigned char> draw();
    engine::Renderer* renderer() const { return renderer_.get(); }
    engine::HeadlessGLContext* gl() const { return gl_.get(); }

    const std::string& writable() const { return writable_; }

private:
    std::string error_;
    std::string writable_;
    std::string temporary_;
    std::unique_ptr<engine::HeadlessGLContext> gl_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<GameApp> app_;
};
