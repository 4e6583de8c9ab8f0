/*
 * Runs the shared HTTP client against a loopback server whose routes drip, hang, flood or echo,
 * and checks which limit ends each transfer and what the completion and the log then hold. A test
 * sets its limits on the client, sends through timeOne or directly, and pumps until the Recorder
 * or Counter has been called back. Since the client is a singleton, the fixture resets it before
 * and after each test. Server handlers run on other threads, so what they share with the fixture
 * is atomic or released explicitly in TearDown.
 */
#include "support/LoopbackServer.h"
#include "NetTestSupport.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using nettest::pumpUntil;
using nettest::Recorder;
using Clock = std::chrono::steady_clock;

namespace {

// 5 x 1,048,576 = 5,242,880 bytes. This lies between the 1 MiB and 6 MiB limits used below and is
// exactly 80 blocks of 64 KiB, so the chunked route sends the same size as the plain one.
constexpr size_t kFiveMegabytes = 5u << 20;

// Servers that never misbehave by accident: they drip, hang and flood on purpose.
class HttpLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& r = server_.routes();
        r.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // The provider is called again until it returns false. Checking the flag after the
                // sleep lets the handler leave within about one 100 ms step of TearDown setting
                // it.
                return !stopping_ && sink.write("x", 1);
            });
        });
        r.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Holds this server thread until TearDown releases it, so the client has to give up by
            // itself.
            server_.stallUntilReleased();
            res.set_content("late", "text/plain");
        });
        r.Post("/hang", [this](const httplib::Request&, httplib::Response& res) {
            server_.stallUntilReleased();
            res.set_content("late", "text/plain");
        });
        r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The whole body is known here, so its length is declared in the headers.
            res.set_content(std::string(kFiveMegabytes, '['), "application/json");
        });
        r.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
                // The offset counts the body bytes already written: after 80 blocks it is
                // 5,242,880, and the next call ends the stream instead of writing.
                if (offset >= kFiveMegabytes) {
                    sink.done();
                    return true;
                }
                const std::string block(64 << 10, '[');
                return sink.write(block.data(), block.size());
            });
        });
        // A header block past any real one: 100 lines of 1 KB.
        r.Get("/headers", [](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 100; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(1024, 'h'));
            res.set_content("{}", "application/json");
        });
        r.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // Returns the number from the query, so a mixed-up answer can be told from the right
            // one.
            res.set_content(req.get_param_value("i"), "text/plain");
        });
        ASSERT_TRUE(server_.start());
        HttpClient::getInstance()->resetForTests();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
    }

    // The order matters. The log sink captures this fixture, so it goes first. The drip flag and
    // the stall release then let handlers return before the server is stopped. Both drains come
    // before the count of living Recorders, because a queued completion or a pooled request may
    // still hold one.
    void TearDown() override
    {
        engine::setLogSink(nullptr);
        stopping_ = true;
        server_.releaseStalls();
        HttpClient::getInstance()->resetForTests();
        engine::MainThreadQueue::instance().drain();
        engine::AutoreleasePool::instance().drain();
        server_.stop();
        EXPECT_EQ(Recorder::alive, 0);
    }

    // Sends one request and returns how long it took to complete.
    Clock::duration timeOne(Recorder* target, const std::string& path, HttpRequest::Type type,
                            HttpRequest::Answer kind = HttpRequest::Answer::Data)
    {
        HttpRequest* request = nettest::makeRequest(server_.url(path), target, type);
        request->setAnswerKind(kind);
        // 7 is the length of the form text without its terminating zero.
        if (type == HttpRequest::Type::POST) request->setRequestData("a=1&b=2", 7);
        const auto sent = Clock::now();
        HttpClient::getInstance()->send(request);
        // Wants a fresh Recorder for each call, as the wait ends on a count of exactly 1. EXPECT
        // is used because ASSERT cannot return from a function with a result; after a failed wait
        // the time returned is about 20 s, which also breaks the callers' upper bounds.
        EXPECT_TRUE(pumpUntil([&] { return target->calls == 1; }, std::chrono::seconds(20)));
        return Clock::now() - sent;
    }

    // Hands out a copy made under the lock, so a test can read the lines while the sink may still
    // add more.
    std::vector<std::string> logs()
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        return logs_;
    }

    nettest::LoopbackServer server_;
    std::atomic<bool> stopping_{false};
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

using std::chrono::milliseconds;

std::string ms(Clock::duration d)
{
    return std::to_string(std::chrono::duration_cast<milliseconds>(d).count()) + " ms";
}

} // namespace

// One byte every 100 ms never stalls, so only the limit on the whole transfer can end it.
TEST_F(HttpLimitsTest, ADrippingServerIsCutByTheTransferLimit)
{
    // The stall limit stands well past the transfer limit, so a loaded machine's pause cannot make it fire first.
    HttpClient::getInstance()->setTimeoutForRead(4);
    HttpClient::getInstance()->setTimeoutForTransfer(2);
    engine::RefPtr<Recorder> target(new Recorder());
    // Gives up the reference that came with new and leaves RefPtr's as the owner, so the Recorder
    // can die with the scope, as TearDown's count expects.
    target->release();
    const auto took = timeOne(target.get(), "/drip", HttpRequest::Type::GET);
    EXPECT_GE(took, milliseconds(1900)) << ms(took) << ": ended before the transfer limit (the stall check fired?)";
    EXPECT_LT(took, milliseconds(6000)) << ms(took);
    EXPECT_LT(target->code, 0);
    EXPECT_EQ(target->failure, HttpResponse::Failure::Timeout);
    // Searching backwards from position 0 tests for a prefix. It stops at the digit 2 because the
    // exact milliseconds vary, for example 2001 or 2014.
    EXPECT_EQ(target->error.rfind("Operation timed out after 2", 0), 0u) << target->error;
    EXPECT_NE(target->error.find("bytes received"), std::string::npos) << target->error;
}

// A server that takes the request and never answers: POST and GET give up after the same stall time.
TEST_F(HttpLimitsTest, AHangingPostGivesUpAsSoonAsAHangingGet)
{
    HttpClient::getInstance()->setTimeoutForRead(2);
    // 30 s is far past the 4.5 s bound below, so a run that passes can only have been ended by the
    // stall limit.
    HttpClient::getInstance()->setTimeoutForTransfer(30);
    for (HttpRequest::Type type : {HttpRequest::Type::GET, HttpRequest::Type::POST}) {
        SCOPED_TRACE(type == HttpRequest::Type::GET ? "GET" : "POST");
        engine::RefPtr<Recorder> target(new Recorder());
        target->release();
        const auto took = timeOne(target.get(), "/hang", type);
        EXPECT_GE(took, milliseconds(1900)) << ms(took);
        EXPECT_LT(took, milliseconds(4500)) << ms(took) << ": the stall time did not end it";
        EXPECT_EQ(target->failure, HttpResponse::Failure::Timeout);
        // Both time limits report Timeout; the text shows that it was the stall limit.
        EXPECT_EQ(target->error, "nothing moved for 2 s");
    }
}

// Five megabytes of JSON, with and without a declared length: refused as data, taken as a picture whose
// limit allows it. Nothing of a refused answer reaches the completion.
TEST_F(HttpLimitsTest, AnAnswerOverItsKindsLimitIsRefused)
{
    HttpClient* client = HttpClient::getInstance();
    // The defaults have to be read before the setters below replace them.
    EXPECT_EQ(client->getMaxAnswerBytes(HttpRequest::Answer::Data), engine::HttpLimits::kMaxDataBytes);
    EXPECT_EQ(client->getMaxAnswerBytes(HttpRequest::Answer::Picture), engine::HttpLimits::kMaxPictureBytes);
    // 1u << 20 is the 1,048,576 named in the expected error, and 6u << 20 is 6,291,456. The
    // 5,242,880 byte answer is over the first and under the second.
    client->setMaxAnswerBytes(HttpRequest::Answer::Data, 1u << 20);
    client->setMaxAnswerBytes(HttpRequest::Answer::Picture, 6u << 20);
    // With a declared length the size is known before the body; a chunked answer shows its size
    // only as the bytes are counted.
    for (const char* path : {"/big", "/big-chunked"}) {
        SCOPED_TRACE(path);
        engine::RefPtr<Recorder> data(new Recorder());
        data->release();
        timeOne(data.get(), path, HttpRequest::Type::GET);
        EXPECT_LT(data->code, 0);
        EXPECT_EQ(data->failure, HttpResponse::Failure::TooLarge);
        EXPECT_TRUE(data->body.empty());
        EXPECT_EQ(data->error, "the answer is larger than 1048576 bytes");

        engine::RefPtr<Recorder> picture(new Recorder());
        picture->release();
        timeOne(picture.get(), path, HttpRequest::Type::GET, HttpRequest::Answer::Picture);
        EXPECT_EQ(picture->code, 200) << picture->error;
        EXPECT_EQ(picture->body.size(), kFiveMegabytes);
    }
}

TEST_F(HttpLimitsTest, AHeaderBlockOverItsLimitIsRefusedNamingThatLimit)
{
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    timeOne(target.get(), "/headers", HttpRequest::Type::GET);
    EXPECT_LT(target->code, 0);
    EXPECT_EQ(target->failure, HttpResponse::Failure::TooLarge);
    // The filler values alone come to 100 x 1,024 = 102,400 bytes. The body is just two bytes, so
    // the answer limit cannot be the one that fires.
    EXPECT_EQ(target->error, "the header block is larger than 65536 bytes");
}

TEST_F(HttpLimitsTest, FailuresAreLoggedWithoutTheQuery)
{
    HttpClient::getInstance()->setTimeoutForRead(1);
    engine::RefPtr<Recorder> target(new Recorder());
    target->release();
    timeOne(target.get(), "/hang?code=SECRET1&udid=device-42#frag", HttpRequest::Type::GET);
    const auto lines = logs();
    // Stops here on any other count, since the next check reads the first line.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Failed to fetch '" + server_.url("/hang") + "': nothing moved for 1 s.");
    EXPECT_EQ(HttpClient::addressForLog("http://h/p?q=1"), "http://h/p");
    // A question mark after the hash belongs to the fragment, so the cut has to come at whichever
    // mark is first; cutting at the question mark alone would leave #f.
    EXPECT_EQ(HttpClient::addressForLog("http://h/p#f?x"), "http://h/p");
}

// A thousand requests at once: each completes exactly once, with its own answer.
TEST_F(HttpLimitsTest, AThousandRequestsInFlightEachCompleteOnce)
{
    constexpr int kRequests = 1000;
    // Counts per tag as well as in total: one request completing twice while another is lost would
    // still total 1000, but the map would then have 999 entries and one count of 2. The fields
    // have no lock, which relies on onDone running on the thread that pumps.
    struct Counter : engine::Ref {
        std::map<std::string, int> calls;
        int total = 0;
        int failed = 0;
        void onDone(HttpClient*, HttpResponse* response)
        {
            ++total;
            const std::string body(response->getResponseData().begin(), response->getResponseData().end());
            if (response->getResponseCode() != 200 || body != response->getHttpRequest()->getTag()) ++failed;
            ++calls[response->getHttpRequest()->getTag()];
        }
    };
    engine::RefPtr<Counter> counter(new Counter());
    counter->release();
    for (int i = 0; i < kRequests; ++i) {
        auto* request = HttpRequest::create();
        request->setUrl(server_.url("/echo?i=" + std::to_string(i)));
        request->setTag(std::to_string(i));
        request->setResponseCallback(counter.get(), &Counter::onDone);
        HttpClient::getInstance()->send(request);
    }
    // Drops the pool's references while the requests are in flight, so they live on only if the
    // client holds its own. Nothing has been pumped yet, hence all 1000 must still be pending.
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), size_t(kRequests));
    // At least, not exactly: an extra completion ends the wait too and is caught by the exact
    // check below.
    ASSERT_TRUE(pumpUntil([&] { return counter->total >= kRequests; }, std::chrono::seconds(60)));
    // Nothing more arrives later.
    pumpUntil([] { return false; }, milliseconds(200));
    EXPECT_EQ(counter->total, kRequests);
    EXPECT_EQ(counter->failed, 0);
    ASSERT_EQ(counter->calls.size(), size_t(kRequests));
    for (const auto& entry : counter->calls) EXPECT_EQ(entry.second, 1) << entry.first;
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}
