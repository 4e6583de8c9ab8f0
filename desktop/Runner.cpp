#include "Runner.h"

#include "Inspector.h"
#include "host/DesktopHost.h"
#include "app/GameApp.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ZipArchive.h"
#include "engine/net/HttpClient.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "platform/ServiceSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

// The node itself counts as one. A null node counts as 0, so the demo's closing line also works
// with no running scene.
int countNodes(const engine::Node* node)
{
    if (node == nullptr) {
        return 0;
    }
    int count = 1;
    for (const engine::Node* child : node->getChildren()) {
        count += countNodes(child);
    }
    return count;
}

// Tags of the battle's player halves and of the menu holding each half's tap target.
constexpr int kMainLayerTag = 8;
constexpr int kTopAreaTag = 107;
constexpr int kBottomAreaTag = 108;
constexpr int kTapMenuTag = 213;

// The static is built on first use, so a driver can register from another file's static
// initialiser, whatever order the files are initialised in.
DemoDriverFactory& demoFactory()
{
    static DemoDriverFactory factory;
    return factory;
}

// An empty XDG_DATA_HOME counts as unset. With HOME unset too, the folder lies under the current
// directory.
std::string defaultWritableFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') {
        return std::string(data) + "/zantrix/";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/zantrix/";
}

// A node's position is given in its parent's space, so the parent does the conversion. A node
// without a parent is taken to be in world space already.
engine::Vec2 worldPosition(engine::Node* node)
{
    engine::Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

// The constant result lets a static variable be initialised with the call. A later registration
// replaces the earlier one.
bool registerDemoDriver(DemoDriverFactory factory)
{
    demoFactory() = std::move(factory);
    return true;
}

Runner::Runner(const RunnerOptions& options) : options_(options) {}

Runner::~Runner()
{
    if (noticeTarget_) {
        engine::NotificationCenter::getInstance()->removeAllObservers(noticeTarget_);
        noticeTarget_->release();
    }
    desktopHost_.reset();
    auto* director = engine::Director::getInstance();
    director->setRenderer(nullptr);
    director->resetForTests();
    app_.reset();
    renderer_.reset();
    gl_.reset();
    engine::AudioEngine::getInstance()->shutdown();
    if (!temporaryWritable_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(temporaryWritable_, ignored);
    }
}

bool Runner::prepare(bool withGL)
{
    auto* files = engine::FileUtils::getInstance();

    std::string writable = options_.writable;
    if (writable.empty()) {
        if (!options_.script.empty() || options_.simulate) {
            // A scripted run starts from empty user defaults unless told otherwise, so it repeats.
            char pattern[] = "/tmp/zantrix-run-XXXXXX";
            const char* dir = mkdtemp(pattern);
            if (dir == nullptr) {
                std::cerr << "runner: cannot make a temporary writable folder\n";
                return false;
            }
            temporaryWritable_ = dir;
            writable = temporaryWritable_;
        } else {
            writable = defaultWritableFolder();
        }
    }
    std::error_code error;
    std::filesystem::create_directories(writable, error);
    if (!std::filesystem::is_directory(writable)) {
        std::cerr << "runner: writable folder " << writable << " cannot be made\n";
        return false;
    }
    if (writable.back() != '/') {
        writable += '/';
    }
    files->setWritablePath(writable);

    std::string resources = options_.resources;
#ifdef ZX_RESOURCE_DIR
    if (resources.empty()) {
        resources = ZX_RESOURCE_DIR;
    }
#endif
    if (!resources.empty()) {
        // A folder, or a zip archive of one (read as the phone reads its package).
        if (std::filesystem::is_regular_file(resources)) {
            std::string reason;
            if (!engine::ZipArchive::open(resources, reason)) {
                std::cerr << "runner: resource archive " << resources << " cannot be read: " << reason << "\n";
                return false;
            }
        } else if (!std::filesystem::is_directory(resources)) {
            std::cerr << "runner: resource folder " << resources << " does not exist\n";
            return false;
        }
        files->setSearchPaths({resources});
    }

    if (options_.frameWidth <= 0 || options_.frameHeight <= 0) {
        std::cerr << "runner: bad frame size\n";
        return false;
    }
    auto* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(float(options_.frameWidth), float(options_.frameHeight)));

    if (options_.headless || !options_.script.empty()) {
        engine::AudioEngine::getInstance()->setBackend(engine::AudioEngine::Backend::Silent);
    }
    // Scripted and demo runs count time in frames, so every run of a script sees the same clock.
    if (options_.headless || !options_.script.empty()) {
        engine::Clock::setFixed(engine::Clock::nowSeconds());
    }

    if (withGL) {
        gl_ = engine::HeadlessGLContext::create(options_.frameWidth, options_.frameHeight);
        if (!gl_) {
            std::cerr << "runner: no off-screen GL context could be made\n";
            return false;
        }
        renderer_ = std::make_unique<engine::Renderer>(true);
        // Frames are drawn too, not just the screenshots: off-screen canvases are painted by the frames
        // that draw into them, and a screenshot of a scene holding one must show what it holds.
        director->setRenderer(renderer_.get());
    }

    // The services at a given address (a test server): the one place automation may then reach.
    if (!options_.services.empty()) {
        const size_t colon = options_.services.rfind(':');
        Tessaly::pointServicesAt(options_.services.substr(0, colon), std::atoi(options_.services.c_str() + colon + 1));
    }
    if (!options_.servicesCa.empty()) {
        engine::HttpClient::getInstance()->setCAFile(options_.servicesCa);
    }
    // Only a player's window, or a run given --network, reaches the maker's services. Scripts, the demo and
    // the simulator stay on this machine: a request for another host fails in the next frame without its
    // name being looked up, so a script repeats and no run of the tests leaves the loopback. Services sent to
    // a test server on this machine are reached there; one named elsewhere lifts the rule, as --network does.
    const bool servicesElsewhere =
        !options_.services.empty() && !engine::HttpClient::isLoopbackUrl("http://" + options_.services);
    engine::HttpClient::setLoopbackOnly(!reachesServices() && !servicesElsewhere);
    startDesktopHost();

    // As the host does when it loads the library: the application object first, launch later.
    app_ = std::make_unique<GameApp>();
    if (options_.scene >= 0 && !GameApp::sceneManager->hasScene(options_.scene)) {
        std::string ids;
        for (const auto& entry : GameApp::sceneManager->handlers()) {
            ids += (ids.empty() ? "" : " ") + std::to_string(entry.first);
        }
        std::cerr << "runner: --scene " << options_.scene << ": no scene is registered under that ID (the IDs are "
                  << ids << ")\n";
        return false;
    }
    return true;
}

bool Runner::launch()
{
    if (!app_ || launched_) {
        return false;
    }
    launched_ = true;
    // Launching is main-thread work before the first frame: it counts as one for longest-frame.
    const auto started = std::chrono::steady_clock::now();
    app_->applicationDidFinishLaunching();
    longestFrame_ = std::max(longestFrame_,
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return true;
}

void Runner::startDesktopHost()
{
    if (options_.noHost) {
        return;
    }
    DesktopHost::Options host;
    host.classPath = options_.hostClasses;
#ifdef ZX_HOST_CLASSES
    if (host.classPath.empty()) {
        host.classPath = ZX_HOST_CLASSES;
    }
#endif
    host.writable = engine::FileUtils::getInstance()->getWritablePath();
    host.window = options_.script.empty() && !options_.headless;
    host.services = reachesServices();
    host.verbose = options_.verbose;
    host.peer = options_.peer;
    host.peerPort = options_.peerPort;
    // A run off the services stays on this machine, quick play too; its own settings still win.
    if (!reachesServices()) {
        host.settings.push_back("discovery.lan=off");
    }
    host.settings.insert(host.settings.end(), options_.hostSettings.begin(), options_.hostSettings.end());
    std::string why = host.classPath.empty() ? "the runner was built without a JDK" : "";
    if (why.empty()) {
        desktopHost_ = DesktopHost::start(host, why);
    }
    if (!desktopHost_) {
        std::fprintf(stderr, "zantrix-runner: no desktop host (%s); host calls are skipped\n", why.c_str());
    }
}

bool Runner::reachesServices() const
{
    return !options_.noNetwork && (options_.network || (options_.script.empty() && !options_.headless));
}

// The mode goes first, so its flags are already in GameData when the scene change is requested. An
// empty mode or a negative scene means none was chosen.
void Runner::applyChosenSceneAndMode()
{
    if (!options_.mode.empty()) {
        applyMode(options_.mode);
    }
    if (options_.scene >= 0) {
        Common::changeScene(options_.scene);
    }
}

// Each accepted mode writes both flags, so nothing of an earlier mode remains: going from online
// to practice also clears bMultiplayerMode. An unknown name changes nothing and gives false.
bool Runner::applyMode(const std::string& mode)
{
    if (mode == "practice") {
        GameData::bParctice = true;
        GameData::bMultiplayerMode = 0;
    } else if (mode == "local") {
        GameData::bParctice = false;
        GameData::bMultiplayerMode = 0;
    } else if (mode == "online") {
        GameData::bParctice = false;
        GameData::bMultiplayerMode = 1;
    } else {
        return false;
    }
    return true;
}

void Runner::frames(int count)
{
    auto* director = engine::Director::getInstance();
    for (int i = 0; i < count && !director->isEnded(); ++i) {
        pace();
        if (desktopHost_) {
            desktopHost_->frame();
        }
        engine::Clock::advance(kFrame);
        // Frames here run far faster than real time; a picture asked for asynchronously arrives in the next
        // frame, as it would on a phone at this frame rate, and every run of a script sees it there.
        const auto started = std::chrono::steady_clock::now();
        engine::TextureCache::getInstance()->waitForAsyncDecodes();
        director->mainLoop(kFrame);
        longestFrame_ = std::max(longestFrame_,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
}

// inBackground_ pairs the two calls: a second background without a foreground between them doesn't
// reach the application, and neither does a foreground that follows no background.
void Runner::background()
{
    if (app_ && !inBackground_) {
        inBackground_ = true;
        app_->applicationDidEnterBackground();
    }
}

void Runner::foreground()
{
    if (app_ && inBackground_) {
        inBackground_ = false;
        app_->applicationWillEnterForeground();
    }
}

bool Runner::screenshot(const std::string& path, std::string& error)
{
    if (!gl_ || !renderer_) {
        error = "screenshot needs a renderer";
        return false;
    }
    // The context has to be current and its framebuffer bound before drawing, because GL draws
    // into whatever is bound. The scene is drawn anew from its present state; neither the clock
    // nor the game moves on.
    gl_->makeCurrent();
    gl_->bindFramebuffer();
    engine::Director::getInstance()->drawScene(*renderer_);
    if (!gl_->saveScreenshotPNG(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void Runner::touchDown(int id, const engine::Vec2& design)
{
    engine::Director::getInstance()->queueTouchBegan(id, design);
}

void Runner::touchUp(int id, const engine::Vec2& design)
{
    engine::Director::getInstance()->queueTouchEnded(id, design);
}

// Press and release are queued with a frame between them, so they fall into separate frames. The
// second frame lets the release take effect before the caller goes on.
void Runner::touch(const engine::Vec2& design)
{
    touchDown(0, design);
    frames(1);
    touchUp(0, design);
    frames(1);
}

// Looks the target up by tag on each call, because the running scene may have changed. If any step
// of the way is missing, it falls back to the middle of the player's half: a visible size of 640
// by 960 gives (320, 720) for the top and (320, 240) for the bottom.
engine::Vec2 Runner::tapPoint(Player player) const
{
    auto* director = engine::Director::getInstance();
    engine::Size visible = director->getVisibleSize();
    if (engine::Scene* scene = director->getRunningScene()) {
        engine::Node* layer = scene->getChildByTag(kMainLayerTag);
        engine::Node* area = layer != nullptr ? layer->getChildByTag(player == kTopPlayer ? kTopAreaTag : kBottomAreaTag)
                                              : nullptr;
        engine::Node* menu = area != nullptr ? area->getChildByTag(kTapMenuTag) : nullptr;
        // The tap target is the first item of the area's menu (the top area's second item pauses).
        if (menu != nullptr && !menu->getChildren().empty()) {
            return worldPosition(menu->getChildren().front());
        }
    }
    float y = player == kTopPlayer ? visible.height * 0.75f : visible.height * 0.25f;
    return engine::Vec2(visible.width / 2, y);
}

// The carousel is asked first. A tap it can't place, even while choosing with the confirm zone
// disabled, falls back to tapPoint, so false comes back only for left and right.
bool Runner::keyPoint(Player player, PlayerKeys::Action action, engine::Vec2& at) const
{
    if (PlayerKeys::carouselPoint(player, action, at)) {
        return true;
    }
    if (action != PlayerKeys::Action::kTap) {
        return false;
    }
    at = tapPoint(player);
    return true;
}

void Runner::tapPlayer(Player player)
{
    engine::Vec2 at = tapPoint(player);
    // Each player has a separate touch id, so both keys can be down at once without one ending the
    // other's touch.
    int id = kKeyTouchBase + player;
    touchDown(id, at);
    frames(1);
    touchUp(id, at);
    frames(1);
}

void Runner::back()
{
    engine::Director::getInstance()->queueBackKey();
    frames(1);
}

int Runner::runDemo()
{
    if (!prepare(options_.draw)) {
        return 1;
    }
    launch();
    applyChosenSceneAndMode();
    std::unique_ptr<DemoDriver> driver = demoFactory() ? demoFactory()() : nullptr;
    if (driver) {
        driver->start(*this);
    }
    auto* director = engine::Director::getInstance();
    int total = static_cast<int>(std::lround(options_.demoSeconds * 60.0f));
    std::string lastScene;
    int frame = 0;
    for (; frame < total && !director->isEnded() && !(driver && driver->finished()); ++frame) {
        if (driver) {
            driver->step(*this);
        }
        frames(1);
        engine::Scene* scene = director->getRunningScene();
        engine::Node* layer = scene != nullptr ? scene->getChildByTag(kMainLayerTag) : nullptr;
        std::string now = layer != nullptr ? Inspector::className(layer) : (scene != nullptr ? "Scene" : "none");
        if (now != lastScene) {
            std::printf("%.2f s: %s\n", (frame + 1) / 60.0, now.c_str());
            lastScene = now;
        }
    }
    // A few lines to read; the whole tree and state are there for scripts (dump, gamedata).
    engine::Scene* scene = director->getRunningScene();
    engine::Node* layer = scene != nullptr ? scene->getChildByTag(kMainLayerTag) : nullptr;
    if (driver && !driver->summary().empty()) {
        std::printf("demo: %s\n", driver->summary().c_str());
    }
    std::printf("after %.2f s: %s on stage (%d nodes), cocoa %d, writable folder %s\n", frame / 60.0,
                layer != nullptr ? Inspector::className(layer).c_str() : (scene != nullptr ? "a scene" : "nothing"),
                countNodes(scene), GameData::cocoa, engine::FileUtils::getInstance()->getWritablePath().c_str());
    return 0;
}
