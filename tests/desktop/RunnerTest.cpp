#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the document even when parsing failed, since a fatal assertion cannot be used in a
// function that returns a value. Callers check the type before they read fields. The message is
// cut to 200 characters because a scene dump can be very long.
rapidjson::Document parse(const std::string& line)
{
    rapidjson::Document doc;
    doc.Parse(line.c_str());
    EXPECT_FALSE(doc.HasParseError()) << line.substr(0, 200);
    return doc;
}

// Looks at direct children only and returns the first match, or null. The pointer leads into the
// caller's document and is good only as long as that document lives unchanged.
const rapidjson::Value* childWithTag(const rapidjson::Value& node, int tag)
{
    for (const auto& child : node["children"].GetArray()) {
        if (child["tag"].GetInt() == tag) return &child;
    }
    return nullptr;
}

// Checks one dumped node and then, by recursion, everything below it. A fatal assertion leaves
// only the current call, so a broken child does not keep its siblings from being checked.
void expectNodeFields(const rapidjson::Value& node)
{
    ASSERT_TRUE(node.IsObject());
    EXPECT_TRUE(node["class"].IsString());
    EXPECT_TRUE(node["tag"].IsInt());
    EXPECT_TRUE(node["z"].IsInt());
    EXPECT_TRUE(node["visible"].IsBool());
    // Any JSON number will do here, whether whole or fractional, while tag, z and opacity must be
    // integers.
    for (const char* key : {"x", "y", "wx", "wy", "rotation", "rotationY"}) {
        EXPECT_TRUE(node[key].IsNumber()) << key;
    }
    for (const char* key : {"anchor", "size", "scale"}) {
        // Fatal, because asking for the size of something that is not an array would trip an
        // assertion inside the JSON library.
        ASSERT_TRUE(node[key].IsArray()) << key;
        EXPECT_EQ(node[key].Size(), 2u) << key;
    }
    EXPECT_TRUE(node["opacity"].IsInt());
    ASSERT_TRUE(node["color"].IsArray());
    EXPECT_EQ(node["color"].Size(), 3u);
    ASSERT_TRUE(node["children"].IsArray());
    for (const auto& child : node["children"].GetArray()) {
        expectNodeFields(child);
    }
}

TEST(RunnerScript, LaunchTwoSecondsAndDump)
{
    RunnerRun run = runRunnerScript("time 1798020000\ntz UTC\nlaunch\nseconds 2\ndump\ngamedata\nbalance currency_cocoa\ndefaults\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 8u) << run.err;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(run.out[i], "ok");

    rapidjson::Document scene = parse(run.out[4]);
    // Without the splash scene in the game yet, the launch switch finds nothing to show.
    if (!scene.IsNull()) {
        EXPECT_STREQ(scene["class"].GetString(), "Scene");
        expectNodeFields(scene);
        ASSERT_NE(childWithTag(scene, 8), nullptr);
    }

    // 1798020000 is Wednesday 23 December 2026, 10:00 UTC.
    rapidjson::Document data = parse(run.out[5]);
    ASSERT_TRUE(data.IsObject());
    EXPECT_EQ(data["cocoa"].GetInt(), 5);
    EXPECT_EQ(data["videoDate"].GetInt(), 126356);
    EXPECT_FALSE(data["bFreeRide"].GetBool());
    ASSERT_EQ(data["statementLock"].Size(), 20u);
    EXPECT_EQ(data["statementLock"][6].GetInt(), 1);
    EXPECT_EQ(data["statementLock"][7].GetInt(), 0);
    EXPECT_EQ(data["charPrice"][7].GetInt(), 8);
    EXPECT_STREQ(data["referralid"].GetString(), "");
    EXPECT_EQ(data["referral_cocoa"].Size(), 3u);
    for (const char* key : {"langType", "bDayPass", "charLock", "videoCount", "specialOffer", "referral", "showReferral",
                            "bMultiplayerMode", "bParctice", "showAds", "showMenu", "restTime"}) {
        EXPECT_TRUE(data.HasMember(key)) << key;
    }

    EXPECT_EQ(run.out[6], "5");
    rapidjson::Document stored = parse(run.out[7]);
    ASSERT_TRUE(stored.IsObject());
    EXPECT_FALSE(stored["start"].GetBool());
    EXPECT_EQ(stored["video_date"].GetInt(), 126356);
}

TEST(RunnerScript, SceneSwitchAndDumpFields)
{
    RunnerRun run = runRunnerScript("launch\nmode practice\nscene 0\nframes 1\ndump\ngamedata\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 6u);
    rapidjson::Document scene = parse(run.out[4]);
    ASSERT_TRUE(scene.IsObject());
    expectNodeFields(scene);
    EXPECT_STREQ(scene["class"].GetString(), "Scene");
    const rapidjson::Value* layer = childWithTag(scene, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "HelloWorld");
    EXPECT_EQ((*layer)["z"].GetInt(), 0);
    EXPECT_TRUE((*layer)["visible"].GetBool());

    rapidjson::Document data = parse(run.out[5]);
    EXPECT_TRUE(data["bParctice"].GetBool());
    EXPECT_EQ(data["bMultiplayerMode"].GetInt(), 0);
}

TEST(RunnerScript, DefaultsBeforeLaunchAndTheDayPass)
{
    // 1798020000 - 86399: the pass is still active at launch, so locked missions are free today.
    RunnerRun run = runRunnerScript("time 1798020000\ndefault day_pass int 1797933601\ndefault referral_id string ab cd\n"
                        "default start bool false\nlaunch\ngamedata\nbalance currency_cocoa\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 7u);
    rapidjson::Document data = parse(run.out[5]);
    EXPECT_TRUE(data["bDayPass"].GetBool());
    EXPECT_EQ(data["statementLock"][9].GetInt(), 3);
    EXPECT_STREQ(data["referralid"].GetString(), "ab cd");
    EXPECT_EQ(run.out[6], "0");  // the gift was marked as given
    EXPECT_NE(run.err.find("daypass last:1797933601 t:1798020000 (t-last):86399"), std::string::npos);
}

TEST(RunnerScript, MistakesAreReportedWithTheirLine)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"launch\nframes 2\njump 3\n", "line 3:"},
        {"# comment\n\nframes many\n", "line 3:"},
        {"default start bool maybe\n", "line 1:"},
        {"key left\n", "line 1:"},
        {"launch\nlaunch\n", "line 2:"},
        {"launch\nscene 99\n", "line 2:"},
        // The C library would read an unknown zone as UTC, and the inventory answers 0 for any name.
        {"launch\ntz Not/AZone\n", "line 2: tz: no time zone 'Not/AZone'"},
        {"launch\nbalance gold\n", "line 2: balance: the game has no item 'gold'"},
    };
    for (const Case& c : cases) {
        RunnerRun run = runRunnerScript(c.script);
        EXPECT_NE(run.status, 0) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.script << " -> " << run.err;
    }
    // A malformed line stops the script before anything runs.
    RunnerRun run = runRunnerScript("launch\ndump\nbogus\n");
    EXPECT_TRUE(run.out.empty());
}

// What a run would otherwise ignore or quietly replace is refused before it starts, saying why.
TEST(RunnerOptions, ChoicesTheRunCannotHonourAreRefused)
{
    struct Case {
        const char* arguments;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"--host-setting discovery.lan=OFF --headless --script -", 2, "discovery.lan takes on/off, not 'OFF'"},
        {"--host-setting no.such=1 --headless --script -", 2, "no setting 'no.such'"},
        {"--headless --script - --scene 2", 2, "a script uses its scene and mode commands"},
        {"--headless --script - --mode practice", 2, "a script uses its scene and mode commands"},
        {"--simulate 1 --scene 2", 2, "the simulator always plays battles"},
        {"--headless --script - --seed 3", 2, "--seed sets up the balance simulator; it needs --simulate N"},
        {"--headless --demo --rules 1,2", 2, "--rules sets up the balance simulator"},
        {"--network --no-network --headless --script -", 2, "contradict"},
        {"--headless --demo --seconds 0 --no-host --scene 99", 1, "--scene 99: no scene is registered under that ID"},
    };
    for (const Case& c : cases) {
        RunnerRun run = runRunner(c.arguments, "launch\n");
        EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << " -> " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
}

// A DISPLAY left behind with no server is said, and the run goes on headless instead of drawing nowhere.
TEST(RunnerOptions, ADisplayWithNoServerRunsHeadless)
{
    // SDL tried to open the display: what it keeps for the process is the window test's to suppress too.
    RunnerRun run = runRunner("--seconds 1 --no-host --no-network", "",
                              "DISPLAY=:97 WAYLAND_DISPLAY= LSAN_OPTIONS=suppressions=" + std::string(ZX_WINDOW_LEAKS));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("no window could be opened on the display (DISPLAY=:97"), std::string::npos) << run.err;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.back().rfind("after 1.00 s:", 0), 0u) << run.out.back();
}

// The names a run looked up, with the resolver guard preloaded into it (it refuses them all, so none leaves
// the machine). The sanitizer runtime accepts a library loaded before it.
std::vector<std::string> lookupsOf(const std::string& arguments, const std::string& script)
{
    char dir[] = "/tmp/zx-lookups-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string log = std::string(dir) + "/lookups";
    const char* asan = std::getenv("ASAN_OPTIONS");
    RunnerRun run = runRunner(arguments, script,
                              "LD_PRELOAD=" + std::string(ZX_LOOKUP_GUARD) + " ZX_LOOKUP_LOG=" + log +
                                  " ASAN_OPTIONS=" + (asan ? std::string(asan) + ":" : "") + "verify_asan_link_order=0");
    EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
    std::vector<std::string> names;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        names.push_back(line);
    }
    std::filesystem::remove_all(dir);
    return names;
}

// Scripts and the demo never look a name up: the start's service requests (the event list, the user's
// registration, analytics) fail at once. With --network the same script does ask for the maker's hosts,
// which shows the guard sees the run's look-ups.
TEST(RunnerOptions, OnlyANetworkRunLooksNamesUp)
{
    const std::string start = "time 1798020000\ntz UTC\nlaunch\nseconds 12\nscene 4\nseconds 3\nscene 11\nseconds 3\n";
    EXPECT_EQ(lookupsOf("--headless --script -", start), std::vector<std::string>{});
    // The demo from the splash on, through the loading and event screens to the main menu.
    char dir[] = "/tmp/zx-demo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    EXPECT_EQ(lookupsOf("--headless --demo --seconds 20 --scene 1 --writable " + std::string(dir), ""),
              std::vector<std::string>{});
    std::filesystem::remove_all(dir);
    // Wall time for the requests' look-ups on the worker: real pace, a few seconds.
    const std::vector<std::string> network = lookupsOf(
        "--headless --network --host-setting discovery.lan=off --script -", "pace real\n" + start);
    EXPECT_FALSE(network.empty());
}

TEST(RunnerScript, ScreenshotDrawsTheSceneOffScreen)
{
    char dir[] = "/tmp/zx-shot-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/shot.png";
    RunnerRun run = runRunnerScript("launch\nscene 0\nframes 1\nscreenshot " + file + "\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::ifstream png(file, std::ios::binary);
    char magic[8] = {};
    png.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove_all(dir);
}

TEST(RunnerScript, StatsGiveTheLastDrawnFramesFigures)
{
    RunnerRun run = runRunnerScript("stats\nlaunch\nseconds 8\nstats\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 4u);
    rapidjson::Document before = parse(run.out[0]);
    EXPECT_EQ(before["drawCalls"].GetInt(), 0);  // nothing drawn yet
    EXPECT_EQ(before["quads"].GetInt(), 0);
    rapidjson::Document menu = parse(run.out[3]);
    const int calls = menu["drawCalls"].GetInt();
    EXPECT_GE(calls, 1);
    EXPECT_GE(menu["quads"].GetInt(), calls);
    EXPECT_GT(menu["textureBytes"].GetUint64(), 0u);
    EXPECT_GE(menu["residentTextureBytes"].GetUint64(), menu["textureBytes"].GetUint64());
    // Drawn off screen on an ES context, which takes ETC1: the pictures are held compressed.
    EXPECT_STREQ(menu["textureCompression"].GetString(), "etc1");
    EXPECT_GT(menu["compressedTextureBytes"].GetUint64(), 0u);
    EXPECT_LE(menu["compressedTextureBytes"].GetUint64(), menu["residentTextureBytes"].GetUint64());
}

// Labels share atlas pages and runs of one sheet join across what they do not overlap, so the main menu and the
// players' choice of characters stay within a few draw calls.
TEST(RunnerScript, MainMenuAndCharacterChoiceAreDrawnInFewCalls)
{
    RunnerRun run = runRunnerScript("launch\nseconds 12\nstats\nmode practice\nscene 2\nseconds 3\nstats\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 7u);
    rapidjson::Document menu = parse(run.out[2]);
    rapidjson::Document choice = parse(run.out[6]);
    EXPECT_GE(menu["drawCalls"].GetInt(), 1);
    EXPECT_LE(menu["drawCalls"].GetInt(), 6);
    EXPECT_GE(choice["drawCalls"].GetInt(), 1);
    EXPECT_LE(choice["drawCalls"].GetInt(), 10);
}

TEST(RunnerScript, PlayerKeysTapTheBattleTargets)
{
    // While the players choose, the tap keys confirm their characters (the carousels' confirm zones, the top
    // one turned); then they tap the players' targets.
    RunnerRun run = runRunnerScript(
        "launch\nmode local\nscene 2\nframes 2\nkey bottom\nkey top\nseconds 1\ndump\nkey bottom\nkey top\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 10u);
    rapidjson::Document bottomConfirm = parse(run.out[4]);
    rapidjson::Document topConfirm = parse(run.out[5]);
    ASSERT_TRUE(bottomConfirm.IsArray() && topConfirm.IsArray());
    EXPECT_NEAR(bottomConfirm[1].GetDouble(), 450, 0.01);
    EXPECT_NEAR(topConfirm[1].GetDouble(), 2048 - 450, 0.01);
    rapidjson::Document scene = parse(run.out[7]);
    ASSERT_TRUE(scene.IsObject());
    const rapidjson::Value* battle = childWithTag(scene, 8);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(childWithTag(*battle, 101), nullptr) << "both carousels are done";
    EXPECT_EQ(childWithTag(*battle, 102), nullptr);
    const char* keys[] = {run.out[9].c_str(), run.out[8].c_str()};  // top, bottom
    for (int area : {107, 108}) {
        SCOPED_TRACE(area);
        const rapidjson::Value* half = childWithTag(*battle, area);
        ASSERT_NE(half, nullptr);
        const rapidjson::Value* menu = childWithTag(*half, 213);
        ASSERT_NE(menu, nullptr);
        ASSERT_GT((*menu)["children"].Size(), 0u);
        const rapidjson::Value& target = (*menu)["children"][0];
        rapidjson::Document point = parse(keys[area - 107]);
        ASSERT_TRUE(point.IsArray());
        EXPECT_NEAR(point[0].GetDouble(), target["wx"].GetDouble(), 0.01);
        EXPECT_NEAR(point[1].GetDouble(), target["wy"].GetDouble(), 0.01);
    }
    // The top player's target sits 300 units from the top edge, turned with the top half.
    rapidjson::Document top = parse(run.out[9]);
    EXPECT_NEAR(top[1].GetDouble(), 2048 - 300, 0.01);
    rapidjson::Document bottom = parse(run.out[8]);
    EXPECT_NEAR(bottom[1].GetDouble(), 300, 0.01);
}

TEST(RunnerScript, BackgroundAndForegroundRun)
{
    RunnerRun run = runRunnerScript("launch\nscene 0\nframes 1\nbackground\nframes 5\nforeground\nframes 1\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("today tm_wday"), std::string::npos);
}

TEST(RunnerScript, InterstitialsCoverTheGameOnlyWithTheHostSettingOn)
{
    // The language button asks for an interstitial; its items unfold under the ad, if there is one.
    const std::string script = "launch\nscene 3\nseconds 2\ntouch 1006 120\nframes 2\ndump\n";
    const struct {
        const char* options;
        bool covered;
        const char* said;
    } cases[] = {
        {"", false, "host: full-screen ad: skipped (interstitials are off on this desktop)"},
        {"--host-setting interstitials=on", true, "host: full-screen ad shown for 2.0 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        RunnerRun run = runRunnerScript(script, c.options);
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_EQ(run.out.size(), 6u);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        rapidjson::Document scene = parse(run.out[5]);
        bool ad = false;
        for (const auto& child : scene["children"].GetArray()) {
            ad = ad || std::string(child["class"].GetString()) == "AdLayer";
        }
        EXPECT_EQ(ad, c.covered);
    }
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The phone reads its resources from its package, a zip archive. From a zip of the generated tree the runner
// plays the main menu and a practice battle exactly as it does from the folder: the same pictures drawn.
TEST(RunnerScript, PlaysTheMenuAndAPracticeBattleFromAZipOfTheResources)
{
    char dir[] = "/tmp/zx-zip-run-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    auto script = [&](const std::string& name) {
        return "time 1798020000\ntz UTC\nseed 7\nlaunch\nseconds 12\nscreenshot " + folder + "/menu-" + name +
               ".png\nmode practice\nscene 2\nframes 2\nkey bottom\nkey top\nseconds 3\nkey bottom\nkey top\nseconds 8\ndump\nscreenshot " +
               folder + "/battle-" + name + ".png\n";
    };
    RunnerRun zipped = runRunnerScript(script("zip"), std::string("--resources ") + ZX_RESOURCE_ZIP);
    ASSERT_EQ(zipped.status, 0) << zipped.err;
    RunnerRun plain = runRunnerScript(script("folder"));
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(zipped.err.find("not found"), std::string::npos) << zipped.err;
    for (const char* failure : {"Failed to read", "Failed to load", "Failed to open", "Failed to play"}) {
        EXPECT_EQ(zipped.err.find(failure), std::string::npos) << zipped.err;
    }

    ASSERT_EQ(zipped.out.size(), 17u);
    rapidjson::Document scene = parse(zipped.out[15]);
    ASSERT_TRUE(scene.IsObject());
    const rapidjson::Value* battle = childWithTag(scene, 8);
    ASSERT_NE(battle, nullptr);
    EXPECT_NE(childWithTag(*battle, 107), nullptr) << "the battle has begun";
    EXPECT_EQ(childWithTag(*battle, 101), nullptr) << "both characters are chosen";
    for (const char* shot : {"menu", "battle"}) {
        const std::string fromZip = fileBytes(folder + "/" + shot + "-zip.png");
        EXPECT_GT(fromZip.size(), 1000u) << shot;
        EXPECT_TRUE(fromZip == fileBytes(folder + "/" + shot + "-folder.png"))
            << shot << ": the pictures differ (both are in " << folder << ")";
    }
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

// The phone's GL context can be lost mid-battle: headless, the context is destroyed and a new one made, and the
// battle goes on drawing the same picture from the same number of GL objects.
TEST(RunnerScript, AContextLostMidBattleIsMadeAgainWithTheSamePicture)
{
    char dir[] = "/tmp/zx-context-loss-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    RunnerRun run = runRunnerScript("time 1798020000\ntz UTC\nseed 3\nlaunch\nseconds 12\nmode practice\nscene 2\n"
                              "frames 2\nkey bottom\nkey top\nseconds 3\nkey bottom\nkey top\nseconds 6\n"
                              "screenshot " + folder + "/before.png\nstats\ncontext-loss\nscreenshot " + folder +
                              "/after.png\nstats\ncontext-loss\nseconds 2\nstats\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 22u) << run.err;
    const std::string before = fileBytes(folder + "/before.png");
    EXPECT_GT(before.size(), 1000u);
    EXPECT_TRUE(before == fileBytes(folder + "/after.png")) << "the pictures differ (both are in " << folder << ")";

    rapidjson::Document first = parse(run.out[15]);
    rapidjson::Document again = parse(run.out[18]);
    rapidjson::Document later = parse(run.out[21]);
    ASSERT_TRUE(first.HasMember("glObjects"));
    EXPECT_GT(first["glObjects"]["textures"].GetInt(), 5);
    EXPECT_GT(first["glObjects"]["programs"].GetInt(), 0);
    for (const char* kind : {"textures", "buffers", "programs", "shaders", "framebuffers", "renderbuffers"}) {
        EXPECT_EQ(again["glObjects"][kind].GetInt(), first["glObjects"][kind].GetInt()) << kind;
    }
    EXPECT_EQ(again["residentTextureBytes"].GetUint64(), first["residentTextureBytes"].GetUint64());
    EXPECT_GT(later["drawCalls"].GetInt(), 0) << "the battle goes on drawing";
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

TEST(RunnerWindow, OpensOnAVirtualDisplayAndClosesByItself)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    char dir[] = "/tmp/zx-window-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    const std::string command = "LSAN_OPTIONS=suppressions=" + std::string(ZX_WINDOW_LEAKS) + " xvfb-run -a " +
                                std::string(ZX_RUNNER_PATH) + " --seconds 1 --scene 0 --no-network --writable " +
                                folder + "/save > " + folder + "/out.txt 2> " + folder + "/err.txt";
    const int raw = std::system(command.c_str());
    std::stringstream err;
    err << std::ifstream(folder + "/err.txt").rdbuf();
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err.str();
    // Only the window prints its keys; a fallback to headless would say so instead.
    EXPECT_NE(err.str().find("top player: Q and W choose, A taps"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("running headless"), std::string::npos) << err.str();
    // The desktop host answers the launch's host calls.
    EXPECT_EQ(err.str().find("host calls are skipped"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("host: full-screen ads prepared"), std::string::npos) << err.str();
    // The launch wrote the player's state into the chosen folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "/save/UserDefaults.plist"));
    std::filesystem::remove_all(folder);
}

} // namespace
