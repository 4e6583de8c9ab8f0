/*
 * Sends real requests through the shared HttpClient to a server on the loopback and checks what
 * reaches the completion target. Transfers finish away from the main thread and put their
 * completion in the MainThreadQueue; the callback runs only when the main thread drains that
 * queue, which pumpUntil does repeatedly until its condition holds. The client and the queue are
 * shared by the whole process, so each test starts from a reset client and leaves both empty.
 * Reference counts matter throughout: a request keeps its target alive until the completion has
 * run or the request is dropped.
 */
#include "support/LoopbackServer.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nettest::pumpUntil;
using nettest::Recorder;

int Recorder::alive = 0;
int Recorder::callsWhenLastDestroyed = -1;

namespace {

// What the /echo handler saw of the last request. The fields start empty, so an empty method means
// that no request got there.
struct Arrival {
    std::string method;
    std::string body;
    std::string contentType;
    std::string custom;
    std::string formField;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& r = server_.routes();
        r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Served-By", "loopback");
            res.set_content("hello there", "text/plain");
        });
        // Runs on a server thread while the test reads from the main thread, hence the lock.
        r.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(arrivalMutex_);
            arrival_.method = req.method;
            arrival_.body = req.body;
            arrival_.contentType = req.get_header_value("Content-Type");
            arrival_.custom = req.get_header_value("X-Custom");
            // The server parses the body into parameters only when the content type says it is a
            // URL-encoded form, so this field also depends on the header having arrived.
            arrival_.formField = req.get_param_value("gamecode");
            res.set_content("got " + req.body, "text/plain");
        });
        // The number in the path becomes the status: /status/404 answers 404 with the body "status
        // 404".
        r.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status " + std::string(req.matches[1]), "text/plain");
        });
        // Holds the answer back until releaseStalls(), which the tests using this route call
        // themselves.
        r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server_.stallUntilReleased();
            res.set_content("late", "text/plain");
        });
        r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            res.set_content("slow but steady", "text/plain");
        });
        // The routes are registered before the server starts, so no request can meet a half-filled
        // table.
        ASSERT_TRUE(server_.start());
        HttpClient::getInstance()->resetForTests();
        mainThread_ = std::this_thread::get_id();
    }

    void TearDown() override
    {
        // The order counts: the client drops its requests, the queue its leftover completions and
        // the pool its autoreleased requests. Each of these can hold a Recorder, so the live count
        // is checked after all three.
        HttpClient::getInstance()->resetForTests();
        engine::MainThreadQueue::instance().drain();
        engine::AutoreleasePool::instance().drain();
        server_.stop();
        EXPECT_EQ(Recorder::alive, 0) << "a completion target outlived its request";
    }

    Arrival arrival()
    {
        // Returns a copy made under the lock, so the test can read it while the server goes on.
        std::lock_guard<std::mutex> lock(arrivalMutex_);
        return arrival_;
    }

    nettest::LoopbackServer server_;
    std::mutex arrivalMutex_;
    Arrival arrival_;
    std::thread::id mainThread_;
};

// A port nobody listens on: bound, never listening, then closed.
int closedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then tells which one it was.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The address holds the port in network byte order, the URL needs it in host order.
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

} // namespace

TEST_F(HttpClientTest, GetCompletesOnMainThreadOnlyWhenTheQueueIsDrained)
{
    // A new object starts with one reference and RefPtr adds its own, making two; the release
    // leaves one. The target therefore survives the request, and the test can read it after the
    // callback.
    engine::RefPtr<Recorder> target(new Recorder());
    target->release(); // RefPtr holds the only outside reference
    HttpRequest* request = nettest::makeRequest(server_.url("/hello"), target.get());
    request->setTag("greeting");
    HttpClient::getInstance()->send(request);
    // A request counts as pending from send() until its completion has run, so this is 1 here and
    // 0 at the end, not 0 as soon as the transfer is done.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);

    // The worker finishes the transfer, but nothing is called back until the main thread drains.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Only looks at the queue and does not drain it, so the callback cannot have run when calls is
    // checked below.
    while (engine::MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(engine::MainThreadQueue::instance().pending(), 0u);
    EXPECT_EQ(target->calls, 0);

    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(target->calls, 1);
    EXPECT_EQ(target->thread, mainThread_);
    EXPECT_EQ(target->clientSeen, HttpClient::getInstance());
    EXPECT_TRUE(target->succeed);
    EXPECT_EQ(target->code, 200);
    EXPECT_EQ(target->body, "hello there");
    EXPECT_EQ(target->serverHeader, "loopback");
    EXPECT_EQ(target->tag, "greeting");
    EXPECT_EQ(target->failure, HttpResponse::Failure::None);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, PostSendsBodyBytesAndHeaderLines)
{
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    HttpRequest* request = nettest::makeRequest(server_.url("/echo"), target.get(), HttpRequest::Type::POST);
    // The %20 must arrive as it stands: the client sends the bytes as given and does no encoding
    // of its own.
    const std::string body = "gamecode=abc&name=a%20b";
    request->setRequestData(body.data(), body.size());
    request->setHeaders({"Content-Type: application/x-www-form-urlencoded", "X-Custom: forty two"});
    HttpClient::getInstance()->send(request);

    ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
    EXPECT_EQ(target->code, 200);
    EXPECT_EQ(target->body, "got " + body);
    Arrival seen = arrival();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.body, body);
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.custom, "forty two");
    // Parsed out of the body by the server, which shows that the form content type was understood
    // and not just passed along.
    EXPECT_EQ(seen.formField, "abc");
}

// Every HTTP answer is a completed transfer: the status is reported as is and the body kept.
TEST_F(HttpClientTest, ConcurrentRequestsReportEachStatusWithItsOwnTag)
{
    // Each status doubles as map key, path, tag and body text, so an answer delivered to the wrong
    // target shows up in several checks.
    const std::vector<int> statuses = {200, 201, 404, 500, 503};
    std::map<int, engine::RefPtr<Recorder>> targets;
    for (int status : statuses) {
        targets[status] = new Recorder();
        targets[status]->release();
        HttpRequest* request = nettest::makeRequest(server_.url("/status/" + std::to_string(status)),
                                                    targets[status].get());
        request->setTag("s" + std::to_string(status));
        HttpClient::getInstance()->send(request);
    }
    // The answers may come in any order, so the wait ends only when each target has been called.
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& entry : targets) {
            if (entry.second->calls == 0) return false;
        }
        return true;
    }));
    for (int status : statuses) {
        SCOPED_TRACE(status);
        const Recorder& r = *targets[status];
        EXPECT_EQ(r.calls, 1);
        EXPECT_EQ(r.code, status);
        EXPECT_TRUE(r.succeed);
        EXPECT_EQ(r.tag, "s" + std::to_string(status));
        EXPECT_EQ(r.body, "status " + std::to_string(status));
    }
}

TEST_F(HttpClientTest, RefusedConnectionGivesNegativeCode)
{
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/nothing";
    HttpClient::getInstance()->send(nettest::makeRequest(url, target.get()));

    ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
    // A transfer that failed has no HTTP status; a negative code cannot be confused with one.
    EXPECT_LT(target->code, 0);
    EXPECT_FALSE(target->succeed);
    EXPECT_EQ(target->failure, HttpResponse::Failure::Connect);
    EXPECT_FALSE(target->error.empty());
    EXPECT_EQ(target->thread, mainThread_);
}

TEST_F(HttpClientTest, MalformedAddressCompletesAsFailure)
{
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    // An empty address is not refused by send(): the failure arrives through the callback like
    // others, so callers have one path to handle.
    HttpClient::getInstance()->send(nettest::makeRequest("", target.get()));
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
    EXPECT_LT(target->code, 0);
    EXPECT_FALSE(target->succeed);
}

// Offline, a request to a live server never reaches it: it fails as unreachable in the very next drain,
// whatever the wall clock does.
TEST_F(HttpClientTest, OfflineRequestFailsInTheNextDrainWithoutReachingTheServer)
{
    auto* client = HttpClient::getInstance();
    client->setOffline(true);
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    client->send(nettest::makeRequest(server_.url("/echo"), target.get(), HttpRequest::Type::POST));
    EXPECT_EQ(target->calls, 0);
    // Checked straight after send() with no waiting, so the completion was queued by send()
    // itself. It is still not called from inside send(), as the zero calls above show.
    EXPECT_EQ(engine::MainThreadQueue::instance().pending(), 1u);
    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(target->calls, 1);
    EXPECT_FALSE(target->succeed);
    EXPECT_EQ(target->failure, HttpResponse::Failure::Connect);
    // The /echo handler never ran, although the server was up and the address was right.
    EXPECT_EQ(arrival().method, "");

    // Back online (and after a reset) requests go out again.
    client->resetForTests();
    EXPECT_FALSE(client->isOffline());
    client->send(nettest::makeRequest(server_.url("/hello"), target.get()));
    // The same target is used again, so its count goes on from 1 to 2.
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 2; }));
    EXPECT_TRUE(target->succeed);
}

// Every test process keeps to the loopback (the test main sets it): the local server is reached, a host
// name that only looks local is not, and neither is looked up.
TEST_F(HttpClientTest, LoopbackOnlyReachesLoopbackAddressesAlone)
{
    ASSERT_TRUE(HttpClient::isLoopbackOnly());
    struct Case {
        const char* url;
        bool loopback;
    };
    // The host alone decides. All of 127.x.x.x counts, as do ::1 and localhost in any letter case,
    // and a user name or port around the host changes nothing. A loopback address that is merely
    // the start of a longer name or part of the query does not count, nor does an address without
    // a scheme.
    const Case cases[] = {
        {"http://127.0.0.1:8080/x", true},  {"https://127.3.4.5/", true},        {"http://[::1]:9/a?b", true},
        {"http://LocalHost/", true},        {"http://user@127.0.0.1:1/", true},  {"http://127.0.0.1.example.com/", false},
        {"http://localhost.example.com/", false}, {"http://10.0.0.1/", false},  {"http://[::2]/", false},
        {"http://example.com/?to=127.0.0.1", false}, {"127.0.0.1", false},       {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HttpClient::isLoopbackUrl(c.url), c.loopback) << c.url;
    }

    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    auto* client = HttpClient::getInstance();
    // Names under .invalid are reserved and never resolve, so a lookup could only fail, and later;
    // the check below shows that the request failed within send().
    client->send(nettest::makeRequest("http://zantrix.invalid/echo", target.get()));
    EXPECT_EQ(engine::MainThreadQueue::instance().pending(), 1u);  // failed at once, before any worker
    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(target->calls, 1);
    EXPECT_EQ(target->failure, HttpResponse::Failure::Connect);
    client->send(nettest::makeRequest(server_.url("/hello"), target.get()));
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 2; }));
    EXPECT_TRUE(target->succeed);
}

// The stalling handler only answers when the test releases it, so a completion proves the time-out fired.
TEST_F(HttpClientTest, ReadTimeoutAbandonsStallingServer)
{
    // Set before send(), which is when the request takes its time-outs.
    HttpClient::getInstance()->setTimeoutForRead(1);
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    auto sent = std::chrono::steady_clock::now();
    HttpClient::getInstance()->send(nettest::makeRequest(server_.url("/stall"), target.get()));
    // A request keeps the time-out in force when it was sent.
    HttpClient::getInstance()->setTimeoutForRead(30);

    // Ten seconds is well short of the 30 set after sending, so a request that picked up the later
    // value would still be waiting here and fail the test.
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }, std::chrono::milliseconds(10000)));
    // Slightly under the full second, to leave room for coarse timing, yet enough to rule out an
    // immediate failure.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(900))
        << "it gave up before the time-out";
    EXPECT_LT(target->code, 0);
    EXPECT_FALSE(target->succeed);
    EXPECT_EQ(target->failure, HttpResponse::Failure::Timeout);
    // The handler is still blocked although the client has given up, so it is let go before the
    // server stops.
    server_.releaseStalls();
}

// With the 1-second setting a stall is cut (above); with 5 seconds an answer that takes 2 s comes through.
TEST_F(HttpClientTest, ReadTimeoutOfFiveSecondsLetsASlowAnswerThrough)
{
    HttpClient::getInstance()->setTimeoutForConnect(5);
    // The answer takes 2 seconds, which is over the 1-second limit of the test above and under
    // this one.
    HttpClient::getInstance()->setTimeoutForRead(5);
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    HttpClient::getInstance()->send(nettest::makeRequest(server_.url("/slow"), target.get()));
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 1; }));
    // Prints the transfer's error text if it failed.
    EXPECT_TRUE(target->succeed) << target->error;
    EXPECT_EQ(target->code, 200);
    EXPECT_EQ(target->body, "slow but steady");
}

// What each request was started with: the defaults, then the settings in force at its send(). The loopback
// stall above shows a short time-out cutting; this shows the 5 s setting reaching the transfer.
TEST_F(HttpClientTest, TransfersStartWithTheTimeoutsInForceWhenSent)
{
    std::mutex seenMutex;
    std::vector<HttpClient::AppliedOptions> seen;
    HttpClient* client = HttpClient::getInstance();
    // The observer may be called away from the main thread, so it records under a lock.
    client->setOptionsObserver([&](const HttpClient::AppliedOptions& o) {
        std::lock_guard<std::mutex> lock(seenMutex);
        seen.push_back(o);
    });
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    // The query changes nothing in the answer; it tells the three transfers apart and gives them
    // an order to sort by.
    client->send(nettest::makeRequest(server_.url("/hello") + "?defaults", target.get()));
    client->setTimeoutForConnect(5);
    client->setTimeoutForRead(5);
    client->send(nettest::makeRequest(server_.url("/hello") + "?five", target.get()));
    // A negative read time-out reaches the transfer as 0, while the connect time-out stays at the
    // 5 set before.
    client->setTimeoutForRead(-3);
    client->send(nettest::makeRequest(server_.url("/hello") + "?negative", target.get()));
    ASSERT_TRUE(pumpUntil([&] { return target->calls == 3; }));

    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_EQ(seen.size(), 3u);
    // Transfers can start in any order. Sorted by address they line up with the expected rows, as
    // ?defaults comes before ?five and ?five before ?negative.
    std::sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.url < b.url; });
    struct Expected {
        const char* query;
        long connect;
        long read;
    } expected[] = {{"?defaults", 30, 30}, {"?five", 5, 5}, {"?negative", 5, 0}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].query);
        EXPECT_EQ(seen[i].url, server_.url("/hello") + expected[i].query);
        EXPECT_EQ(seen[i].connectTimeout, expected[i].connect);
        // The read time-out is applied as a low-speed time, so it measures how long a transfer may
        // crawl and not how long it may take in all.
        EXPECT_EQ(seen[i].lowSpeedTime, expected[i].read);
        EXPECT_EQ(seen[i].lowSpeedLimit, 1);
        EXPECT_TRUE(seen[i].verifyPeer);
        EXPECT_EQ(seen[i].verifyHost, 2);
    }
}

// The scene that sent a request may leave the stage (and lose its last reference) before the answer.
TEST_F(HttpClientTest, RequestKeepsTargetAliveUntilItsCompletionHasRun)
{
    // Plain pointers here, since a RefPtr would keep the target alive and hide what is tested. The
    // target has one reference when created and two once the request has it; after both releases
    // only the one through the request is left.
    auto* target = new Recorder();
    auto* request = new HttpRequest();
    request->setUrl(server_.url("/hello"));
    request->setResponseCallback(target, &Recorder::onDone);
    HttpClient::getInstance()->send(request);
    request->release();
    target->release();
    ASSERT_EQ(Recorder::alive, 1);
    EXPECT_EQ(target->getReferenceCount(), 1u);

    // When this returns, target points to a destroyed object, so the checks below read only the
    // static record.
    ASSERT_TRUE(pumpUntil([] { return Recorder::alive == 0; }));
    // It was called back while alive, then its last reference went with the request.
    EXPECT_EQ(Recorder::callsWhenLastDestroyed, 1);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, ResetDropsRequestsInFlightWithoutCallingThem)
{
    auto* target = new Recorder();
    // Two requests share the target so that the reset meets both states: one still in flight at
    // the stalled server, one finished with its completion waiting in the queue.
    HttpClient::getInstance()->send(nettest::makeRequest(server_.url("/stall"), target));
    HttpClient::getInstance()->send(nettest::makeRequest(server_.url("/hello"), target));
    target->release();
    // Drops the autoreleased references to the requests, so that from here on only the client's
    // side keeps them, and through them the target, alive.
    engine::AutoreleasePool::instance().drain();
    ASSERT_EQ(Recorder::alive, 1);

    // Let the quick one finish on the worker so its completion is already queued when the client resets.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (engine::MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    HttpClient::getInstance()->resetForTests();
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    // The completion queued before the reset is still taken off here, but it must not call its
    // target: the record below shows 0 calls at destruction.
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(Recorder::alive, 0);
    EXPECT_EQ(Recorder::callsWhenLastDestroyed, 0);
    // Released only after the checks, so the stalled answer cannot have completed before the
    // reset.
    server_.releaseStalls();
}
