// Completions reach the game through the director's frame, and a scene that has left the stage while its
// request was in flight is still alive (and safe to call) when the answer comes.
#include "support/LoopbackServer.h"
#include "NetTestSupport.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A scene that is the target of its own request and records what it sees in the callback. The
// static fields outlive the instances, so a test can still read the outcome after the scene has
// been destroyed.
class ServiceScene : public engine::Scene {
public:
    static int alive;
    // What the last destroyed scene had been told, for scenes that are gone when the test looks.
    static int callsWhenDestroyed;
    static std::string bodyWhenDestroyed;
    static ServiceScene* create() { return engine::createAutoreleased<ServiceScene>(); }
    ServiceScene() { ++alive; }
    ~ServiceScene() override
    {
        --alive;
        // Copied out here because this is the last moment the instance can be read.
        callsWhenDestroyed = calls;
        bodyWhenDestroyed = body;
    }

    void fetch(const std::string& url)
    {
        auto* request = HttpRequest::create();
        request->setUrl(url);
        // The request holds a reference to its target, so the scene may leave the stage before the
        // answer without being destroyed.
        request->setResponseCallback(this, &ServiceScene::onAnswer);
        HttpClient::getInstance()->send(request);
    }

    void onAnswer(HttpClient*, HttpResponse* response)
    {
        ++calls;
        code = response->getResponseCode();
        body.assign(response->getResponseData().begin(), response->getResponseData().end());
        thread = std::this_thread::get_id();
        // Taken inside the callback, so the test can tell whether the completion ran within a
        // frame or before it.
        frame = Director::getInstance()->getTotalFrames();
        wasRunning = isRunning();
    }

    int calls = 0;
    long code = 0;
    std::string body;
    std::thread::id thread;
    unsigned long long frame = 0;
    bool wasRunning = false;
};

int ServiceScene::alive = 0;
int ServiceScene::callsWhenDestroyed = -1;
std::string ServiceScene::bodyWhenDestroyed;

class DirectorDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server_.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello there", "text/plain");
        });
        // Runs on a server thread and blocks it until the test calls releaseStalls(), which keeps
        // the request in flight for as long as the test needs.
        server_.routes().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server_.stallUntilReleased();
            res.set_content("late answer", "text/plain");
        });
        ASSERT_TRUE(server_.start());
        HttpClient::getInstance()->resetForTests();
        Director::getInstance()->resetForTests();
    }

    void TearDown() override
    {
        // Stalled handlers are freed first, so no server thread is still waiting when the server
        // stops. Then the client, the queue and the director let go of what they hold, and only
        // after that can the count of live scenes be expected to be zero.
        server_.releaseStalls();
        HttpClient::getInstance()->resetForTests();
        engine::MainThreadQueue::instance().drain();
        Director::getInstance()->resetForTests();
        server_.stop();
        EXPECT_EQ(ServiceScene::alive, 0);
    }

    static void frame() { Director::getInstance()->mainLoop(1.0f / 60.0f); }

    // Runs a frame before each check, so done() sees the effect of at least one. The short sleep
    // gives the transfer time, and after 15 seconds the result is false instead of a hang.
    template <typename Pred>
    static bool framesUntil(Pred done)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    nettest::LoopbackServer server_;
};

} // namespace

TEST_F(DirectorDeliveryTest, CompletionRunsOnTheMainThreadInTheNextFrame)
{
    ServiceScene* scene = ServiceScene::create();
    Director::getInstance()->runWithScene(scene);
    // Lets the director put the scene on stage before the request goes out; wasRunning is checked
    // below.
    frame();
    scene->fetch(server_.url("/hello"));

    // The answer is in, but the game only hears of it when a frame runs.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Polls the queue without running a frame, so the completion stays queued and calls must still
    // be 0.
    while (engine::MainThreadQueue::instance().pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(engine::MainThreadQueue::instance().pending(), 0u);
    EXPECT_EQ(scene->calls, 0);
    unsigned long long before = Director::getInstance()->getTotalFrames();
    frame();
    ASSERT_EQ(scene->calls, 1);
    EXPECT_EQ(scene->thread, std::this_thread::get_id());
    // Holds only if the frame is counted before completions are handed out: with 1 frame before,
    // the callback must see at least 2.
    EXPECT_GT(scene->frame, before) << "delivered inside the frame";
    EXPECT_EQ(scene->code, 200);
    EXPECT_EQ(scene->body, "hello there");
    EXPECT_TRUE(scene->wasRunning);
}

TEST_F(DirectorDeliveryTest, SceneReplacedWhileWaitingLivesUntilItsCompletionHasRun)
{
    ServiceScene* scene = ServiceScene::create();
    Director::getInstance()->runWithScene(scene);
    frame();
    scene->fetch(server_.url("/stall"));

    Director::getInstance()->replaceScene(engine::Scene::create());
    // Gives the director time to make the switch and drop its own references to the old scene.
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_NE(Director::getInstance()->getRunningScene(), scene);
    // Off the stage; only the request holds it now.
    ASSERT_EQ(ServiceScene::alive, 1);
    // The raw pointer is still valid only because of this one reference, held through the request.
    EXPECT_EQ(scene->getReferenceCount(), 1u);
    EXPECT_FALSE(scene->isRunning());

    server_.releaseStalls();
    // From here on scene may not be touched: the object is gone, and the statics carry its record.
    ASSERT_TRUE(framesUntil([] { return ServiceScene::alive == 0; }));
    // It was called back (while alive) and then released with the request.
    EXPECT_EQ(ServiceScene::callsWhenDestroyed, 1);
    EXPECT_EQ(ServiceScene::bodyWhenDestroyed, "late answer");
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}
