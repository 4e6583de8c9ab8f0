/*
 * Plays one scripted session through the runner and checks the states it dumps along the way.
 * runRunnerScript hands back the exit status, the output lines and the error text; lines starting
 * with a brace are JSON and are kept in script order. view, with the help of child, reduces a
 * scene dump to a LobbyView, so the test compares a few small values at each stage of the session.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The lobby driven through the runner's automation script: quick play, the host's answer, the online battle.
namespace {

// Searches direct children only, so a deeper node takes one call per level; the first match wins.
// The result points into the parsed document and is valid only as long as that document lives.
const rapidjson::Value* child(const rapidjson::Value& node, int tag)
{
    if (!node.IsObject() || !node.HasMember("children")) {
        return nullptr;
    }
    for (const auto& c : node["children"].GetArray()) {
        if (c["tag"].GetInt() == tag) {
            return &c;
        }
    }
    return nullptr;
}

// Visible lobby buttons (tags 11308..11310) and spinners (the sprite at z 12000) of a lobby dump.
struct LobbyView {
    std::string mainClass;
    int buttonsShown = 0;
    int spinners = 0;
};

// Text that does not parse, or a tree without a child tagged 8, yields the default view: empty
// class name and zero counts.
LobbyView view(const std::string& json)
{
    LobbyView v;
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    const rapidjson::Value* main = doc.IsObject() ? child(doc, 8) : nullptr;
    if (!main) {
        return v;
    }
    v.mainClass = (*main)["class"].GetString();
    for (const auto& c : (*main)["children"].GetArray()) {
        v.spinners += c["z"].GetInt() == 12000 && c["class"] == "Sprite" ? 1 : 0;
    }
    if (const rapidjson::Value* menu = child(*main, 11307)) {
        for (int tag : {11308, 11309, 11310}) {
            const rapidjson::Value* button = child(*menu, tag);
            // A visible button under a hidden menu is not counted, so hiding the menu alone brings
            // the count to 0.
            v.buttonsShown += button && (*button)["visible"].GetBool() && (*menu)["visible"].GetBool() ? 1 : 0;
        }
    }
    return v;
}

TEST(LobbyScriptTest, QuickPlayWaitsForTheHostAndAGameStartOpensTheOnlineBattle)
{
    // The design width of a 576 x 1024 frame is 1152: quick play sits at (576, 502).
    const std::string script = "launch\nscene 12\nseconds 1.2\ndump\n"
                               "touch 576 502\nframes 10\ndump\n"
                               "notify multiplayer_callback\nseconds 0.2\ndump\n"
                               "touch 576 502\nnotify multiplayer_GameStart\nseconds 0.5\ndump\n"
                               "seconds 0.6\ndump\ngamedata\n";
    const RunnerRun run = runRunnerScript(script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> dumps;
    for (const std::string& line : run.out) {
        if (!line.empty() && line[0] == '{') {
            dumps.push_back(line);
        }
    }
    // Five dump commands plus the closing gamedata make six JSON lines; dumps[5] is therefore the
    // game data, not a scene.
    ASSERT_EQ(dumps.size(), 6u) << run.err;

    const LobbyView idle = view(dumps[0]), waiting = view(dumps[1]), back = view(dumps[2]),
                    starting = view(dumps[3]), battle = view(dumps[4]);
    EXPECT_EQ(idle.mainClass, "MultiplayerMenu");
    EXPECT_EQ(idle.buttonsShown, 3);
    EXPECT_EQ(idle.spinners, 0);
    EXPECT_EQ(waiting.buttonsShown, 0);
    EXPECT_EQ(waiting.spinners, 1);
    EXPECT_EQ(back.buttonsShown, 3);
    EXPECT_EQ(back.spinners, 0);
    // Half a second after the start notice the lobby is still up with its spinner; 0.6 seconds
    // later the battle has replaced it.
    EXPECT_EQ(starting.mainClass, "MultiplayerMenu");
    EXPECT_EQ(starting.spinners, 1);
    EXPECT_EQ(battle.mainClass, "MainGame");

    rapidjson::Document data;
    data.Parse(dumps[5].c_str());
    ASSERT_TRUE(data.IsObject()) << dumps[5];
    EXPECT_EQ(data["bMultiplayerMode"].GetInt(), 1);
    EXPECT_FALSE(data["bParctice"].GetBool());
    EXPECT_FALSE(data["showAds"].GetBool());
    EXPECT_NE(run.err.find("MultiplayerMenu GameStartCallback"), std::string::npos);
}

} // namespace
