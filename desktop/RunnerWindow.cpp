#include "Runner.h"

#include <cstdio>
#include <cstdlib>

#ifdef ZX_HAVE_WINDOW

#include "app/GameApp.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/window/Window.h"
#include "host/DesktopHost.h"

#include <cxxabi.h>
#include <typeinfo>
#include <vector>

namespace {

// The running scene by the class of its main layer, as the frame log names it.
std::string runningSceneName()
{
    engine::Node* layer = Common::getMainLayer();
    if (layer == nullptr) {
        return engine::Director::getInstance()->getRunningScene() ? "scene" : "none";
    }
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*layer).name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : typeid(*layer).name();
    std::free(name);
    return result;
}

// A run of frames of one scene and the longest of them (a frame counts for the scene running at its end).
struct SceneFrames {
    std::string scene;
    int frames = 0;
    int longestAt = 0;
    double longest = 0;
    double longestPresent = 0;
    double first = 0;  // the whole of the first and the last frame: where one scene hands over to the next
    double last = 0;

    void print() const
    {
        if (frames == 0) return;
        std::fprintf(stderr,
                     "zantrix-runner: frames %s: %d, longest %.2f ms (frame %d; %.2f ms in the game's frame, "
                     "%.2f ms presenting), first %.2f ms, last %.2f ms\n",
                     scene.c_str(), frames, (longest + longestPresent) * 1e3, longestAt, longest * 1e3,
                     longestPresent * 1e3, first * 1e3, last * 1e3);
    }
};

} // namespace

bool Runner::windowAvailable()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

int Runner::runWindow()
{
    std::unique_ptr<engine::Window> window = engine::Window::create(
        std::string("Zantrix   ") + PlayerKeys::summary(), options_.frameWidth, options_.frameHeight);
    if (!window) {
        // Most often a DISPLAY left behind by a session that has gone: no server answers there.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "zantrix-runner: no window could be opened on the display (DISPLAY=%s, WAYLAND_DISPLAY=%s); "
                     "running headless\n", x11 ? x11 : "", wayland ? wayland : "");
        options_.headless = true;
        return runDemo();
    }
    // The window may have shrunk to fit the screen: the game sees the frame it really got.
    engine::Size frame = window->getFrameSize();
    options_.frameWidth = static_cast<int>(frame.width);
    options_.frameHeight = static_cast<int>(frame.height);
    if (!prepare(false)) {
        return 1;
    }
    auto* director = engine::Director::getInstance();
    director->setRenderer(&window->getRenderer());
    launch();
    applyChosenSceneAndMode();
    // Until the menus are in the game, the window opens on a local battle for two people.
    if (options_.scene < 0 && GameApp::sceneManager != nullptr && !GameApp::sceneManager->hasScene(1) &&
        GameApp::sceneManager->hasScene(2)) {
        if (options_.mode.empty()) {
            applyMode("local");
        }
        Common::changeScene(2);
    }

    // As on the phone, where the activity pauses when it leaves the screen and not when a dialog or the
    // notification shade takes the focus: minimised or hidden is the background, another window clicked is not.
    window->setHiddenCallback([this] { background(); });
    window->setShownCallback([this] { foreground(); });

    // The two players' tap keys: a press taps that player's target, released on the next frame.
    struct PendingUp {
        int id;
        engine::Vec2 at;
    };
    std::vector<PendingUp> pending;
    window->setKeyCallback([this, &pending](const std::string& key) {
        int who = 0;
        PlayerKeys::Action action = PlayerKeys::Action::kTap;
        if (!PlayerKeys::lookup(key, who, action)) {
            return false;
        }
        const Player player = who == 0 ? kTopPlayer : kBottomPlayer;
        engine::Vec2 at;
        if (!keyPoint(player, action, at)) {
            return true;
        }
        int id = 1000 + player;
        touchDown(id, at);
        pending.push_back({id, at});
        return true;
    });
    std::fprintf(stderr, "zantrix-runner: %s\n", PlayerKeys::summary());
    auto sceneFrames = std::make_shared<SceneFrames>();
    if (options_.frameLog) {
        window->setFrameTimeCallback([sceneFrames](double frame, double present) {
            const std::string scene = runningSceneName();
            if (scene != sceneFrames->scene) {
                sceneFrames->print();
                *sceneFrames = SceneFrames{scene};
            }
            ++sceneFrames->frames;
            if (sceneFrames->frames == 1) sceneFrames->first = frame + present;
            sceneFrames->last = frame + present;
            if (frame + present > sceneFrames->longest + sceneFrames->longestPresent) {
                sceneFrames->longest = frame;
                sceneFrames->longestPresent = present;
                sceneFrames->longestAt = sceneFrames->frames;
            }
        });
    }
    const double closeAt = options_.windowSeconds > 0 ? engine::Clock::nowSeconds() + options_.windowSeconds : 0;
    window->runLoop([this, &pending, &window, closeAt] {
        if (closeAt > 0 && engine::Clock::nowSeconds() >= closeAt) {
            window->requestClose();
        }
        if (desktopHost_) {
            desktopHost_->frame();
        }
        // The players at the keyboard see their keys beside their carousels.
        PlayerKeys::showCarouselHints();
        // Downs queued by key presses were delivered by this frame; their ups go with the next.
        for (const PendingUp& up : pending) {
            touchUp(up.id, up.at);
        }
        pending.clear();
    });
    sceneFrames->print();
    director->setRenderer(nullptr);
    return 0;
}

#else

// Built without the window module: every run is headless.
bool Runner::windowAvailable()
{
    return false;
}

int Runner::runWindow()
{
    std::fprintf(stderr, "zantrix-runner: built without a window; running headless\n");
    options_.headless = true;
    return runDemo();
}

#endif
