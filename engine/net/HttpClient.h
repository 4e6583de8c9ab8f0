#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class HttpRequest;

// The shared asynchronous HTTP client. send() (main thread) retains the request and hands a copy of its
// contents to one worker thread that runs every transfer; the completion is posted to the MainThreadQueue
// and runs on the main thread, after which the request (and through it the target) is released.
// Reference counts are only touched on the main thread.
class HttpClient {
public:
    static HttpClient* getInstance();

    // Main thread. A request with an empty URL completes (on the main thread, later) as a failure.
    void send(HttpRequest* request);

    // Seconds allowed to establish the connection (TCP and TLS).
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    // Seconds the transfer may go without receiving a byte before it is abandoned. 0: no limit (either).
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // Extra certificate authority bundle (PEM) trusted for HTTPS; "" goes back to the system's set only.
    void setCAFile(const std::string& path);
    std::string getCAFile() const;
    // Offline: every request sent afterwards fails as unreachable without touching the network, and its
    // completion comes with the next delivery of finished work, so runs that must repeat never wait on it.
    void setOffline(bool offline) { offline_ = offline; }
    bool isOffline() const { return offline_; }

    // The libcurl settings one transfer was started with, as applied (read time-out = low-speed time).
    struct AppliedOptions {
        std::string url;
        long connectTimeout = 0;
        long lowSpeedTime = 0;
        long lowSpeedLimit = 0;
        bool verifyPeer = false;
        long verifyHost = 0;
        std::string caFile;
    };
    using OptionsObserver = std::function<void(const AppliedOptions&)>;
    // Diagnostics: called on the worker thread as each transfer starts, for requests sent while it is set.
    void setOptionsObserver(OptionsObserver observer) { optionsObserver_ = std::move(observer); }

    // Requests sent whose completion has not run yet.
    size_t pendingCount() const;

    // Abandons transfers in flight, joins the worker, releases the requests it still held, drops
    // completions already queued (they release their request without calling it back) and restores the
    // default time-outs (30 s each), the CA setting and the options observer. Main thread.
    void resetForTests();

    ~HttpClient();

    struct Transfer;

private:
    HttpClient();
    void ensureWorker();
    void stopWorker(std::vector<std::shared_ptr<Transfer>>& abandoned);
    void workerLoop();
    void deliver(const std::shared_ptr<Transfer>& transfer);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::shared_ptr<Transfer>> incoming_;
    bool stopping_ = false;
    void* multi_ = nullptr; // CURLM*, owned by the worker while it runs
    std::thread worker_;

    // Main thread only.
    int connectTimeout_ = 30;
    int readTimeout_ = 30;
    std::string caFile_;
    bool offline_ = false;
    OptionsObserver optionsObserver_;
    unsigned generation_ = 0;
    size_t pending_ = 0;
};

} // namespace engine
