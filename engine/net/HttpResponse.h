#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

namespace engine {

class HttpRequest;

// The outcome of one request, handed to its completion. "Succeeded" means the transfer finished with an
// HTTP answer of any status (a 500 page is a success of the transfer, with code 500); when no answer came
// (refused, unresolved, timed out, TLS refused, an answer over its size limit) the code is negative and getFailure() says why.
// The response keeps its request alive.
class HttpResponse : public Ref {
public:
    enum class Failure { None, Connect, Resolve, Timeout, Tls, TooLarge, Other };

    explicit HttpResponse(HttpRequest* request);

    HttpRequest* getHttpRequest() const { return request_.get(); }
    bool isSucceed() const { return succeed_; }
    // HTTP status, or a negative number when there was no answer (minus the transport's error number).
    long getResponseCode() const { return responseCode_; }
    Failure getFailure() const { return failure_; }
    const std::vector<char>& getResponseData() const { return data_; }
    // The raw header block as received (status line and header lines, CRLF separated).
    const std::vector<char>& getResponseHeader() const { return header_; }
    // Value of the first header with this name (case-insensitive), "" when absent.
    std::string getResponseHeaderValue(const std::string& name) const;
    // Human-readable reason when the transfer failed, "" otherwise.
    const std::string& getErrorBuffer() const { return errorBuffer_; }

    // Filled by the client on the main thread.
    void setSucceed(bool succeed) { succeed_ = succeed; }
    void setResponseCode(long code) { responseCode_ = code; }
    void setFailure(Failure failure) { failure_ = failure; }
    void setResponseData(std::vector<char> data) { data_ = std::move(data); }
    void setResponseHeader(std::vector<char> header) { header_ = std::move(header); }
    void setErrorBuffer(std::string error) { errorBuffer_ = std::move(error); }

private:
    RefPtr<HttpRequest> request_;
    bool succeed_ = false;
    long responseCode_ = -1;
    Failure failure_ = Failure::None;
    std::vector<char> data_;
    std::vector<char> header_;
    std::string errorBuffer_;
};

} // namespace engine
