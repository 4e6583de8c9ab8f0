#include "Runner.h"

#include "Inspector.h"
#include "host/JavaHost.h"
#include "app/GameApp.h"
#include "app/SceneManager.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "store/StoreMenu.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/io/ZipArchive.h"
#include "engine/net/HttpClient.h"
#include "engine/render/GLObjects.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "platform/ServiceSettings.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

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
// Touch ids of the two players' keys, apart from the ids a script uses for its own fingers.
constexpr int kKeyTouchBase = 1000;

DemoDriverFactory& demoFactory()
{
    static DemoDriverFactory factory;
    return factory;
}

std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return std::string();
    }
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The text after the first n words of a line, as written (inner spaces kept).
std::string textAfterWords(const std::string& line, size_t n)
{
    size_t pos = 0;
    for (size_t i = 0; i < n; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return std::string();
        }
        pos = line.find_first_of(" \t", pos);
        if (pos == std::string::npos) {
            return std::string();
        }
    }
    pos = line.find_first_not_of(" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr(pos);
}

bool parseLong(const std::string& text, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool parseDouble(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(out);
}

bool parseInt32(const std::string& text, int& out)
{
    long long value = 0;
    if (!parseLong(text, value) || value < INT32_MIN || value > INT32_MAX) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool parseBool(const std::string& text, bool& out)
{
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

std::string defaultWritableFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data != '\0') {
        return std::string(data) + "/zantrix/";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/share/zantrix/";
}

engine::Vec2 worldPosition(engine::Node* node)
{
    engine::Node* parent = node->getParent();
    return parent != nullptr ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

} // namespace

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
    host_.reset();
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
    startHost();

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

bool Runner::reachesServices() const
{
    return !options_.noNetwork && (options_.network || (options_.script.empty() && !options_.headless));
}

void Runner::applyChosenSceneAndMode()
{
    if (!options_.mode.empty()) {
        applyMode(options_.mode);
    }
    if (options_.scene >= 0) {
        Common::changeScene(options_.scene);
    }
}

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
        if (host_) {
            host_->frame();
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

void Runner::touch(const engine::Vec2& design)
{
    touchDown(0, design);
    frames(1);
    touchUp(0, design);
    frames(1);
}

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

std::string Runner::checkCommand(const Command& c)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    auto arity = [&](size_t least, size_t most) -> std::string {
        if (w.size() - 1 < least || w.size() - 1 > most) {
            return name + " takes " + (least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most)) +
                   " argument" + (most == 1 ? "" : "s");
        }
        return std::string();
    };
    double d = 0;
    int i = 0;
    long long l = 0;
    if (name == "time") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseDouble(w[1], d) ? "" : "time needs seconds since the epoch";
    }
    if (name == "tz") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return engine::Clock::isKnownTimeZone(w[1])
                   ? ""
                   : "tz: no time zone '" + w[1] + "' in the system's time zone database (is tzdata installed?)";
    }
    if (name == "seed") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseLong(w[1], l) ? "" : "seed needs an integer";
    }
    if (name == "default") {
        if (w.size() < 4 && !(w.size() == 3 && w[2] == "string")) {
            return "default needs KEY bool|int|string VALUE";
        }
        const std::string& type = w[2];
        if (type == "bool") {
            bool b = false;
            return w.size() == 4 && parseBool(w[3], b) ? "" : "default bool needs true or false";
        }
        if (type == "int") {
            return w.size() == 4 && parseInt32(w[3], i) ? "" : "default int needs a 32-bit integer";
        }
        if (type == "string") {
            return "";
        }
        return "default type must be bool, int or string";
    }
    if (name == "launch" || name == "back" || name == "background" || name == "foreground" || name == "dump" ||
        name == "gamedata" || name == "defaults" || name == "stats" || name == "context-loss") {
        return arity(0, 0);
    }
    if (name == "frames") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseInt32(w[1], i) && i >= 0 ? "" : "frames needs a count of 0 or more";
    }
    if (name == "seconds") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseDouble(w[1], d) && d >= 0 && d < 1e7 ? "" : "seconds needs a duration of 0 or more";
    }
    if (name == "touch") {
        if (std::string e = arity(2, 2); !e.empty()) return e;
        return parseDouble(w[1], d) && parseDouble(w[2], d) ? "" : "touch needs X Y";
    }
    if (name == "down" || name == "up") {
        if (std::string e = arity(3, 3); !e.empty()) return e;
        return parseInt32(w[1], i) && parseDouble(w[2], d) && parseDouble(w[3], d) ? "" : name + " needs ID X Y";
    }
    if (name == "key") {
        if (std::string e = arity(1, 2); !e.empty()) return e;
        if (w.size() > 2 && w[2] != "tap" && w[2] != "left" && w[2] != "right") return "key needs tap, left or right";
        return w[1] == "top" || w[1] == "bottom" ? "" : "key needs top or bottom";
    }
    if (name == "notify") {
        return w.size() >= 2 ? "" : "notify needs NAME [TEXT]";
    }
    if (name == "mode") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return w[1] == "practice" || w[1] == "local" || w[1] == "online" ? "" : "mode needs practice, local or online";
    }
    if (name == "scene") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        return parseInt32(w[1], i) ? "" : "scene needs an ID";
    }
    if (name == "balance") {
        if (std::string e = arity(1, 1); !e.empty()) return e;
        // The inventory answers 0 for any name; the game keeps one item.
        return w[1] == StoreMenu::kCurrencyItem ? "" : "balance: the game has no item '" + w[1] + "' (its one item is " +
                                                         StoreMenu::kCurrencyItem + ")";
    }
    if (name == "longest-frame") {
        return arity(0, 0);
    }
    bool known = false;
    if (std::string e = checkPlayCommand(c, known); known) {
        return e;
    }
    if (name == "screenshot") {
        return arity(1, 1);
    }
    return "unknown command '" + name + "'";
}

std::string Runner::execute(const Command& c, std::string& output)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    auto* defaults = engine::UserDefaults::getInstance();
    output = "ok";

    if (name == "time") {
        double epoch = 0;
        parseDouble(w[1], epoch);
        engine::Clock::setFixed(epoch);
    } else if (name == "tz") {
        if (!engine::Clock::setTimeZone(w[1])) {
            return "tz: the time zone " + w[1] + " could not be set";
        }
    } else if (name == "seed") {
        long long seed = 0;
        parseLong(w[1], seed);
        srand48(static_cast<long>(seed));
    } else if (name == "default") {
        const std::string& key = w[1];
        if (w[2] == "bool") {
            bool value = false;
            parseBool(w[3], value);
            defaults->setBoolForKey(key, value);
        } else if (w[2] == "int") {
            int value = 0;
            parseInt32(w[3], value);
            defaults->setIntegerForKey(key, value);
        } else {
            defaults->setStringForKey(key, textAfterWords(c.text, 3));
        }
        if (!defaults->flush()) {
            return "the user defaults could not be written";
        }
    } else if (name == "launch") {
        if (launched_) {
            return "launch may run only once";
        }
        launch();
    } else if (name == "frames") {
        int count = 0;
        parseInt32(w[1], count);
        frames(count);
    } else if (name == "seconds") {
        double duration = 0;
        parseDouble(w[1], duration);
        frames(static_cast<int>(std::lround(duration * 60.0)));
    } else if (name == "touch") {
        double x = 0, y = 0;
        parseDouble(w[1], x);
        parseDouble(w[2], y);
        touch(engine::Vec2(float(x), float(y)));
    } else if (name == "down" || name == "up") {
        int id = 0;
        double x = 0, y = 0;
        parseInt32(w[1], id);
        parseDouble(w[2], x);
        parseDouble(w[3], y);
        if (name == "down") {
            touchDown(id, engine::Vec2(float(x), float(y)));
        } else {
            touchUp(id, engine::Vec2(float(x), float(y)));
        }
    } else if (name == "back") {
        back();
    } else if (name == "background") {
        if (!launched_) {
            return "background needs a launched application";
        }
        background();
    } else if (name == "foreground") {
        if (!launched_) {
            return "foreground needs a launched application";
        }
        foreground();
    } else if (name == "key") {
        Player player = w[1] == "top" ? kTopPlayer : kBottomPlayer;
        const std::string which = w.size() > 2 ? w[2] : "tap";
        const PlayerKeys::Action action = which == "left"    ? PlayerKeys::Action::kLeft
                                          : which == "right" ? PlayerKeys::Action::kRight
                                                             : PlayerKeys::Action::kTap;
        engine::Vec2 at;
        if (!keyPoint(player, action, at)) {
            return "the " + w[1] + " player's " + which + " key has nothing to press";
        }
        const int id = kKeyTouchBase + player;
        touchDown(id, at);
        frames(1);
        touchUp(id, at);
        frames(1);
        char point[64];
        std::snprintf(point, sizeof point, "[%g,%g]", at.x, at.y);
        output = point;
    } else if (name == "notify") {
        std::string text = textAfterWords(c.text, 2);
        engine::Ref* object = nullptr;
        if (w.size() > 2) {
            object = engine::ValueObject::create(engine::Value(text));
        }
        engine::NotificationCenter::getInstance()->postNotification(w[1], object);
    } else if (name == "mode") {
        applyMode(w[1]);
    } else if (name == "scene") {
        int id = 0;
        parseInt32(w[1], id);
        if (GameApp::sceneManager == nullptr || !GameApp::sceneManager->hasScene(id)) {
            return "no scene is registered under " + w[1];
        }
        Common::changeScene(id);
    } else if (name == "dump") {
        output = Inspector::dumpTree(engine::Director::getInstance()->getRunningScene());
    } else if (name == "gamedata") {
        output = Inspector::dumpGameData();
    } else if (name == "defaults") {
        output = Inspector::dumpDefaults();
    } else if (name == "stats") {
        // The renderer's figures of the last frame drawn (the frames of a script with stats are drawn), and the
        // GL objects the engine holds in the current context.
        const engine::Renderer* r = renderer_.get();
        std::string objects;
        const engine::GLObjects::Counts live = engine::GLObjects::live();
        for (int k = 0; k < engine::GLObjects::kKinds; ++k) {
            objects += std::string(k ? "," : "") + "\"" + engine::GLObjects::kindName(engine::GLObjects::Kind(k)) +
                       "\":" + std::to_string(live.of[k]);
        }
        output = "{\"drawCalls\":" + std::to_string(r ? r->drawCalls() : 0) +
                 ",\"quads\":" + std::to_string(r ? r->quadsDrawn() : 0) +
                 ",\"textureBytes\":" + std::to_string(r ? r->textureBytesDrawn() : 0) +
                 ",\"residentTextureBytes\":" + std::to_string(engine::Texture2D::residentBytes()) +
                 ",\"compressedTextureBytes\":" + std::to_string(engine::Texture2D::compressedResidentBytes()) +
                 ",\"textureCompression\":\"" +
                 engine::textureCompressionName(renderer_ ? engine::pickTextureCompression()
                                                          : engine::TextureCompression::None) +
                 "\",\"glObjects\":{" + objects + "}}";
    } else if (name == "context-loss") {
        // As a phone loses its GL context (on pause, or when the system takes it back): this one is destroyed
        // with everything in it, and a new one is made on the same thread, as the phone's GL view does.
        if (!gl_) {
            return "context-loss needs a GL context";
        }
        gl_.reset();
        gl_ = engine::HeadlessGLContext::create(options_.frameWidth, options_.frameHeight);
        if (!gl_) {
            return "no new GL context could be made";
        }
        engine::GLObjects::restoreAll();
    } else if (name == "balance") {
        output = std::to_string(engine::CurrencyInventory::getInstance()->balance(w[1]));
    } else if (name == "longest-frame") {
        // Milliseconds of wall time, the waits for pictures decoded for the frame included (launching counts
        // as a frame).
        output = std::to_string(static_cast<long>(std::lround(longestFrame_ * 1000.0)));
        longestFrame_ = 0;
    } else if (name == "screenshot") {
        std::string error;
        if (!screenshot(w[1], error)) {
            return error;
        }
    } else {
        std::string error;
        executePlayCommand(c, output, error);
        return error;
    }
    return std::string();
}

int Runner::runScript(std::istream& in)
{
    // The whole script is read and checked first: a mistake on line 90 should not cost a long run.
    std::vector<Command> commands;
    bool malformed = false;
    bool wantsScreenshot = false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        Command command;
        command.line = number;
        command.text = text;
        command.words = splitWords(text);
        std::string error = checkCommand(command);
        if (!error.empty()) {
            std::cerr << "line " << number << ": " << error << "\n";
            malformed = true;
            continue;
        }
        wantsScreenshot = wantsScreenshot || command.words[0] == "screenshot" || command.words[0] == "stats" ||
                          command.words[0] == "context-loss";
        commands.push_back(std::move(command));
    }
    if (malformed) {
        return 2;
    }
    if (!prepare(options_.draw || wantsScreenshot)) {
        return 1;
    }
    // A notice may come before the command that waits for it runs: it is counted from the start.
    for (const Command& command : commands) {
        if (command.words[0] == "wait-notice") {
            watchNotice(command.words[1]);
        }
    }
    for (const Command& command : commands) {
        std::string output;
        std::string error = execute(command, output);
        if (!error.empty()) {
            std::cout.flush();
            std::cerr << "line " << command.line << ": " << error << "\n";
            return 1;
        }
        // Line by line, so a process reading along (another runner's test) sees each result as it comes.
        std::cout << output << std::endl;
    }
    std::cout.flush();
    return 0;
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
