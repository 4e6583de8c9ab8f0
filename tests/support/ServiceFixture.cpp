/*
 * Stands a loopback HTTP server in for the platform and points the service settings at it, so the
 * clients' requests are recorded and given a canned answer. The request handler shares the answer
 * and the record with the test under one mutex. Notifications take another path: an observer
 * collects them by name while the test runs frames, and the wait methods poll those collections or
 * the client's pending count.
 */
#include "support/ServiceFixture.h"

#include "support/TestJvm.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/NotificationCenter.h"
#include "support/HostRecord.h"
#include "support/LoopbackServer.h"
#include "platform/LeaderboardHelper.h"
#include "platform/ServiceSettings.h"
#include "platform/UserProfileHelper.h"
#include "store/FVCSHelper.h"

#include <chrono>
#include <thread>

namespace svctest {

namespace {
// Registered during static initialisation, before the tests run. Google Test takes ownership of
// the environment, so nothing here deletes it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

constexpr int kWaitFrames = 5000; // about ten seconds with the 2 ms pause per frame
} // namespace

ServiceFixture::ServiceFixture() = default;
ServiceFixture::~ServiceFixture() = default;

void ServiceFixture::SetUp()
{
    GameFixture::SetUp();
    ASSERT_NE(zxtest::testJvm(), nullptr);
    zxtest::resetHost();
    Tessaly::UserProfileHelper::destroyInstanceForTests();
    Tessaly::LeaderboardHelper::destroyInstanceForTests();
    FVCSHelper::destroyInstanceForTests();

    server_ = std::make_unique<nettest::LoopbackServer>();
    // Requests are handled outside the test's thread, so the record and the answer are touched
    // only under the mutex. The answer is read when a request arrives, so a later answer() affects
    // only requests not yet handled.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Seen s;
        s.method = req.method;
        s.path = req.path;
        // The target still has its query, unlike the path: for "/a?x=1" the mark is 2 and the
        // query kept is "x=1".
        size_t mark = req.target.find('?');
        s.query = mark == std::string::npos ? "" : req.target.substr(mark + 1);
        s.body = req.body;
        s.contentType = req.get_header_value("Content-Type");
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(s);
        res.status = status_;
        res.set_content(body_, "application/json");
    };
    server_->routes().Get(".*", handler);
    server_->routes().Post(".*", handler);
    ASSERT_TRUE(server_->start());

    Tessaly::resetServiceSettings();
    // The port is known only once the server has started, so the settings are filled in after
    // that.
    Tessaly::serviceSettings().platformHost = "127.0.0.1";
    Tessaly::serviceSettings().platformHttpPort = server_->port();
    Tessaly::serviceSettings().itemDataService = server_->url("");

    observer_ = new engine::Ref();
}

void ServiceFixture::TearDown()
{
    // The callbacks capture this fixture and write to posts_, so they are removed before the posts
    // are dropped and the observer is released.
    engine::NotificationCenter::getInstance()->removeAllObservers(observer_);
    posts_.clear();
    engine::HttpClient::getInstance()->resetForTests();
    Tessaly::UserProfileHelper::destroyInstanceForTests();
    Tessaly::LeaderboardHelper::destroyInstanceForTests();
    FVCSHelper::destroyInstanceForTests();
    Tessaly::resetServiceSettings();
    observer_->release();
    observer_ = nullptr;
    // The handler uses mutex_ and seen_, which are declared after server_ and would be destroyed
    // before it if the server were left to the destructor.
    server_.reset();
    GameFixture::TearDown();
}

void ServiceFixture::answer(int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = status;
    body_ = body;
}

void ServiceFixture::pointAtClosedPort()
{
    // Starting and stopping a server yields a port number that was just free, so a connection to
    // it should be refused rather than answered.
    nettest::LoopbackServer closed;
    ASSERT_TRUE(closed.start());
    int port = closed.port();
    closed.stop();
    Tessaly::serviceSettings().platformHttpPort = port;
    Tessaly::serviceSettings().itemDataService = "http://127.0.0.1:" + std::to_string(port);
}

void ServiceFixture::observe(const std::string& name)
{
    engine::NotificationCenter::getInstance()->addObserver(
        observer_, name, [this, name](engine::Ref* object) { posts_[name].emplace_back(object); }, name);
}

bool ServiceFixture::waitFor(const std::string& name, size_t count)
{
    // The count is the total since observing began, not since this call: to wait for a second post
    // after a first, ask for 2. A name never observed runs through the whole limit and gives
    // false.
    for (int i = 0; i < kWaitFrames && posts_[name].size() < count; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return posts_[name].size() >= count;
}

bool ServiceFixture::waitIdle()
{
    auto* client = engine::HttpClient::getInstance();
    for (int i = 0; i < kWaitFrames && client->pendingCount() > 0; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The count is read again after this extra frame, so a request begun during it makes the
    // result false.
    frames(1);
    return client->pendingCount() == 0;
}

std::vector<Seen> ServiceFixture::seen()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

Seen ServiceFixture::lastSeen()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_.empty() ? Seen{} : seen_.back();
}

} // namespace svctest
