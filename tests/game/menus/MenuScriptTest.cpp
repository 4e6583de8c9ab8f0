#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// From the main menu through the mission selection into a practice battle, driven through the runner's
// automation script as a player would tap.
namespace {

// The class of the running scene's main layer (tag 8) in a dump line.
std::string mainLayerClass(const std::string& dump)
{
    rapidjson::Document doc;
    doc.Parse(dump.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("children")) {
        return "<no scene>";
    }
    for (const auto& child : doc["children"].GetArray()) {
        if (child["tag"].GetInt() == 8) {
            return child["class"].GetString();
        }
    }
    return "<no main layer>";
}

TEST(MenuScriptTest, PracticeFromTheMainMenuThroughTheMissionsIntoTheBattle)
{
    // The visible area of the default 9:16 frame is 1152 x 2048 design units.
    const std::string script =
        "time 1798020000\ntz UTC\nlaunch\nscene 3\nframes 60\n"
        "touch 196 673\nframes 2\ndump\ngamedata\n"  // practice
        "seconds 1.2\ntouch 276 1294\n"              // mission 1 off: five stay chosen
        "touch 576 120\nseconds 1\ndump\ndefaults\n";  // start
    const RunnerRun run = runRunnerScript(script);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> json;
    for (const std::string& line : run.out) {
        if (!line.empty() && line[0] == '{') {
            json.push_back(line);
        }
    }
    ASSERT_EQ(json.size(), 4u);
    EXPECT_EQ(mainLayerClass(json[0]), "SettingsMenu");

    rapidjson::Document game;
    game.Parse(json[1].c_str());
    ASSERT_FALSE(game.HasParseError());
    EXPECT_TRUE(game["bParctice"].GetBool());
    EXPECT_EQ(game["bMultiplayerMode"].GetInt(), 0);

    EXPECT_EQ(mainLayerClass(json[2]), "MainGame");
    rapidjson::Document defaults;
    defaults.Parse(json[3].c_str());
    ASSERT_FALSE(defaults.HasParseError());
    ASSERT_TRUE(defaults.HasMember("unlock_statement_1"));
    EXPECT_EQ(defaults["unlock_statement_1"].GetInt(), 2);
    EXPECT_EQ(defaults["unlock_statement_2"].GetInt(), 1);
    EXPECT_EQ(defaults["unlock_statement_12"].GetInt(), 0);
}

} // namespace
