// The launch path through the runner's automation script: the splash, then the loading scene.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the runner headless in a fresh temporary folder, which holds the script, the captured
// output and whatever the runner writes, and returns its standard output line by line. The exit
// code comes back through status; standard error is thrown away.
std::vector<std::string> runScript(const std::string& script, int& status)
{
    char dir[] = "/tmp/zx-front-script-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string folder = dir;
    // The unnamed stream dies at the end of this statement, so the script is flushed and closed
    // before the runner opens it.
    std::ofstream(folder + "/script.txt") << script;
    std::string resources;
#ifdef ZX_RESOURCE_DIR
    resources = std::string(" --resources ") + ZX_RESOURCE_DIR;
#endif
    const std::string command = std::string(ZX_RUNNER_PATH) + " --headless" + resources + " --writable " + folder +
                                " --script " + folder + "/script.txt > " + folder + "/out.txt 2> /dev/null";
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit code of 3 arrives as
    // 768. A command that could not start or did not exit normally gives -1.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::string> lines;
    std::ifstream out(folder + "/out.txt");
    for (std::string line; std::getline(out, line);) {
        lines.push_back(line);
    }
    std::filesystem::remove_all(folder);
    return lines;
}

// Looks at direct children only. The result points into the parsed document, so it must not
// outlive it.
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
    int status = 0;
    const std::vector<std::string> out = runScript("launch\nseconds 5\ndump\nseconds 1.1\ndump\n", status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(out.size(), 5u);

    rapidjson::Document splash;
    splash.Parse(out[2].c_str());
    ASSERT_TRUE(splash.IsObject()) << out[2];
    const rapidjson::Value* layer = childWithTag(splash, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "SplashMenu");
    const rapidjson::Value* maker = childWithTag(*layer, 10001);
    const rapidjson::Value* platform = childWithTag(*layer, 10006);
    ASSERT_NE(maker, nullptr);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ((*maker)["opacity"].GetInt(), 0) << "the maker's logo has faded out by 5 s";
    EXPECT_EQ((*platform)["opacity"].GetInt(), 255) << "the platform's logo is up from 3.5 s to 5.5 s";

    // The second dump is taken at 5 + 1.1 = 6.1 s, after the platform's logo has ended at 5.5 s.
    rapidjson::Document loading;
    loading.Parse(out[4].c_str());
    ASSERT_TRUE(loading.IsObject()) << out[4];
    layer = childWithTag(loading, 8);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ((*layer)["class"].GetString(), "Loading");
    EXPECT_NE(childWithTag(*layer, 1), nullptr) << "the spinner";
}

} // namespace
