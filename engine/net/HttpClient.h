#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

// What one transfer may cost, whoever answers. Defaults here; the setters below change them per client.
struct HttpLimits {
    static constexpr int kConnectSeconds = 30;
    // Seconds with no byte moving either way (the request going out or the answer coming in).
    static constexpr int kStallSeconds = 30;
    // The whole transfer, connection included: a server that drips bytes is cut here.
    static constexpr int kTransferSeconds = 60;
    // Data answers (JSON, forms) are small; pictures as large as the picture decoder reads.
    static constexpr size_t kMaxDataBytes = size_t(1) << 20;
    static constexpr size_t kMaxPictureBytes = size_t(16) << 20;
    // The header block of any answer.
    static constexpr size_t kMaxHeaderBytes = size_t(64) << 10;
};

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
    // Seconds the transfer may go without a byte moving, in either direction, before it is abandoned (a POST
    // whose answer never starts gives up as soon as a GET does). 0: no limit (for each of these three).
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // Seconds the whole transfer may take, however steadily the bytes come.
    void setTimeoutForTransfer(int seconds);
    int getTimeoutForTransfer() const;
    // Largest answer body of each kind; a longer one ends the transfer as a failure (TooLarge). 0: no limit.
    void setMaxAnswerBytes(HttpRequest::Answer kind, size_t bytes);
    size_t getMaxAnswerBytes(HttpRequest::Answer kind) const;
    // Extra certificate authority bundle (PEM) trusted for HTTPS; "" goes back to the system's set only.
    void setCAFile(const std::string& path);
    std::string getCAFile() const;
    // Offline: every request sent afterwards fails as unreachable without touching the network, and its
    // completion comes with the next delivery of finished work, so runs that must repeat never wait on it.
    void setOffline(bool offline) { offline_ = offline; }
    bool isOffline() const { return offline_; }
    // Loopback only, for processes that must stay on this machine (tests, tools, scripted runs): a request
    // for any host but a loopback address or "localhost" fails as unreachable when it is sent, before its
    // name is looked up, and completes like an offline one. Process-wide, any thread; resetForTests keeps it.
    static void setLoopbackOnly(bool only);
    static bool isLoopbackOnly();
    // True when the URL's host is 127.0.0.0/8, ::1 or "localhost" (no name look-up: literal addresses only).
    static bool isLoopbackUrl(const std::string& url);

    // The libcurl settings one transfer was started with, as applied (read time-out = low-speed time).
    struct AppliedOptions {
        std::string url;
        long connectTimeout = 0;
        long lowSpeedTime = 0;
        long lowSpeedLimit = 0;
        long stallTime = 0;
        long transferTimeout = 0;
        size_t maxAnswerBytes = 0;
        bool verifyPeer = false;
        long verifyHost = 0;
        std::string caFile;
        bool noProxy = false;  // a loopback address is never sent through a proxy from the environment
    };
    using OptionsObserver = std::function<void(const AppliedOptions&)>;
    // Diagnostics: called on the worker thread as each transfer starts, for requests sent while it is set.
    void setOptionsObserver(OptionsObserver observer) { optionsObserver_ = std::move(observer); }

    // The address as logs may show it: without its query or fragment, which can carry codes and device ids.
    static std::string addressForLog(const std::string& url);

    // Requests sent whose completion has not run yet.
    size_t pendingCount() const;

    // Abandons transfers in flight, joins the worker, releases the requests it still held and drops
    // completions already queued (they release their request without calling it back), as a process that
    // ends does. Main thread.
    void abandonTransfers();
    // abandonTransfers(), then the HttpLimits defaults, the CA setting, online, and no options observer.
    void resetForTests();

    ~HttpClient();

    struct Transfer;

private:
    HttpClient();
    void resetSettings();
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
    int connectTimeout_ = HttpLimits::kConnectSeconds;
    int readTimeout_ = HttpLimits::kStallSeconds;
    int transferTimeout_ = HttpLimits::kTransferSeconds;
    size_t maxDataBytes_ = HttpLimits::kMaxDataBytes;
    size_t maxPictureBytes_ = HttpLimits::kMaxPictureBytes;
    std::string caFile_;
    bool offline_ = false;
    OptionsObserver optionsObserver_;
    unsigned generation_ = 0;
    size_t pending_ = 0;
};

} // namespace engine
