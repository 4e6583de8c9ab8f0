#pragma once

// Pieces every platform service client builds its requests and reads its answers with. Internal to the
// service classes.

#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/UrlEscaper.h"
#include "platform/FVCSResponse.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <string>

namespace Tessaly {
namespace service {

constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded";

// The engine's escaper, held for the building of one request.
class Escaper {
public:
    bool ok() const { return m_escaper.ok(); }
    // Percent-escapes text (null reads as empty) and keeps at most bound bytes; a cut never splits an
    // escape, so the server never sees half of one.
    std::string escape(const char* text, size_t bound = static_cast<size_t>(-1)) const;

private:
    engine::UrlEscaper m_escaper;
};

// Keeps at most bound bytes of an escaped text, backing off to before a "%XX" the bound would split.
std::string cutEscaped(const std::string& escaped, size_t bound);

// The device id from the host ("" when there is none).
std::string deviceId();
// The push device id from the user defaults, encoded with Utils::urlEncode.
std::string encodedPushDeviceId();

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Sends a form request; the target (a service singleton) stays alive until its handler has run.
template <typename T>
void send(const std::string& url, engine::HttpRequest::Type type, const std::string& body, bool formHeader, T* target,
          void (T::*handler)(engine::HttpClient*, engine::HttpResponse*))
{
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestType(type);
    if (!body.empty()) {
        request->setRequestData(body.data(), body.size());
    }
    if (formHeader) {
        request->setHeaders({kFormHeader});
    }
    request->setResponseCallback(target, handler);
    engine::HttpClient::getInstance()->send(request);
    request->release();
}

// The outcome decided by the HTTP status alone: no answer, another status than 200, or ErrorNone for 200.
eErrorCode httpOutcome(const engine::HttpResponse* response);

// Deeper than any answer of the services ever nests; what nests deeper is refused before it is read.
constexpr int kMaxJsonDepth = 64;

// Parses JSON text into doc without recursing, so no answer can exhaust the stack: nesting deeper than
// kMaxJsonDepth is refused with a log line naming what. False (doc null) when the text is not JSON or nests
// too deep.
bool parseJson(const char* text, size_t size, rapidjson::Document& doc, const char* what);

// Parses the answer body into doc. False (and a log line naming what) when it is not a JSON object.
bool parseObject(const engine::HttpResponse* response, rapidjson::Document& doc, const char* what);

// For a 200 answer that must carry "status": parses the body and reads it. ErrorNone when it holds 0,
// ErrorStatus for another number, ErrorRequestFailed when the body or the member cannot be read.
eErrorCode statusOutcome(const engine::HttpResponse* response, rapidjson::Document& doc, const char* what);

// A member written as decimal text (or as a JSON number). False when missing or not a number.
bool readDouble(const rapidjson::Value& object, const char* name, double& out);
bool readInt(const rapidjson::Value& object, const char* name, int& out);
// As readDouble, for a value kept as a 32-bit float: false also when it lies beyond the float's range.
bool readFloat(const rapidjson::Value& object, const char* name, float& out);
// A text member. False when missing or not a string.
bool readText(const rapidjson::Value& object, const char* name, std::string& out);

} // namespace service
} // namespace Tessaly
