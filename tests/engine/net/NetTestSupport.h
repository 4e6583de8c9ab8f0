/*
 * Lets a test drive an asynchronous HTTP request to its end from its own thread. makeRequest()
 * wires a request to a Recorder, and pumpUntil() keeps draining the main-thread queue and the pool
 * until a predicate, such as one on the Recorder's call count, holds. The Recorder copies the
 * response's values during the callback, so a test can check them after the response is gone.
 */
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Ref.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <chrono>
#include <string>
#include <thread>

namespace nettest {

// Runs frames (queue drain, pool drain) until the predicate holds or the limit passes.
template <typename Pred>
bool pumpUntil(Pred done, std::chrono::milliseconds limit = std::chrono::milliseconds(15000))
{
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThreadQueue::instance().drain();
        engine::AutoreleasePool::instance().drain();
        // Tested after both drains, so the effects of work done in this pass, releases included,
        // are seen without another sleep. A limit of zero returns false without draining.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Completion target that records what it was handed. Counts live instances to show lifetime.
class Recorder : public engine::Ref {
public:
    static int alive;
    static int callsWhenLastDestroyed;
    Recorder() { ++alive; }
    ~Recorder() override
    {
        --alive;
        // Kept in a static because the instance is gone by the time a test asks how many calls it
        // had received.
        callsWhenLastDestroyed = calls;
    }

    void onDone(engine::HttpClient* client, engine::HttpResponse* response)
    {
        ++calls;
        clientSeen = client;
        thread = std::this_thread::get_id();
        code = response->getResponseCode();
        succeed = response->isSucceed();
        failure = response->getFailure();
        body.assign(response->getResponseData().begin(), response->getResponseData().end());
        tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "<no request>";
        serverHeader = response->getResponseHeaderValue("x-served-by");
        error = response->getErrorBuffer();
    }

    int calls = 0;
    engine::HttpClient* clientSeen = nullptr;
    std::thread::id thread;
    long code = 0;
    bool succeed = false;
    engine::HttpResponse::Failure failure = engine::HttpResponse::Failure::None;
    std::string body;
    std::string tag;
    std::string serverHeader;
    std::string error;
};

inline engine::HttpRequest* makeRequest(const std::string& url, engine::Ref* target,
                                        engine::HttpRequest::Type type = engine::HttpRequest::Type::GET)
{
    auto* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(type);
    // The callback is a Recorder method, so target has to be a Recorder although the parameter
    // takes any Ref.
    request->setResponseCallback(target, &Recorder::onDone);
    return request;
}

} // namespace nettest
