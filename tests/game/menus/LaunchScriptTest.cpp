// The launch path through the runner's automation script: the splash, then the loading scene.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Searches the direct children only and returns the first with the tag, or null if the node has no
// children or none match. The result points into the parsed document, so it is valid only while
// that document lives.
const rapidjson::Value* childWithTag(const rapidjson::Value& node, int tag)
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

TEST(LaunchScript, SplashShowsTheLogosThenHandsOverToLoading)
{
    const RunnerRun run = runRunnerScript("launch\nseconds 5\ndump\nseconds 1.1\ndump\n");
    ASSERT_EQ(run.status, 0);
    // The count is asserted before any line is read, since a shorter output would make the
    // indexing below run past the end.
    ASSERT_EQ(run.out.size(), 5u);

    rapidjson::Document splash;
    splash.Parse(run.out[2].c_str());
    ASSERT_TRUE(splash.IsObject()) << run.out[2];
    const rapidjson::Value* layer = childWithTag(splash, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "SplashMenu");
    const rapidjson::Value* maker = childWithTag(*layer, 10001);
    const rapidjson::Value* platform = childWithTag(*layer, 10006);
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ((*maker)["opacity"].GetInt(), 0) << "the maker's logo has faded out by 5 s";
    EXPECT_EQ((*platform)["opacity"].GetInt(), 255) << "the platform's logo is up from 3.5 s to 5.5 s";

    rapidjson::Document loading;
    loading.Parse(run.out[4].c_str());
    ASSERT_TRUE(loading.IsObject()) << run.out[4];
    layer = childWithTag(loading, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "Loading");
    EXPECT_NE(childWithTag(*layer, 1), nullptr) << "the spinner";
}

} // namespace
