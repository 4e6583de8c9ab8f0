// zantrix-runner: plays the game on the desktop, or runs an automation script against it.
#include "Runner.h"
#include "Simulator.h"
#include "host/HostSettings.h"
#include "engine/base/Log.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// The caller picks the stream: standard output when help was asked for, standard error after an
// unknown option.
void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: zantrix-runner [options]\n"
                 "  --headless          no window, even when a display exists\n"
                 "  --script FILE|-     run automation commands from FILE (or standard input)\n"
                 "  --writable DIR      folder for the user defaults and other saved files\n"
                 "  --frame WxH         frame size in pixels (default 576x1024)\n"
                 "  --draw              draw every frame (headless: off-screen GL)\n"
                 "  --scene ID          after launch, switch to that scene\n"
                 "  --mode M            practice, local or online (as the menus set it)\n"
                 "  --demo              headless: launch and play by itself for a while\n"
                 "  --seconds S         length of the demo (default 10); in a window, close after S seconds\n"
                 "  --frame-log         window: print each scene's longest main-thread frame\n"
                 "  --resources DIR|ZIP resource folder or a zip archive of one (default: the folder the build\n"
                 "                      generates)\n"
                 "  --simulate N        play N battles of two computer players headless and print the figures\n"
                 "  --seed S            the simulation's seed (default 1)\n"
                 "  --rules LIST        the rules it plays, such as 1,2,5 (default all twelve)\n"
                 "  --skill A,B         the top and bottom players' skill from 0 to 1 (default 0.5,0.5)\n"
                 "  --handicap H        suggested (as the game suggests it before each battle) or the top\n"
                 "                      and bottom players' delays in ms, such as 0,150 (default none)\n"
                 "  --peer HOST:PORT    the runner that the invite button invites\n"
                 "  --peer-port PORT    receive invitations on this port\n"
                 "  --host-setting K=V  a desktop host setting (see desktop/host/java/zxhost/host.properties)\n"
                 "  --network           headless (script, demo): let the game reach the maker's services\n"
                 "  --no-network        in a window too, reach nothing past this machine\n"
                 "  --services A:PORT   send every service of the maker to A:PORT (HTTPS to PORT + 1), as a\n"
                 "                      local test server; automation then reaches it\n"
                 "  --services-ca FILE  trust this certificate authority for those services\n"
                 "  --no-host           no desktop host: every host call is skipped\n"
                 "  --verbose           also the debug lines of the game and the host on standard error\n");
}

// Accepts the text only when strtol consumes all of it. A number too large for long comes back as
// the limit of long and fails the range check too. `port` is written only on success, so a
// caller's default survives a refusal.
bool parsePort(const char* text, int& port)
{
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

// HOST:PORT with a host of letters, digits, dots and dashes (or an IPv6 address in brackets).
bool validPeer(const std::string& text)
{
    // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:7000"
    // splits at index 5, giving the host "[::1]" and the port 7000. A colon at index 0 means the
    // host is empty.
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    int port = 0;
    if (!parsePort(text.c_str() + colon + 1, port)) {
        return false;
    }
    for (size_t i = 0; i < colon; ++i) {
        char c = text[i];
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) {
            return false;
        }
    }
    return true;
}

// The fourth conversion is there to catch trailing text: "576x1024" fills three fields and passes,
// "576x1024p" fills four and is refused. Width and height may have been written even when the
// result is false, so the caller must not go on with them.
bool parseFrame(const char* text, int& width, int& height)
{
    char x = 0;
    char extra = 0;
    return std::sscanf(text, "%d%c%d%c", &width, &x, &height, &extra) == 3 && (x == 'x' || x == 'X') && width > 0 &&
           height > 0;
}

} // namespace

// Reads the options, refuses combinations that make no sense, then does one kind of run, tried in
// this order: simulator, script, window, demo. The exit code is 2 for a command line or script
// file that cannot be used and 1 when the simulator's game does not start; otherwise the run
// itself supplies it.
int main(int argc, char** argv)
{
#if defined(__GLIBC__)
    // Large buffers (picture files, decoded pictures, label pages on their way to GL) go back to the system
    // when freed, as a phone's allocator hands them back. Left to itself glibc raises this threshold after the
    // first large free and then keeps up to twice that freed at the top of its heap: some 20 MB at the menu.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Each line as it happens, also into a pipe (play.sh, a test reading along), in order with standard error.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RunnerOptions options;
    SimulatorOptions simulation;
    // Kept so that the check after the loop can name the option. That check has to wait for the
    // whole command line, because --simulate may come after the options that depend on it.
    std::string simulatorOption;  // the last option given that only the simulator reads
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves `i` past it, so the loop does not
        // read it as an option. It must be called once per option, as each call consumes an
        // argument. The pointer is into argv and stays valid for the whole run. When no argument
        // is left the process ends here with code 2.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zantrix-runner: %s needs %s\n", arg.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frame-log") {
            options.frameLog = true;
        } else if (arg == "--draw") {
            options.draw = true;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--script") {
            options.script = value("a file or -");
        } else if (arg == "--writable") {
            options.writable = value("a folder");
        } else if (arg == "--resources") {
            options.resources = value("a folder or a zip archive");
        } else if (arg == "--frame") {
            if (!parseFrame(value("WxH"), options.frameWidth, options.frameHeight)) {
                std::fprintf(stderr, "zantrix-runner: --frame needs WxH, for example 576x1024\n");
                return 2;
            }
        } else if (arg == "--scene") {
            char* end = nullptr;
            const char* text = value("a scene ID");
            long id = std::strtol(text, &end, 10);
            // The end pointer must reach the terminator, so "12a" is refused. The upper limit
            // keeps the later cast to int in range. 0 is a valid ID; the check after the loop
            // takes a negative scene as not chosen.
            if (*text == '\0' || *end != '\0' || id < 0 || id > 1000000) {
                std::fprintf(stderr, "zantrix-runner: --scene needs a scene ID\n");
                return 2;
            }
            options.scene = static_cast<int>(id);
        } else if (arg == "--mode") {
            options.mode = value("practice, local or online");
            if (options.mode != "practice" && options.mode != "local" && options.mode != "online") {
                std::fprintf(stderr, "zantrix-runner: --mode needs practice, local or online\n");
                return 2;
            }
        } else if (arg == "--seconds") {
            char* end = nullptr;
            const char* text = value("a duration");
            options.demoSeconds = std::strtof(text, &end);
            // Written as a negated >= so that NaN, which strtof accepts as "nan", is refused as
            // well: every comparison with NaN is false.
            if (*text == '\0' || *end != '\0' || !(options.demoSeconds >= 0)) {
                std::fprintf(stderr, "zantrix-runner: --seconds needs a duration\n");
                return 2;
            }
            // One option sets both lengths, since it is not known until after the loop whether the
            // run will be a demo or a window.
            options.windowSeconds = options.demoSeconds;
        } else if (arg == "--simulate") {
            char* end = nullptr;
            const char* text = value("a number of battles");
            const long n = std::strtol(text, &end, 10);
            // At least one battle, so that 0 battles can mean below that --simulate was not given.
            if (*text == '\0' || *end != '\0' || n < 1 || n > 10000000) {
                std::fprintf(stderr, "zantrix-runner: --simulate needs a number of battles\n");
                return 2;
            }
            simulation.battles = static_cast<int>(n);
        } else if (arg == "--seed") {
            simulatorOption = arg;
            char* end = nullptr;
            const char* text = value("a seed");
            const unsigned long long seed = std::strtoull(text, &end, 10);
            // strtoull accepts a minus sign and wraps the number around, turning -1 into the
            // largest value, so the sign is refused explicitly.
            if (*text == '\0' || *text == '-' || *end != '\0') {
                std::fprintf(stderr, "zantrix-runner: --seed needs a whole number\n");
                return 2;
            }
            simulation.seed = static_cast<unsigned long>(seed);
        } else if (arg == "--handicap") {
            simulatorOption = arg;
            std::string error;
            if (!parseSimulatorHandicap(value("suggested or two delays"), simulation, error)) {
                std::fprintf(stderr, "zantrix-runner: %s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--rules" || arg == "--skill") {
            simulatorOption = arg;
            std::string error;
            // Only the chosen branch is evaluated, so value() runs once and a single argument is
            // consumed.
            const bool ok = arg == "--rules" ? parseSimulatorRules(value("a list"), simulation.rules, error)
                                             : parseSimulatorSkill(value("two numbers"), simulation.skill, error);
            if (!ok) {
                std::fprintf(stderr, "zantrix-runner: %s\n", error.c_str());
                return 2;
            }
        } else if (arg == "--peer") {
            options.peer = value("HOST:PORT");
            if (!validPeer(options.peer)) {
                std::fprintf(stderr, "zantrix-runner: --peer needs HOST:PORT\n");
                return 2;
            }
        } else if (arg == "--peer-port") {
            // parsePort() writes straight into the options; a refused text leaves the earlier
            // value, but the run ends anyway.
            if (!parsePort(value("a port"), options.peerPort)) {
                std::fprintf(stderr, "zantrix-runner: --peer-port needs a port (1 to 65535)\n");
                return 2;
            }
        } else if (arg == "--host-setting") {
            std::string setting = value("KEY=VALUE");
            // Checked now, so a misspelt key ends the run with a reason before any Runner exists.
            // An empty string means the setting is accepted.
            if (std::string error = checkHostSetting(setting); !error.empty()) {
                std::fprintf(stderr, "zantrix-runner: --host-setting %s: %s\n", setting.c_str(), error.c_str());
                return 2;
            }
            // The text is kept as typed, blanks included, and repeated options add up in the order
            // given.
            options.hostSettings.push_back(setting);
        } else if (arg == "--host-classes") {
            options.hostClasses = value("a folder");
        } else if (arg == "--network") {
            options.network = true;
        } else if (arg == "--services") {
            options.services = value("ADDRESS:PORT");
            int port = 0;
            const size_t colon = options.services.rfind(':');
            // validPeer() has to come first: it guarantees that a colon exists, which makes colon
            // + 1 a usable position. It does not hand back the port, so the port is parsed again
            // for the tighter limit. HTTPS goes to the next port up, so 65534 is the highest that
            // leaves room for it (65535).
            if (!validPeer(options.services) || !parsePort(options.services.c_str() + colon + 1, port) || port > 65534) {
                std::fprintf(stderr, "zantrix-runner: --services needs ADDRESS:PORT (a port below 65535)\n");
                return 2;
            }
        } else if (arg == "--services-ca") {
            options.servicesCa = value("a file");
        } else if (arg == "--no-network") {
            options.noNetwork = true;
        } else if (arg == "--no-host") {
            options.noHost = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            // Ends the run at once: options after --help are not looked at, while a mistake before
            // it has already been reported.
            usage(stdout);
            return 0;
        } else {
            std::fprintf(stderr, "zantrix-runner: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }

    // Set after the loop, so --verbose works at any position, and before the first Runner is made,
    // so its start is covered too.
    engine::setDebugLines(options.verbose);

    // Options that the chosen kind of run would leave unused are refused rather than ignored.
    if ((options.scene >= 0 || !options.mode.empty()) && (!options.script.empty() || simulation.battles > 0)) {
        std::fprintf(stderr, "zantrix-runner: --scene and --mode choose the first screen of a window or the demo; %s\n",
                     !options.script.empty() ? "a script uses its scene and mode commands"
                                             : "the simulator always plays battles");
        return 2;
    }
    // With several such options the message names the last one: "--seed 1 --skill 1,0" complains
    // about --skill.
    if (!simulatorOption.empty() && simulation.battles == 0) {
        std::fprintf(stderr, "zantrix-runner: %s sets up the balance simulator; it needs --simulate N\n",
                     simulatorOption.c_str());
        return 2;
    }
    if (options.network && options.noNetwork) {
        std::fprintf(stderr, "zantrix-runner: --network and --no-network contradict each other\n");
        return 2;
    }

    if (simulation.battles > 0) {
        // Both flags must be set before the Runner is constructed, because it receives the options
        // there.
        options.headless = true;
        options.simulate = true;
        Runner runner(options);
        // The order matters: launch() is called only once prepare() has succeeded, and the battles
        // need both.
        if (!runner.prepare(false) || !runner.launch()) {
            return 1;
        }
        return runSimulation(runner, simulation, std::cout);
    }

    if (!options.script.empty()) {
        Runner runner(options);
        // A lone dash stands for standard input, so commands can be piped in; any other text is
        // opened as a file.
        if (options.script == "-") {
            return runner.runScript(std::cin);
        }
        std::ifstream file(options.script);
        if (!file) {
            std::fprintf(stderr, "zantrix-runner: cannot read %s\n", options.script.c_str());
            return 2;
        }
        // The commands are read from the open stream, so `file` has to outlive this call.
        return runner.runScript(file);
    }

    // windowAvailable() is asked last, so a headless or demo run never probes for a display.
    if (!options.headless && !options.demo && Runner::windowAvailable()) {
        Runner runner(options);
        return runner.runWindow();
    }
    // Getting here with neither flag set means that no window was available. The notice goes to
    // standard error and the run carries on as a demo.
    if (!options.headless && !options.demo) {
        std::fprintf(stderr, "zantrix-runner: no display; running headless\n");
    }
    // A demo asked for without --headless also arrives here, so the flag is set for every run that
    // reaches runDemo().
    options.headless = true;
    Runner runner(options);
    return runner.runDemo();
}
