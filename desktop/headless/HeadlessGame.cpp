/*
 * Configures the engine's process-wide singletons for a game without a window, then steps and
 * draws it by hand. The constructor clears the process state before it sets files, frame, sound,
 * network and clock, and makes any GL context last. The application object comes only on demand,
 * through app(), newApp() or launch(). A failed setup step records error_ and returns early, so
 * ready() has to be checked before launching.
 */
#include "headless/HeadlessGame.h"

#include "app/GameApp.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/ProcessState.h"
#include "engine/io/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

HeadlessGame::HeadlessGame(const Options& options)
{
    engine::ProcessState::resetAll();

    writable_ = options.writable;
    if (writable_.empty()) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "zx-headless-XXXXXX").string();
        // mkdtemp fills in the X's inside pattern itself and returns that same buffer, so the path
        // must be copied before pattern goes out of scope.
        const char* dir = error ? nullptr : mkdtemp(pattern.data());
        if (dir == nullptr) {
            error_ = "cannot make a temporary writable folder";
            return;
        }
        // Set only for a folder made here, so the destructor never deletes one the caller passed
        // in.
        temporary_ = writable_ = dir;
    }
    if (writable_.back() != '/') {
        writable_ += '/';
    }
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(writable_);
    std::string resources = options.resources;
#ifdef ZX_RESOURCE_DIR
    if (resources.empty()) {
        resources = ZX_RESOURCE_DIR;
    }
#endif
    if (!resources.empty()) {
        files->setSearchPaths({resources});
    }

    engine::Director::getInstance()->setFrameSize(engine::Size(float(options.width), float(options.height)));
    // Nothing of a headless game is heard, and unless told otherwise nothing leaves the machine, whatever the
    // launch asks of the maker's services.
    engine::AudioEngine::getInstance()->setBackend(engine::AudioEngine::Backend::Silent);
    engine::HttpClient::getInstance()->setOffline(options.offline);
    if (!options.timeZone.empty()) {
        engine::Clock::setTimeZone(options.timeZone);
    }
    engine::Clock::setFixed(options.startTime);
    srand48(options.seed);

    if (options.gl) {
        gl_ = engine::HeadlessGLContext::create(options.width, options.height);
        if (!gl_) {
            error_ = "no off-screen GL context could be made";
            return;
        }
        renderer_ = std::make_unique<engine::Renderer>(true);
    }
}

HeadlessGame::~HeadlessGame()
{
    // The director lets go of the renderer before it is destroyed; the context goes after the
    // renderer that was made on it.
    engine::Director::getInstance()->setRenderer(nullptr);
    engine::ProcessState::resetAll();
    app_.reset();
    renderer_.reset();
    gl_.reset();
    if (!temporary_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporary_, ignored);
    }
}

GameApp& HeadlessGame::app()
{
    if (!app_) {
        app_ = std::make_unique<GameApp>();
    }
    return *app_;
}

GameApp& HeadlessGame::newApp()
{
    // Emptied first because app() creates an object only when none is held.
    app_.reset();
    return app();
}

void HeadlessGame::launch()
{
    app().applicationDidFinishLaunching();
}

void HeadlessGame::restart()
{
    engine::ProcessState::resetProcess();
    // The next app() or launch() makes the new object.
    app_.reset();
}

void HeadlessGame::frames(int count)
{
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < count && !director->isEnded(); ++i) {
        // The clock moves before the loop runs, so each frame sees its own time: frames(60)
        // advances it by one second.
        engine::Clock::advance(kFrame);
        director->mainLoop(kFrame);
    }
}

std::vector<unsigned char> HeadlessGame::draw()
{
    // renderer_ is made right after gl_, so this one check covers both.
    if (!gl_) {
        return {};
    }
    gl_->makeCurrent();
    gl_->bindFramebuffer();
    engine::Director::getInstance()->drawScene(*renderer_);
    return gl_->readPixels();
}
