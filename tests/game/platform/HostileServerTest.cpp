// The event and maker banner scenes against a platform that means harm: pictures that attack decoders,
// answers that are not pictures, a server that drips and one that never answers.
#include "support/FrontFixture.h"
#include "support/PlatformServers.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/net/HttpClient.h"
#include "support/HostilePictures.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/TessalyEvent.h"
#include "platform/VorlaneBannerScene.h"

#include <time.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

namespace zxtest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class HostileServerTest : public WithSuiteCertificates<FrontFixture> {
protected:
    void SetUp() override
    {
        FrontFixture::SetUp();
        ASSERT_TRUE(certsMade_);
        ASSERT_TRUE(servers.start(*certs_));
        watch({"TessalyEvent_close", "VorlaneBannerScene_close"});
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
    }
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        engine::HttpClient::getInstance()->resetForTests();
        servers.stop();
        FrontFixture::TearDown();
    }

    // The scene is made (its layer sets the game's time-outs) before the test's own limits go in, so the
    // requests it sends on entering carry the test's.
    void enter(engine::Scene* scene, int stallSeconds, int transferSeconds)
    {
        auto* client = engine::HttpClient::getInstance();
        client->setTimeoutForRead(stallSeconds);
        client->setTimeoutForTransfer(transferSeconds);
        auto* director = engine::Director::getInstance();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
    }

    // Frames until done, the longest one measured in the main thread's own CPU time (a loaded machine's
    // scheduling does not count, work done on the main thread does).
    bool framesTimed(const std::function<bool()>& done, double& longestMs)
    {
        longestMs = 0;
        const auto end = Clock::now() + std::chrono::seconds(15);
        while (!done()) {
            if (Clock::now() > end) return false;
            const double before = threadCpuMs();
            frames(1);
            longestMs = std::max(longestMs, threadCpuMs() - before);
            std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }

    bool logged(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return std::any_of(logs_.begin(), logs_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    std::vector<std::string> cacheFiles()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(writablePath())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("event", 0) == 0) names.push_back(name);
        }
        return names;
    }
    bool closeShown() const
    {
        engine::Node* menu = find({8, Tessaly::Banner::kCloseMenuTag});
        return menu != nullptr && menu->isVisible();
    }

    PlatformServers servers;

private:
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

// A frame at 60 Hz. The race detector's build runs the main thread's copies of the answer several times
// slower; inflating the bomb on the main thread would still take seconds there.
#if defined(__SANITIZE_THREAD__)
constexpr double kFrameBudgetMs = 4 * 16.0;
#else
constexpr double kFrameBudgetMs = 16.0;
#endif

// Each is event 0's picture: refused off the main thread with a log line, nothing cached, the scene closes.
TEST_F(HostileServerTest, PicturesThatAttackTheDecoderAreRefusedAndNeverCached)
{
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
    } pictures[] = {
        {"huffman.jpg", truncatedHuffmanJPEG()},
        {"crafted.jpg", oversizedHuffmanJPEG()},
        {"huge.png", palettePNG(12000)},
        // Rows followed by 1 GiB of zeros in the same stream (1.4 MB): seconds of inflating, once.
        {"bomb.png", zeroTailPNG(4096, uint64_t(1) << 30)},
        {"answer.png", std::vector<unsigned char>({'{', '"', 's', 't', 'a', 't', 'u', 's', '"', ':', '0', '}'})},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        posts.clear();
        servers.addPicture(picture.name, picture.bytes);
        servers.setEventList(200, "[{\"image\":\"" + servers.pictureUrl(picture.name) +
                                      "\",\"param\":\"shp:x\",\"timeleft\":\"60\",\"packageId\":\"\"}]");
        const int before = servers.hits("/pics/" + std::string(picture.name));
        enter(Tessaly::TessalyEvent::scene(), 5, 10);
        double longest = 0;
        ASSERT_TRUE(framesTimed([&] { return postCount("TessalyEvent_close") > 0; }, longest));
        EXPECT_EQ(servers.hits("/pics/" + std::string(picture.name)), before + 1);
        EXPECT_LT(longest, kFrameBudgetMs) << "a frame's main-thread work took " << longest << " ms";
        RecordProperty(std::string("longest_frame_us_") + picture.name, static_cast<int>(longest * 1000));
        EXPECT_TRUE(logged("Failed to keep event picture 'event-" + std::string(picture.name) + "': not a picture."));
        EXPECT_TRUE(cacheFiles().empty()) << cacheFiles().front();
        frames(2);
        EXPECT_EQ(postCount("TessalyEvent_close"), 1);
    }
}

// One byte every 100 ms: only the limit on the whole transfer ends the list request, and the scene closes.
TEST_F(HostileServerTest, ADrippingEventListEndsAtTheTransferLimit)
{
    servers.setManner(PlatformServers::Manner::Drip);
    const auto start = Clock::now();
    // The stall limit stands well past the transfer limit, so a loaded machine's pause cannot make it fire first.
    enter(Tessaly::TessalyEvent::scene(), 4, 2);
    ASSERT_TRUE(framesUntil([&] { return postCount("TessalyEvent_close") > 0; }, std::chrono::seconds(15)));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, milliseconds(1900)) << "closed before the transfer limit";
    EXPECT_LT(took, milliseconds(6000));
    EXPECT_TRUE(logged("Failed to fetch '" ) && logged("/tessalygames/events2.php': Operation timed out after 2"));
}

// The maker banner's impression report (a POST) is never answered: it gives up at the stall limit as a GET
// does, and with nothing to show the close button comes once the game's time-outs have passed.
TEST_F(HostileServerTest, AHangingImpressionGivesUpAndTheCloseButtonComesWithTheTimeouts)
{
    servers.setManner(PlatformServers::Manner::Hang);
    const auto start = Clock::now();
    enter(Vorlane::VorlaneBannerScene::scene(), 2, 30);
    frames(1);
    engine::Node* menu = find({8, Tessaly::Banner::kCloseMenuTag});
    ASSERT_NE(menu, nullptr);
    // Frames of game time, run faster than the clock: the button waits for the give-up time, then shows.
    const int framesToGiveUp = int(Tessaly::Banner::giveUpSeconds() * 60.f);
    frames(framesToGiveUp - 10);
    EXPECT_FALSE(menu->isVisible());
    frames(12);
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(postCount("VorlaneBannerScene_close"), 0) << "it waits for the player";

    ASSERT_TRUE(framesUntil([&] { return logged("impression.php': nothing moved for 2 s."); }, std::chrono::seconds(15)));
    const auto took = Clock::now() - start;
    EXPECT_GE(took, milliseconds(1900));
    EXPECT_LT(took, milliseconds(4500));
}

} // namespace
} // namespace zxtest
