#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayerKeys.h"
#include "engine/base/Geometry.h"

class GameApp;
class DesktopHost;
namespace engine {
class HeadlessGLContext;
class Ref;
class Renderer;
}

struct RunnerOptions {
    bool headless = false;
    bool draw = false;
    bool demo = false;
    std::string script;        // "" none, "-" standard input
    std::string writable;      // "" a default folder (a fresh temporary one for scripts)
    std::string resources;     // "" the generated tree of the build
    int frameWidth = 576;      // pixels; 9:16 portrait by default
    int frameHeight = 1024;
    int scene = -1;            // a scene to show after launch (-1: the game's own first scene)
    std::string mode;          // practice | local | online ("" leaves the game's own)
    float demoSeconds = 10.0f;
    float windowSeconds = 0.0f;  // > 0: the window closes by itself after that long (smoke runs)
    bool frameLog = false;       // window: the longest main-thread frame of each scene on standard error
    bool simulate = false;     // a balance simulation: like a script, fresh saved state and a fixed clock
    // The desktop host (a Java VM with the host classes): its settings and online play.
    bool noHost = false;
    bool network = false;        // a headless run (script, demo) may reach the maker's services
    bool noNetwork = false;      // a window stays off them too: nothing leaves the loopback
    // ADDRESS:PORT that every service of the maker is sent to (a local test server; "" the build's hosts),
    // and a certificate authority trusted for its HTTPS ("" the system's).
    std::string services;
    std::string servicesCa;
    bool verbose = false;        // debug lines on standard error (the game's and the host's)
    std::string hostClasses;     // "" the classes built with the runner
    std::string peer;            // HOST:PORT that the invite button invites
    int peerPort = 0;            // port on which invitations are received (0: none)
    std::vector<std::string> hostSettings;  // KEY=VALUE
};

class Runner;

// Plays the running game by itself: the headless demo asks one for its input. A driver registers itself
// from its own source file (see registerDemoDriver), so adding one needs no change here.
class DemoDriver {
public:
    virtual ~DemoDriver() = default;
    // Once, after launch and the chosen scene and mode, before the first frame.
    virtual void start(Runner& runner) = 0;
    // Before every frame; may queue input or call the runner's input helpers.
    virtual void step(Runner& runner) = 0;
    // True when the demo has shown what it plays (the demo then ends before its time).
    virtual bool finished() const { return false; }
    // How it ended, for the demo's last line ("" to say nothing).
    virtual std::string summary() const { return std::string(); }
};
using DemoDriverFactory = std::function<std::unique_ptr<DemoDriver>()>;
// Returns true so that a driver can register with a namespace-scope initialiser.
bool registerDemoDriver(DemoDriverFactory factory);

// Hosts the game library as the Android host would: builds the application object, runs its launch call,
// drives frames, hands over touches, the back key and the background and foreground events.
class Runner {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    enum Player { kTopPlayer = 0, kBottomPlayer = 1 };
    // Touch ids of the two players' keys, apart from the ids a script uses for its own fingers.
    static constexpr int kKeyTouchBase = 1000;

    explicit Runner(const RunnerOptions& options);
    ~Runner();

    // Writable folder, resources, frame size, audio, clock; then the application object. False (with a
    // message on standard error) when set-up fails. withGL: an off-screen GL context is made first, so that
    // every texture of the run is uploaded and can be drawn.
    bool prepare(bool withGL);
    bool launch();
    bool launched() const { return launched_; }
    // After launch: the mode and scene chosen on the command line.
    void applyChosenSceneAndMode();

    // Fixed 1/60 s frames; a fixed clock moves with them.
    void frames(int count);
    void background();
    void foreground();
    // Draws the running scene as it stands (no frame advances) and writes a PNG.
    bool screenshot(const std::string& path, std::string& error);

    // Input at design coordinates; queued and delivered by the next frame.
    void touchDown(int id, const engine::Vec2& design);
    void touchUp(int id, const engine::Vec2& design);
    // Down, one frame, up, one frame.
    void touch(const engine::Vec2& design);
    // A tap on that player's tap target in the battle (the centre of that half when there is none).
    void tapPlayer(Player player);
    engine::Vec2 tapPoint(Player player) const;
    // Where one of that player's keys presses now: a tap is the tap point, or the confirm zone while the
    // player chooses a character; left and right are the carousel's arrows. False when there is nothing.
    bool keyPoint(Player player, PlayerKeys::Action action, engine::Vec2& at) const;
    void back();

    // Automation: one command per line, one result line per command on standard output.
    int runScript(std::istream& in);
    // Headless demo: launch, play for a while, print what ran and the scene.
    int runDemo();
    // A portrait window with the real clock; returns when the window closes or the game ends.
    int runWindow();
    static bool windowAvailable();

    // mode practice|local|online as the menus set it; false for another word.
    static bool applyMode(const std::string& mode);
    const RunnerOptions& options() const { return options_; }
    // The maker's services are reached in a window or with --network; every other run stays on the loopback.
    bool reachesServices() const;
    bool hasRenderer() const { return renderer_ != nullptr; }

private:
    struct Command {
        int line = 0;
        std::vector<std::string> words;
        std::string text;  // the whole line, trimmed (texts with spaces are cut from it)
    };
    // The script's commands (ScriptCommands.cpp): "" when the line is well formed, else the message.
    static std::string checkCommand(const Command& command);
    // "" on success, else the message.
    std::string execute(const Command& command, std::string& output);
    // The commands for online play and pacing (ScriptPlayCommands.cpp); `known` is false for other commands.
    static std::string checkPlayCommand(const Command& command, bool& known);
    bool executePlayCommand(const Command& command, std::string& output, std::string& error);
    void startDesktopHost();
    // With `pace real`, waits for the next 1/60 s tick of the wall clock.
    void pace();
    // Frames at 60 Hz of the wall clock until done() or `seconds` of it have passed; false on time-out.
    bool framesUntil(double seconds, const std::function<bool()>& done);
    // Counts the posts of a notification from the start of the run, for wait-notice.
    void watchNotice(const std::string& name);

    RunnerOptions options_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<engine::HeadlessGLContext> gl_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::string temporaryWritable_;
    std::unique_ptr<DesktopHost> desktopHost_;
    bool launched_ = false;
    bool inBackground_ = false;
    bool realPace_ = false;
    double nextFrameAt_ = 0;  // steady clock, seconds
    double longestFrame_ = 0; // seconds of the main thread's longest frame (or launch) since `longest-frame` asked
    engine::Ref* noticeTarget_ = nullptr;  // the observer of the notifications a script waits for
    std::map<std::string, int> notices_;   // posts not yet waited for, by name
};
