#pragma once

// The platform as the event and banner scenes meet it: the event list and the maker's ad service over
// HTTPS, pictures and the user service over plain HTTP, all on 127.0.0.1.

#include "support/LoopbackServer.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zxtest {

struct TestCertificates;

class PlatformServers {
public:
    // Points the service settings and the HTTP client's trusted authority at the servers.
    bool start(const TestCertificates& certs);
    void stop();

    void setEventList(int status, const std::string& body);
    // How the event list and the ad service answer: normally, one byte every 100 ms for as long as the
    // client listens, or not at all (until stop()).
    enum class Manner { Normal, Drip, Hang };
    void setManner(Manner manner) { manner_ = manner; }
    void setImpressionAnswer(const std::string& body);
    // A picture served at /pics/<name>; any other name answers 404.
    void addPicture(const std::string& name, const std::vector<unsigned char>& bytes);
    std::string pictureUrl(const std::string& name) const;

    int hits(const std::string& path) const;
    // Query of the last event-list request; bodies of the last POST per path.
    std::string lastQuery() const;
    std::string lastBody(const std::string& path) const;

private:
    void count(const std::string& path, const std::string& body);
    // True when the answer was given by the manner (drip or hang) instead of the content.
    bool misbehave(httplib::Response& res);

    std::atomic<Manner> manner_{Manner::Normal};
    std::atomic<bool> stopping_{false};

    std::unique_ptr<nettest::LoopbackServer> tls_;
    std::unique_ptr<nettest::LoopbackServer> http_;
    mutable std::mutex mutex_;
    int listStatus_ = 200;
    std::string listBody_ = "[]";
    std::string impression_ = "{}";
    std::map<std::string, std::vector<unsigned char>> pictures_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> bodies_;
    std::string lastQuery_;
};

} // namespace zxtest
