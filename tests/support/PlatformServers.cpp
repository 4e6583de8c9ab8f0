#include "support/PlatformServers.h"

#include "support/FrontFixture.h"
#include "engine/net/HttpClient.h"
#include "platform/ServiceSettings.h"

#include <chrono>
#include <thread>

namespace zxtest {

bool PlatformServers::start(const TestCertificates& certs)
{
    tls_ = std::make_unique<nettest::LoopbackServer>(certs.dir + "/server.pem", certs.dir + "/server.key");
    http_ = std::make_unique<nettest::LoopbackServer>();

    tls_->routes().Get("/tessalygames/events2.php", [this](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_[req.path];
            const size_t mark = req.target.find('?');
            lastQuery_ = mark == std::string::npos ? std::string() : req.target.substr(mark + 1);
        }
        if (misbehave(res)) {
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        res.status = listStatus_;
        res.set_content(listBody_, "application/json");
    });
    tls_->routes().Post(R"(/vorlanegames/ads/api/(\w+)\.php)", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path, req.body);
        if (misbehave(res)) {
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        res.set_content(req.path.find("impression") != std::string::npos ? impression_ : "{}", "application/json");
    });
    http_->routes().Get(R"(/pics/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path, "");
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = pictures_.find(req.matches[1]);
        if (it == pictures_.end()) {
            res.status = 404;
            return;
        }
        res.set_content(std::string(it->second.begin(), it->second.end()), "image/png");
    });
    http_->routes().Post(R"(/vorlanegames/apis/(\w+)\.php)", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path, req.body);
        res.set_content("{\"status\":\"0\"}", "application/json");
    });
    if (!tls_->start() || !http_->start()) {
        return false;
    }
    auto& settings = Tessaly::serviceSettings();
    settings.platformHost = "127.0.0.1";
    settings.platformHttpsPort = tls_->port();
    settings.platformHttpPort = http_->port();
    engine::HttpClient::getInstance()->setCAFile(certs.dir + "/ca.pem");
    return true;
}

bool PlatformServers::misbehave(httplib::Response& res)
{
    switch (manner_.load()) {
    case Manner::Normal: return false;
    case Manner::Hang:
        tls_->stallUntilReleased();
        return true;
    case Manner::Drip:
        res.set_chunked_content_provider("application/json", [this](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return !stopping_ && sink.write("[", 1);
        });
        return true;
    }
    return false;
}

void PlatformServers::stop()
{
    stopping_ = true;
    if (tls_) tls_->stop();
    if (http_) http_->stop();
}

void PlatformServers::setEventList(int status, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listStatus_ = status;
    listBody_ = body;
}

void PlatformServers::setImpressionAnswer(const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    impression_ = body;
}

void PlatformServers::addPicture(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[name] = bytes;
}

std::string PlatformServers::pictureUrl(const std::string& name) const
{
    return http_->url("/pics/" + name);
}

int PlatformServers::hits(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

std::string PlatformServers::lastQuery() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lastQuery_;
}

std::string PlatformServers::lastBody(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = bodies_.find(path);
    return it == bodies_.end() ? std::string() : it->second;
}

void PlatformServers::count(const std::string& path, const std::string& body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++hits_[path];
    bodies_[path] = body;
}

} // namespace zxtest
