#pragma once

// A game test with the recording host in a real JVM and a real HTTP server on loopback standing in for the
// maker's platform (service host, analytics host and geolocation service all on the one server).

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "support/LoopbackServer.h"
#include "engine/scene/Node.h"
#include "support/GameFixture.h"

namespace zxtest {

struct SeenRequest {
    std::string method;
    std::string target;  // path and raw query
    std::string body;
    std::string contentType;
};

class PlatformHostTest : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers every request to path with status and body (until changed).
    void answer(const std::string& path, int status, const std::string& body);
    std::vector<SeenRequest> requests();
    std::vector<SeenRequest> requestsTo(const std::string& path);
    // Runs frames until pred holds (a few seconds at most); false when it never did.
    bool runUntil(const std::function<bool()>& pred);
    // Frames enough for any request already sent to have arrived and been answered.
    void settle();

    // The objects posted under name since observe(name), retained.
    void observe(const std::string& name);
    std::vector<engine::RefPtr<engine::Ref>> posted;

    nettest::LoopbackServer server;

private:
    struct Route {
        int status;
        std::string body;
    };
    std::mutex mutex_;
    std::vector<SeenRequest> seen_;
    std::vector<std::pair<std::string, Route>> routes_;
    engine::RefPtr<engine::Node> observer_;
};

} // namespace zxtest
