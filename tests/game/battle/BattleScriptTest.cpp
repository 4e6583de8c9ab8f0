#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// A practice battle driven through the runner's automation script, from the carousels to the first rule.
namespace {

const rapidjson::Value* child(const rapidjson::Value* node, int tag)
{
    if (!node || !node->IsObject() || !node->HasMember("children")) {
        return nullptr;
    }
    for (const auto& c : (*node)["children"].GetArray()) {
        if (c["tag"].GetInt() == tag) {
            return &c;
        }
    }
    return nullptr;
}

const rapidjson::Value* path(const rapidjson::Value& root, std::initializer_list<int> tags)
{
    const rapidjson::Value* node = &root;
    for (int tag : tags) {
        node = child(node, tag);
    }
    return node;
}

// Sprites under a node that show the given frame, with their visibility.
std::vector<bool> framesShown(const rapidjson::Value* node, const std::string& frame)
{
    std::vector<bool> found;
    std::function<void(const rapidjson::Value&)> walk = [&](const rapidjson::Value& n) {
        if (n.HasMember("frame") && frame == n["frame"].GetString()) {
            found.push_back(n["visible"].GetBool());
        }
        for (const auto& c : n["children"].GetArray()) {
            walk(c);
        }
    };
    if (node) {
        walk(*node);
    }
    return found;
}

bool enabled(const rapidjson::Value* node)
{
    return node && node->HasMember("enabled") && (*node)["enabled"].GetBool();
}

TEST(BattleScript, PracticeBattleFromTheCarouselsThroughTheCountdown)
{
    const RunnerRun run = runRunnerScript(
        "time 1798020000\n"
        "tz UTC\n"
        "seed 7\n"
        "launch\n"
        "mode practice\n"
        "scene 2\n"
        "frames 2\n"
        "dump\n"              // 7: choosing characters
        "touch 576 450\n"     // the bottom player confirms
        "seconds 0.5\n"
        "dump\n"              // 10: countdown waiting for the first tap
        "key bottom\n"        // the tap takes the tutorial away
        "seconds 1.2\n"
        "dump\n"              // 13: second light
        "seconds 2.5\n"
        "dump\n");            // 15: the countdown is over
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.out.size(), 16u) << run.err;

    rapidjson::Document selecting;
    selecting.Parse(run.out[7].c_str());
    ASSERT_FALSE(selecting.HasParseError());
    ASSERT_NE(path(selecting, {8}), nullptr);
    EXPECT_STREQ((*path(selecting, {8}))["class"].GetString(), "MainGame");
    ASSERT_NE(path(selecting, {8, 101}), nullptr);
    ASSERT_NE(path(selecting, {8, 102}), nullptr);
    EXPECT_FALSE(enabled(path(selecting, {8, 101, 157}))) << "the computer's carousel takes no touches";
    EXPECT_TRUE(enabled(path(selecting, {8, 102, 157})));
    EXPECT_FALSE(enabled(path(selecting, {8, 108, 213}))) << "areas wait for the characters";

    rapidjson::Document countdown;
    countdown.Parse(run.out[10].c_str());
    ASSERT_FALSE(countdown.HasParseError());
    EXPECT_EQ(path(countdown, {8, 101}), nullptr);
    EXPECT_EQ(path(countdown, {8, 102}), nullptr);
    EXPECT_TRUE(enabled(path(countdown, {8, 107, 213})));
    EXPECT_TRUE(enabled(path(countdown, {8, 108, 213})));
    EXPECT_EQ(framesShown(path(countdown, {8, 103}), "red_light.png"), std::vector<bool>{false});
    EXPECT_EQ(framesShown(path(countdown, {8, 108}), "select_char_1b.png"), std::vector<bool>{true});

    rapidjson::Document lights;
    lights.Parse(run.out[13].c_str());
    ASSERT_FALSE(lights.HasParseError());
    EXPECT_EQ(framesShown(path(lights, {8, 103}), "yellow_light.png"), std::vector<bool>{true});
    EXPECT_EQ(framesShown(path(lights, {8, 103}), "red_light.png"), std::vector<bool>{false});
    EXPECT_EQ(framesShown(path(lights, {8, 103}), "red_light_dark.png"), std::vector<bool>{true});

    rapidjson::Document over;
    over.Parse(run.out[15].c_str());
    ASSERT_FALSE(over.HasParseError());
    EXPECT_TRUE(framesShown(path(over, {8, 103}), "red_light.png").empty()) << "the lights are gone";
    const rapidjson::Value* score = path(over, {8, 108, 201});
    ASSERT_NE(score, nullptr);
    EXPECT_STREQ((*score)["text"].GetString(), "0");
}

// Two players at one keyboard: each browses with the arrow on the screen's side the key names (the top
// carousel is turned, so its arrows swap sides) and confirms with the tap key.
TEST(BattleScript, BothPlayersChooseTheirCharactersWithTheirOwnKeys)
{
    const RunnerRun run = runRunnerScript(
        "time 1798020000\n"
        "tz UTC\n"
        "seed 7\n"
        "launch\n"
        "mode local\n"
        "scene 2\n"
        "seconds 1\n"
        "key bottom right\n"   // 7: the bottom player's right arrow: the card from the left comes in
        "seconds 0.5\n"
        "key top right\n"      // 9: the top player's right arrow as the screen shows it
        "seconds 0.5\n"
        "key top right\n"      // 11
        "seconds 0.5\n"
        "key top\n"            // 13: both confirm with their tap keys
        "key bottom\n"         // 14
        "seconds 1\n"
        "dump\n"               // 16
        "key top left\n");     // the carousels are gone: nothing to press
    EXPECT_NE(run.status, 0) << "the last key should fail";
    ASSERT_EQ(run.out.size(), 17u) << run.err;
    EXPECT_NE(run.err.find("line 18: the top player's left key has nothing to press"), std::string::npos) << run.err;

    // The arrows pressed lie on the sides the keys name, the top carousel's mirrored.
    auto x = [&](int line) {
        rapidjson::Document point;
        point.Parse(run.out[line].c_str());
        return point.IsArray() ? point[0].GetDouble() : -1.0;
    };
    auto y = [&](int line) {
        rapidjson::Document point;
        point.Parse(run.out[line].c_str());
        return point.IsArray() ? point[1].GetDouble() : -1.0;
    };
    EXPECT_DOUBLE_EQ(x(7), 576 + 500);
    EXPECT_DOUBLE_EQ(y(7), 250);
    EXPECT_DOUBLE_EQ(x(9), 576 + 500);
    EXPECT_DOUBLE_EQ(y(9), 2048 - 250);
    EXPECT_DOUBLE_EQ(x(13), 576);
    EXPECT_DOUBLE_EQ(y(13), 2048 - 450);
    EXPECT_DOUBLE_EQ(y(14), 450);

    // Unlocked at first: 1, 2, 4, 5, 14, 15. Bottom: one step to the right brings the last (15) in; top:
    // its screen-right arrow is its own left one, two steps bring the third (4) in.
    rapidjson::Document chosen;
    chosen.Parse(run.out[16].c_str());
    ASSERT_FALSE(chosen.HasParseError());
    EXPECT_EQ(framesShown(path(chosen, {8, 108}), "select_char_15b.png"), std::vector<bool>{true});
    EXPECT_EQ(framesShown(path(chosen, {8, 107}), "select_char_4b.png"), std::vector<bool>{true});
}

} // namespace
