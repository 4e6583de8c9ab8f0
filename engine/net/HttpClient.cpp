/*
 * Runs HTTP transfers on one worker thread through curl's multi interface and brings each outcome
 * back to the main thread. send() copies the request and the current settings into a Transfer and
 * queues it in incoming_; workerLoop() takes it, drives it and passes it to deliver(), which posts
 * a completion that builds the response and runs the callback. The settings, pending_ and
 * generation_ belong to the main thread, while mutex_ guards incoming_ and stopping_ between the
 * two. Stopping joins the worker before the multi handle is freed, and a raised generation_ turns
 * completions queued earlier into plain releases.
 */
#include "engine/net/HttpClient.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>

namespace engine {

// Everything the worker needs, copied from the request on the main thread so the worker never touches a
// reference-counted object; the results travel back in the same structure.
struct HttpClient::Transfer {
    // Set on the main thread before hand-over; the worker only reads them.
    HttpRequest* request = nullptr; // retained by send(), released on the main thread
    // The client's generation_ at the time of send(); a completion whose number no longer matches
    // releases its request without a callback.
    unsigned generation = 0;
    std::string url;
    bool post = false;
    // curl reads the body from here without copying it, so it must stay unchanged until the easy
    // handle is gone.
    std::vector<char> body;
    std::vector<std::string> headers;
    long connectTimeout = HttpLimits::kConnectSeconds;
    long readTimeout = HttpLimits::kStallSeconds;
    long transferTimeout = HttpLimits::kTransferSeconds;
    size_t maxAnswerBytes = HttpLimits::kMaxDataBytes;
    std::string caFile;
    HttpClient::OptionsObserver observer;

    // Worker only while in flight.
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // The stall check: bytes moved so far and when they last changed.
    curl_off_t seenDown = -1;
    // No real count is -1, so the first progress call always counts as activity and starts the
    // clock.
    curl_off_t seenUp = -1;
    std::chrono::steady_clock::time_point lastActivity;
    // The callbacks set these three flags because curl itself reports only an aborted transfer or
    // a failed write; finish() turns them into the real reason.
    bool stalled = false;
    bool tooLarge = false;
    bool headerTooLarge = false;

    // Results, written by the worker before the completion is posted.
    CURLcode result = CURLE_OK;
    // Filled in only when curl reports success, so it stays 0 for a failed transfer.
    long httpCode = 0;
    std::vector<char> responseData;
    std::vector<char> responseHeader;
    std::string error;
};

namespace {

// Atomic because any thread may set it while send() reads it on the main thread.
std::atomic<bool> g_loopbackOnly{false};

// Collects the body piece by piece and refuses the piece that would pass the limit. The room left
// is computed with min() so that the unsigned subtraction cannot wrap: with a limit of 10 and 8
// bytes held, 2 are left, so a piece of 3 is refused and a piece of 2 is kept. A limit of 0 skips
// the check.
size_t appendAnswer(char* data, size_t size, size_t count, void* userdata)
{
    auto* t = static_cast<HttpClient::Transfer*>(userdata);
    const size_t n = size * count;
    if (t->maxAnswerBytes > 0 && n > t->maxAnswerBytes - std::min(t->maxAnswerBytes, t->responseData.size())) {
        t->tooLarge = true;
        return 0;  // anything but n ends the transfer
    }
    t->responseData.insert(t->responseData.end(), data, data + n);
    return n;
}

// The same scheme for header lines, with a fixed limit that no setting changes. Returning 0 for a
// non-empty line makes curl end the transfer.
size_t appendHeader(char* data, size_t size, size_t count, void* userdata)
{
    auto* t = static_cast<HttpClient::Transfer*>(userdata);
    const size_t n = size * count;
    if (t->responseHeader.size() + n > HttpLimits::kMaxHeaderBytes) {
        t->headerTooLarge = true;
        return 0;
    }
    t->responseHeader.insert(t->responseHeader.end(), data, data + n);
    return n;
}

// Our own stall check: curl's low-speed check averages over a window, so a POST whose body went out at
// once took twice as long to give up as a GET. Here any byte either way is activity.
int onProgress(void* userdata, curl_off_t, curl_off_t downNow, curl_off_t, curl_off_t upNow)
{
    auto* t = static_cast<HttpClient::Transfer*>(userdata);
    const auto now = std::chrono::steady_clock::now();
    // The pre-transfer time stays 0 until curl is ready to send the request, so name look-up,
    // connecting and the TLS handshake keep resetting the clock.
    curl_off_t started = 0;
    curl_easy_getinfo(t->easy, CURLINFO_PRETRANSFER_TIME_T, &started);
    // Until the request can go out, the connect time-out is the one in force.
    if (started == 0 || downNow != t->seenDown || upNow != t->seenUp) {
        t->seenDown = downNow;
        t->seenUp = upNow;
        t->lastActivity = now;
        return 0;
    }
    // With a time-out of 30 and the last byte seen at second 12, the first call at or after second
    // 42 gives up. A non-zero return makes curl abort the transfer.
    if (t->readTimeout > 0 && now - t->lastActivity >= std::chrono::seconds(t->readTimeout)) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

// Maps curl's code to the failure kind shown to the caller. Stalls and oversized answers arrive
// here as Timeout and TooLarge only because finish() has already replaced curl's generic abort and
// write errors.
HttpResponse::Failure failureFor(CURLcode code)
{
    switch (code) {
    case CURLE_OK: return HttpResponse::Failure::None;
    case CURLE_COULDNT_CONNECT: return HttpResponse::Failure::Connect;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return HttpResponse::Failure::Resolve;
    case CURLE_OPERATION_TIMEDOUT: return HttpResponse::Failure::Timeout;
    case CURLE_FILESIZE_EXCEEDED: return HttpResponse::Failure::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return HttpResponse::Failure::Tls;
    default: return HttpResponse::Failure::Other;
    }
}

// Frees what configureEasy() built, even when it stopped half-way. The handle leaves the multi
// before it is destroyed, and the header list goes last because curl uses it without copying.
// Clearing both pointers makes a second call do nothing.
void cleanupEasy(HttpClient::Transfer& transfer, CURLM* multi)
{
    if (transfer.easy) {
        if (multi) curl_multi_remove_handle(multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    if (transfer.headerList) {
        curl_slist_free_all(transfer.headerList);
        transfer.headerList = nullptr;
    }
}

// Builds the easy handle on the worker. On false, whatever was already created stays in the
// Transfer, and finish() releases it through cleanupEasy().
bool configureEasy(HttpClient::Transfer& t)
{
    t.easy = curl_easy_init();
    if (!t.easy) return false;
    // The settings are gathered first and applied from one place, so what the observer sees is what curl got.
    HttpClient::AppliedOptions o;
    o.url = t.url;
    o.connectTimeout = t.connectTimeout;
    // A read time-out is a stall: fewer than one byte per second for that long.
    o.lowSpeedLimit = 1;
    o.lowSpeedTime = t.readTimeout;
    o.stallTime = t.readTimeout;
    o.transferTimeout = t.transferTimeout;
    o.maxAnswerBytes = t.maxAnswerBytes;
    o.verifyPeer = true;
    o.verifyHost = 2;
    o.caFile = t.caFile;
    o.noProxy = HttpClient::isLoopbackUrl(t.url);

    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // Keeps curl from using signals for its time-outs, which would not work reliably off the main
    // thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets workerLoop() get back from a finished easy handle to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendAnswer);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, appendHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, o.connectTimeout);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedLimit);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, o.lowSpeedTime);
    curl_easy_setopt(e, CURLOPT_TIMEOUT, o.transferTimeout);
    // A declared length over the limit is refused before a byte of the body is read.
    if (o.maxAnswerBytes > 0) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxAnswerBytes));
    t.lastActivity = std::chrono::steady_clock::now();
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, o.verifyPeer ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, o.verifyHost);
    if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
    if (o.noProxy) curl_easy_setopt(e, CURLOPT_PROXY, "");
    if (t.post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; without it curl would measure the
        // body as a C string.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(t.body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.body.empty() ? "" : t.body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    for (const auto& line : t.headers) {
        // A failed append returns null and leaves the old list intact, so headerList is replaced
        // only after the check and can still be freed.
        curl_slist* grown = curl_slist_append(t.headerList, line.c_str());
        if (!grown) return false;
        t.headerList = grown;
    }
    if (t.headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    if (t.observer) t.observer(o);
    return true;
}

} // namespace

HttpClient* HttpClient::getInstance()
{
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient()
{
    // The queue must outlive the client: the worker may still post while the client shuts down at exit.
    MainThreadQueue::instance();
    // Done in the constructor, before a worker exists, as curl's global set-up should come before
    // any other use of curl.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient()
{
    // At exit the requests still held are left alone: releasing them would run their targets' destructors
    // while the rest of the engine is being torn down.
    std::vector<std::shared_ptr<Transfer>> abandoned;
    stopWorker(abandoned);
}

// Negative values are stored as 0 in all three setters. A change reaches only requests sent later,
// since send() copies the settings into each Transfer.
void HttpClient::setTimeoutForConnect(int seconds) { connectTimeout_ = std::max(0, seconds); }
int HttpClient::getTimeoutForConnect() const { return connectTimeout_; }
void HttpClient::setTimeoutForRead(int seconds) { readTimeout_ = std::max(0, seconds); }
int HttpClient::getTimeoutForRead() const { return readTimeout_; }
void HttpClient::setTimeoutForTransfer(int seconds) { transferTimeout_ = std::max(0, seconds); }
int HttpClient::getTimeoutForTransfer() const { return transferTimeout_; }

void HttpClient::setMaxAnswerBytes(HttpRequest::Answer kind, size_t bytes)
{
    (kind == HttpRequest::Answer::Picture ? maxPictureBytes_ : maxDataBytes_) = bytes;
}

size_t HttpClient::getMaxAnswerBytes(HttpRequest::Answer kind) const
{
    return kind == HttpRequest::Answer::Picture ? maxPictureBytes_ : maxDataBytes_;
}

// Cuts at the first '?' or '#', so "host/a?b=1#c" becomes "host/a"; an address with neither is
// returned whole.
std::string HttpClient::addressForLog(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

void HttpClient::setLoopbackOnly(bool only) { g_loopbackOnly = only; }
bool HttpClient::isLoopbackOnly() { return g_loopbackOnly; }

// Isolates the host by hand and compares it as a literal. An address without "://" is never
// loopback, so send() refuses it in loopback-only mode.
bool HttpClient::isLoopbackUrl(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    const size_t begin = scheme + 3;
    std::string authority = url.substr(begin, url.find_first_of("/?#", begin) - begin);
    // Without an '@', rfind gives npos and adding 1 wraps to 0, so nothing is erased.
    // "user@localhost:80" loses its first 5 characters, and the port is cut off below.
    authority.erase(0, authority.rfind('@') + 1);  // user information, if any
    std::string host;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // Brackets hold an IPv6 address, whose colons must not be taken for the port: "[::1]:80"
        // has its bracket at 4 and gives the 3 characters "::1".
        host = authority.substr(1, close - 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (host == "localhost") return true;
    unsigned char address[16];
    if (inet_pton(AF_INET, host.c_str(), address) == 1) return address[0] == 127;
    return inet_pton(AF_INET6, host.c_str(), address) == 1 && std::memcmp(address, &in6addr_loopback, 16) == 0;
}

void HttpClient::setCAFile(const std::string& path) { caFile_ = path; }
std::string HttpClient::getCAFile() const { return caFile_; }
size_t HttpClient::pendingCount() const { return pending_; }

// Takes its own reference to the request, which is given back in the completion or in
// abandonTransfers(). A null request is ignored and not counted as pending.
void HttpClient::send(HttpRequest* request)
{
    if (!request) return;
    request->retain();
    ++pending_;

    auto transfer = std::make_shared<Transfer>();
    transfer->request = request;
    transfer->generation = generation_;
    transfer->url = request->getUrl();
    transfer->post = request->getRequestType() == HttpRequest::Type::POST;
    transfer->body = request->getRequestData();
    transfer->headers = request->getHeaders();
    transfer->connectTimeout = connectTimeout_;
    transfer->readTimeout = readTimeout_;
    transfer->transferTimeout = transferTimeout_;
    transfer->maxAnswerBytes = getMaxAnswerBytes(request->getAnswerKind());
    transfer->caFile = caFile_;
    // A copy, so replacing the observer on the main thread does not touch the one the worker is
    // calling.
    transfer->observer = optionsObserver_;

    if (offline_ || (g_loopbackOnly && !isLoopbackUrl(transfer->url))) {
        transfer->result = CURLE_COULDNT_CONNECT;
        transfer->error = offline_ ? "the network is off for this run" : "this run reaches only the loopback";
        // Even an immediate refusal goes through the queue, so the callback does not run inside
        // send() and the caller sees the same order as with a real transfer.
        deliver(transfer);
        return;
    }
    ensureWorker();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    // The worker waits in one of two places: on the condition variable when it has no multi
    // handle, otherwise in curl_multi_poll, which only curl_multi_wakeup interrupts.
    wake_.notify_all();
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

// Starts the worker at the first send, or the first after a stop. multi_ and stopping_ are set
// before the thread exists, so it sees them without locking. The thread starts even without a
// multi handle, so that requests are still answered, as failures.
void HttpClient::ensureWorker()
{
    if (worker_.joinable()) return;
    multi_ = curl_multi_init();
    if (!multi_) {
        log("Failed to start HTTP worker '%s': no transfer handle.", "curl_multi_init");
    } else {
        // Many requests to one server queue for a few connections instead of opening a socket each.
        curl_multi_setopt(static_cast<CURLM*>(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, 16L);
    }
    stopping_ = false;
    worker_ = std::thread(&HttpClient::workerLoop, this);
}

void HttpClient::workerLoop()
{
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::shared_ptr<Transfer>> active;

    // Ends one transfer in a fixed order: settle the reason, free the curl handles, then deliver.
    // The response code and error text must be taken before cleanup, and after deliver() the main
    // thread may already be using the results. The flags are tested before curl's code because
    // they know the true cause.
    auto finish = [&](const std::shared_ptr<Transfer>& t, CURLcode code) {
        if (code == CURLE_OK && t->easy) curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->httpCode);
        if (t->stalled) {
            code = CURLE_OPERATION_TIMEDOUT;
            t->error = "nothing moved for " + std::to_string(t->readTimeout) + " s";
        } else if (t->headerTooLarge) {
            code = CURLE_FILESIZE_EXCEEDED;
            t->error = "the header block is larger than " + std::to_string(HttpLimits::kMaxHeaderBytes) + " bytes";
            t->responseData.clear();
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            code = CURLE_FILESIZE_EXCEEDED;
            t->error = "the answer is larger than " + std::to_string(t->maxAnswerBytes) + " bytes";
            t->responseData.clear();
        } else if (code != CURLE_OK) {
            t->error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        }
        t->result = code;
        cleanupEasy(*t, multi);
        deliver(t);
    };

    for (;;) {
        std::vector<std::shared_ptr<Transfer>> fresh;
        {
            // The stop flag and the queue are read under one lock, but the new transfers are
            // swapped out so that setting them up does not hold up send().
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                // Hand everything still held back to the main thread, which releases the requests.
                for (auto& t : active) {
                    cleanupEasy(*t, multi);
                    incoming_.push_back(t);
                }
                break;
            }
            fresh.swap(incoming_);
        }
        // A transfer that cannot be started is finished at once with CURLE_FAILED_INIT, so its
        // request still gets a completion.
        for (auto& t : fresh) {
            if (!multi || !configureEasy(*t)) {
                finish(t, CURLE_FAILED_INIT);
                continue;
            }
            if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                finish(t, CURLE_FAILED_INIT);
                continue;
            }
            active.push_back(t);
        }
        // Without a multi handle nothing can run: the loop above has failed the new transfers, and
        // the worker sleeps until another arrives or it is told to stop.
        if (!multi) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
            continue;
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* done = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
            // Copied out now because the message is no longer valid once finish() removes the easy
            // handle from the multi.
            CURLcode code = msg->data.result;
            // The private pointer is a bare address; the matching entry in active supplies the
            // shared_ptr that keeps the Transfer alive through finish() and into the completion.
            auto it = std::find_if(active.begin(), active.end(), [done](const auto& t) { return t.get() == done; });
            if (it == active.end()) continue;
            std::shared_ptr<Transfer> t = *it;
            active.erase(it);
            finish(t, code);
        }
        // While transfers run, wake often enough for the stall check to keep its time.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
    }
}

// Posts the completion that turns a Transfer into an HttpResponse and calls the request back.
// Capturing the shared_ptr keeps the results alive after the worker has dropped its own reference.
void HttpClient::deliver(const std::shared_ptr<Transfer>& transfer)
{
    // Runs on the worker: only the shared_ptr is copied here; the request is touched on the main thread.
    MainThreadQueue::instance().post([this, transfer] {
        Transfer& t = *transfer;
        HttpRequest* request = t.request;
        t.request = nullptr;
        if (!request) return;
        // abandonTransfers() has already set pending_ to 0 for these, so they must return before
        // the decrement below, which would wrap or miscount newer requests.
        if (t.generation != generation_) {
            request->release();
            return;
        }
        --pending_;
        auto* response = new HttpResponse(request);
        // Success means that an HTTP answer arrived, whatever its status: a 404 is a success with
        // response code 404.
        bool answered = t.result == CURLE_OK && t.httpCode > 0;
        response->setSucceed(answered);
        if (answered) {
            response->setResponseCode(t.httpCode);
        } else {
            // Failures carry the negated curl code, so CURLE_COULDNT_CONNECT (7) gives -7. A
            // transfer that curl calls fine but that has no HTTP status is given CURLE_RECV_ERROR
            // (56), hence -56.
            CURLcode code = t.result == CURLE_OK ? CURLE_RECV_ERROR : t.result;
            response->setResponseCode(-static_cast<long>(code));
            response->setFailure(t.result == CURLE_OK ? HttpResponse::Failure::Other : failureFor(t.result));
            response->setErrorBuffer(t.error.empty() ? "no HTTP answer" : t.error);
            log("Failed to fetch '%s': %s.", addressForLog(t.url).c_str(), response->getErrorBuffer().c_str());
        }
        response->setResponseData(std::move(t.responseData));
        response->setResponseHeader(std::move(t.responseHeader));
        // The request is released only after its callback has returned, so it stays alive while
        // the callback runs.
        request->invokeCallback(this, response);
        response->release();
        request->release();
    });
}

// Stops and joins the worker, then hands over the transfers it had not finished. With no worker
// running it only empties the queue.
void HttpClient::stopWorker(std::vector<std::shared_ptr<Transfer>>& abandoned)
{
    if (worker_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
        worker_.join();
    }
    if (multi_) {
        // Must follow the join, since the worker uses the multi handle until its loop ends; by
        // then it has removed and freed its easy handles.
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
        multi_ = nullptr;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    abandoned.swap(incoming_);
    incoming_.clear();
    stopping_ = false;
}

// The worker is joined first, so nothing more can be posted under the old number when generation_
// goes up. Transfers still held are released here; completions already in the queue find a
// different number and release their own request.
void HttpClient::abandonTransfers()
{
    std::vector<std::shared_ptr<Transfer>> abandoned;
    stopWorker(abandoned);
    for (auto& t : abandoned) {
        if (t->request) {
            t->request->release();
            t->request = nullptr;
        }
    }
    ++generation_;
    pending_ = 0;
}

void HttpClient::resetForTests()
{
    abandonTransfers();
    resetSettings();
}

// Leaves generation_ and the process-wide loopback switch alone; setting generation_ back could
// make an old queued completion match again.
void HttpClient::resetSettings()
{
    connectTimeout_ = HttpLimits::kConnectSeconds;
    readTimeout_ = HttpLimits::kStallSeconds;
    transferTimeout_ = HttpLimits::kTransferSeconds;
    maxDataBytes_ = HttpLimits::kMaxDataBytes;
    maxPictureBytes_ = HttpLimits::kMaxPictureBytes;
    caFile_.clear();
    offline_ = false;
    optionsObserver_ = nullptr;
}

// This part drops the transfers but keeps the time-outs, limits and other settings; the next one
// drops the transfers and restores the settings too.
const ProcessState::Part kHttpTransfers("HTTP transfers", ProcessState::Workers, ProcessState::Process,
    [] { HttpClient::getInstance()->abandonTransfers(); });
const ProcessState::Part kHttpSettings("HTTP settings", ProcessState::Services, ProcessState::Device,
    [] { HttpClient::getInstance()->resetForTests(); });

} // namespace engine
