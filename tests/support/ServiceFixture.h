#pragma once

// Game tests of the platform service clients against a real HTTP server on 127.0.0.1 answering as the
// platform would, with the recording host in a real JVM supplying device facts.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "support/GameFixture.h"

#include "support/LoopbackServer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace svctest {

// One request as the server saw it.
struct Seen {
    std::string method;
    std::string path;
    std::string query; // raw text after '?', "" when none
    std::string body;
    std::string contentType;
};

class ServiceFixture : public zxtest::GameFixture {
protected:
    ServiceFixture();
    ~ServiceFixture() override;

    void SetUp() override;
    void TearDown() override;

    // What the server answers from now on.
    void answer(int status, const std::string& body);
    // Points the services at a port where nothing listens.
    void pointAtClosedPort();

    // Starts observing a notification name; each post is kept with the object it carried.
    void observe(const std::string& name);
    // Frames until `count` posts of name arrived (or a safety limit); true when they did.
    bool waitFor(const std::string& name, size_t count = 1);
    // Frames until every request sent has completed.
    bool waitIdle();
    const std::vector<engine::RefPtr<engine::Ref>>& posted(const std::string& name) { return posts_[name]; }

    std::vector<Seen> seen();
    Seen lastSeen();

    std::unique_ptr<nettest::LoopbackServer> server_;

private:
    engine::Ref* observer_ = nullptr;
    std::map<std::string, std::vector<engine::RefPtr<engine::Ref>>> posts_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
    int status_ = 200;
    std::string body_ = "{}";
};

} // namespace svctest
