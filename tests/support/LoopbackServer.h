#pragma once

// A real HTTP(S) server on 127.0.0.1 for the client tests, run on its own thread.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

class LoopbackServer {
public:
    // Plain HTTP when cert is empty, HTTPS otherwise.
    explicit LoopbackServer(const std::string& certFile = "", const std::string& keyFile = "")
    {
        if (certFile.empty()) {
            server_ = std::make_unique<httplib::Server>();
        } else {
            server_ = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
        }
    }

    ~LoopbackServer() { stop(); }

    httplib::Server& routes() { return *server_; }

    bool start()
    {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 500 && !server_->is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return server_->is_running();
    }

    void stop()
    {
        releaseStalls();
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }

    int port() const { return port_; }
    std::string url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

    // A handler that blocks until releaseStalls() (or a safety limit) lets it answer.
    void stallUntilReleased(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(stallMutex_);
        stallCv_.wait_for(lock, limit, [this] { return stallsReleased_; });
    }
    void releaseStalls()
    {
        {
            std::lock_guard<std::mutex> lock(stallMutex_);
            stallsReleased_ = true;
        }
        stallCv_.notify_all();
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex stallMutex_;
    std::condition_variable stallCv_;
    bool stallsReleased_ = false;
};

} // namespace nettest
