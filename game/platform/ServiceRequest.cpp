/*
 * Common ground of the platform service helpers: it prepares texts for requests, classifies HTTP
 * results and reads JSON answers. An answer usually passes httpOutcome() first, then
 * parseObject(), which runs parseJson() with a limit on nesting, and then the read functions,
 * which pick single members. The read functions report failure by returning false and leave the
 * output untouched, so a caller's initial value serves as the default. After parseObject() the
 * document is an object even on failure, so member lookups on it stay valid.
 */
#include "platform/ServiceRequest.h"

#include "bridge/HostBridge.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"

#include "platform/Utils.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Tessaly {
namespace service {

std::string Escaper::escape(const char* text, size_t bound) const
{
    return cutEscaped(m_escaper.escape(text), bound);
}

// Shortens to at most bound bytes without leaving part of an escape. "ab%20c" with bound 4 would
// end in "%2"; the '%' is found two bytes back, so the result is "ab". With bound 5 the escape is
// complete and "ab%20" is kept.
std::string cutEscaped(const std::string& escaped, size_t bound)
{
    if (escaped.size() <= bound) {
        return escaped;
    }
    size_t end = bound;
    // A '%' within the last two kept bytes starts an escape that would lose its digits.
    for (size_t back = 1; back <= 2 && back <= end; ++back) {
        if (escaped[end - back] == '%') {
            end -= back;
            break;
        }
    }
    return escaped.substr(0, end);
}

std::string deviceId()
{
    char udid[256];
    // Terminated beforehand, so the result is the empty text if the host writes nothing.
    udid[0] = '\0';
    getUDID(udid);
    return udid;
}

std::string encodedPushDeviceId()
{
    std::string id = engine::UserDefaults::getInstance()->getStringForKey(Keys::kPushDeviceId, "");
    // Room for three bytes per input byte and the terminator, the most that percent-encoding can
    // need.
    std::vector<char> out(id.size() * 3 + 1, '\0');
    Utils::urlEncode(id.c_str(), out.data(), out.size());
    return out.data();
}

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The first vsnprintf only measures, but it uses up the argument list it is given. The second
    // pass needs the untouched original, hence the copy. An empty result or a formatting error
    // both return the empty text.
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        text.assign(buffer.data(), static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

eErrorCode httpOutcome(const engine::HttpResponse* response)
{
    // A null response is treated like a negative code: no answer came. Of the real codes only 200
    // is success, so even 204 becomes ErrorRequestFailed.
    long code = response ? response->getResponseCode() : -1;
    if (code < 0) {
        return FVCSResponse::ErrorNoResponse;
    }
    return code == 200 ? FVCSResponse::ErrorNone : FVCSResponse::ErrorRequestFailed;
}

namespace {

// Hands the reader's events on to the document, refusing to open a level past the limit.
class DepthLimitedHandler {
public:
    DepthLimitedHandler(rapidjson::Document& doc, int maxDepth) : m_doc(doc), m_maxDepth(maxDepth) {}

    bool Null() { return m_doc.Null(); }
    bool Bool(bool b) { return m_doc.Bool(b); }
    bool Int(int i) { return m_doc.Int(i); }
    bool Uint(unsigned u) { return m_doc.Uint(u); }
    bool Int64(int64_t i) { return m_doc.Int64(i); }
    bool Uint64(uint64_t u) { return m_doc.Uint64(u); }
    bool Double(double d) { return m_doc.Double(d); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool copy) { return m_doc.RawNumber(text, length, copy); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) { return m_doc.String(text, length, copy); }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return m_doc.Key(text, length, copy); }
    bool StartObject() { return open() && m_doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members)
    {
        --m_depth;
        return m_doc.EndObject(members);
    }
    bool StartArray() { return open() && m_doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements)
    {
        --m_depth;
        return m_doc.EndArray(elements);
    }

    bool tooDeep() const { return m_tooDeep; }

private:
    bool open()
    {
        // Counts the level before it is opened. With a limit of 2, the third bracket of "[[["
        // raises the depth to 3 and the false return stops the reader there; the flag lets
        // parseJson() tell this from a syntax error.
        if (++m_depth <= m_maxDepth) return true;
        m_tooDeep = true;
        return false;
    }

    rapidjson::Document& m_doc;
    int m_maxDepth;
    int m_depth = 0;
    bool m_tooDeep = false;
};

} // namespace

bool parseJson(const char* text, size_t size, rapidjson::Document& doc, const char* what)
{
    doc.SetNull();
    DepthLimitedHandler handler(doc, kMaxJsonDepth);
    bool parsed = false;
    // The iterative reader keeps its own stack on the heap; the handler bounds how deep it may grow.
    auto generator = [&](rapidjson::Document&) {
        // The stream is bounded by size, so the body needs no terminator, and null text is read as
        // empty input, which fails to parse. The encoded stream around it skips a UTF-8 byte order
        // mark.
        rapidjson::MemoryStream bytes(text ? text : "", text ? size : 0);
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        parsed = !reader.Parse<rapidjson::kParseIterativeFlag>(in, handler).IsError();
        // Returning false keeps Populate from taking a half-built value off the document's stack.
        return parsed;
    };
    doc.Populate(generator);
    if (handler.tooDeep()) {
        engine::log("Failed to read the answer of %s: it nests deeper than %d levels.", what, kMaxJsonDepth);
    }
    if (!parsed) {
        doc.SetNull();
    }
    return parsed;
}

// The response must not be null, as it is dereferenced at once; httpOutcome() is the function that
// accepts null. A body that parses but is an array or a plain value fails here as well.
bool parseObject(const engine::HttpResponse* response, rapidjson::Document& doc, const char* what)
{
    const std::vector<char>& body = response->getResponseData();
    if (!parseJson(body.data(), body.size(), doc, what) || !doc.IsObject()) {
        engine::log("Failed to read the answer of %s: not a JSON object.", what);
        doc.SetObject();
        return false;
    }
    return true;
}

// Failure to read and refusal by the service stay apart: a missing or unreadable status is
// ErrorRequestFailed, a readable one other than 0 is ErrorStatus. The document keeps the parsed
// answer for the caller.
eErrorCode statusOutcome(const engine::HttpResponse* response, rapidjson::Document& doc, const char* what)
{
    if (!parseObject(response, doc, what)) {
        return FVCSResponse::ErrorRequestFailed;
    }
    int status = 0;
    if (!readInt(doc, "status", status)) {
        engine::log("Failed to read the answer of %s: no status.", what);
        return FVCSResponse::ErrorRequestFailed;
    }
    return status == 0 ? FVCSResponse::ErrorNone : FVCSResponse::ErrorStatus;
}

bool readDouble(const rapidjson::Value& object, const char* name, double& out)
{
    if (!object.IsObject()) {
        return false;
    }
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) {
        return false;
    }
    const rapidjson::Value& value = member->value;
    if (value.IsNumber()) {
        out = value.GetDouble();
        return true;
    }
    if (!value.IsString()) {
        return false;
    }
    const char* text = value.GetString();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old value has to be wiped
    // first. Text without a leading number, out of range, "inf" or "nan" is refused; "1.5b" gives
    // 1.5, since what follows the number is ignored.
    errno = 0;
    double parsed = std::strtod(text, &end);
    if (end == text || errno == ERANGE || !std::isfinite(parsed)) {
        return false;
    }
    out = parsed;
    return true;
}

bool readFloat(const rapidjson::Value& object, const char* name, float& out)
{
    double value = 0.0;
    // Checked before the cast, because converting a double beyond the float range is undefined.
    // 1e39 is a valid double but above the float limit of about 3.4e38, so it is refused.
    if (!readDouble(object, name, value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool readInt(const rapidjson::Value& object, const char* name, int& out)
{
    if (!object.IsObject()) {
        return false;
    }
    auto member = object.FindMember(name);
    if (member == object.MemberEnd()) {
        return false;
    }
    const rapidjson::Value& value = member->value;
    // A number must be a whole one that fits an int: 7.0 and 3000000000 are both refused.
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (!value.IsString()) {
        return false;
    }
    const char* text = value.GetString();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    // Where long has 64 bits, strtol accepts "2147483648" without ERANGE, so the int limits are
    // compared too.
    if (end == text || errno == ERANGE || parsed < std::numeric_limits<int>::min() ||
        parsed > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(parsed);
    return true;
}

bool readText(const rapidjson::Value& object, const char* name, std::string& out)
{
    if (!object.IsObject()) {
        return false;
    }
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        return false;
    }
    // The length is passed along so that a zero character inside the text does not end it early.
    out.assign(member->value.GetString(), member->value.GetStringLength());
    return true;
}

} // namespace service
} // namespace Tessaly
