/*
 * Gives game tests a service host they control. SetUp starts a loopback HTTP server, points the
 * service settings at its port, and installs one handler that records GET and POST requests and
 * answers them from a table of routes. The handler can run off the test's thread, so the recorded
 * requests and the routes are shared under mutex_. A test sets its answers, triggers requests,
 * then pumps frames until the outcome arrives. TearDown undoes the global state before the base
 * fixture goes.
 */
#include "PlatformHostSupport.h"

#include <chrono>
#include <thread>

#include "support/HostRecord.h"
#include "support/TestJvm.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/Analytics.h"
#include "platform/RedeemCodeHelper.h"
#include "platform/ServiceSettings.h"

namespace zxtest {

namespace {
// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// from here on, so nothing deletes it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new JvmEnvironment(ZX_RECORDING_HOST_CLASSES));
}

void PlatformHostTest::SetUp()
{
    GameFixture::SetUp();
    ASSERT_NE(testJvm(), nullptr);
    resetHost();
    setHostText("getBundleId", "com.example.zx");
    setHostText("getUDID", "udid-1");

    // Handlers (not a pre-routing hook) so that the body has been read when the request is recorded.
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back({req.method, req.target, req.body, req.get_header_value("Content-Type")});
        // A path without a route keeps this 404, but its request has been recorded already.
        res.status = 404;
        for (const auto& route : routes_) {
            // The path excludes the query, so a route for "/a" also answers "/a?x=1", while the
            // record keeps the full target.
            if (route.first == req.path) {
                res.status = route.second.status;
                res.set_content(route.second.body, "application/json");
            }
        }
    };
    server.routes().Get(".*", handle);
    server.routes().Post(".*", handle);
    ASSERT_TRUE(server.start());

    Tessaly::resetServiceSettings();
    Tessaly::ServiceSettings& settings = Tessaly::serviceSettings();
    settings.platformHost = "127.0.0.1";
    settings.platformHttpPort = server.port();
    settings.analyticsHost = "127.0.0.1";
    settings.analyticsPort = server.port();
    settings.geolocationUrl = server.url("/json");
}

void PlatformHostTest::TearDown()
{
    engine::HttpClient::getInstance()->resetForTests();
    Tessaly::Analytics::destroyInstanceForTests();
    Tessaly::RedeemCodeHelper::destroyInstanceForTests();
    Tessaly::RedeemCodeHelper::setLocalCode(ZX_REDEEM_LOCAL_CODE);
    // The callback captures this and writes to posted, so it is unregistered before the node and
    // the fixture go away.
    if (observer_) engine::NotificationCenter::getInstance()->removeAllObservers(observer_.get());
    posted.clear();
    observer_.reset();
    Tessaly::resetServiceSettings();
    server.stop();
    GameFixture::TearDown();
}

void PlatformHostTest::answer(const std::string& path, int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replacing in place keeps one route for a path, so a later answer fully supersedes an earlier
    // one.
    for (auto& route : routes_) {
        if (route.first == path) {
            route.second = {status, body};
            return;
        }
    }
    routes_.push_back({path, {status, body}});
}

std::vector<SeenRequest> PlatformHostTest::requests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The copy is made under the lock, so callers can walk it while the server records more.
    return seen_;
}

std::vector<SeenRequest> PlatformHostTest::requestsTo(const std::string& path)
{
    std::vector<SeenRequest> out;
    for (const SeenRequest& r : requests()) {
        // This is a prefix match: it lets a query follow the path, but "/a" would match "/ab" too.
        if (r.target.compare(0, path.size(), path) == 0) out.push_back(r);
    }
    return out;
}

bool PlatformHostTest::runUntil(const std::function<bool()>& pred)
{
    // 1500 passes with a sleep of 2 ms make at least 3 seconds before giving up.
    for (int i = 0; i < 1500; ++i) {
        if (pred()) return true;
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The last frame may have fulfilled pred, so it is asked once more.
    return pred();
}

void PlatformHostTest::settle()
{
    runUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
}

void PlatformHostTest::observe(const std::string& name)
{
    // One node, made on first use, serves every observed name, which lets TearDown drop them with
    // one call.
    if (!observer_) observer_ = engine::Node::create();
    engine::NotificationCenter::getInstance()->addObserver(
        observer_.get(), name, [this](engine::Ref* object) { posted.emplace_back(object); }, name);
}

} // namespace zxtest
