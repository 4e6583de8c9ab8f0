// The event list's parameters ("url:", "shp:", "buy:", "set:" and anything else) through the event scene:
// an element built around the fuzzed texts, then a tap on the banner it made.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "platform/TessalyBanner.h"
#include "platform/TessalyEvent.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

// The fuzzed texts, split at NUL bytes: param, timeleft, packageId, image.
std::vector<std::string> fields(const std::string& text)
{
    // Returns exactly four strings, so callers can index f[0] to f[3] unchecked. Missing fields
    // are empty and text after a fourth NUL is dropped: "a", NUL, "b" gives "a", "b", "", "".
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() < 4) {
        const size_t end = text.find('\0', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out.resize(4);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    fuzz::Input in(data, size);
    // One byte steers the whole run. For 0x4A the low three bits pick "shp:", bit 3 takes the
    // image from the input, bit 5 is clear so storeCanOffer gets false, bounded gets 1 + 18 = 19,
    // and bit 6 asks for two elements.
    const uint8_t shape = in.byte();
    const std::vector<std::string> f = fields(in.rest());
    static const char* kPrefixes[] = {"", "url:", "shp:", "buy:", "set:", "buy:unlock_char_", "set:a=", "http"};
    const std::string param = kPrefixes[shape & 7] + f[0];
    const std::string image = (shape & 8) ? f[3] : (shape & 16) ? std::string() : "missing-banner.png";

    std::string name, value;
    int time = 0;
    // The static helpers are called directly with the same texts and their results ignored: this
    // part looks only for crashes.
    Tessaly::Banner::parseSetting(param, f[1], name, value, time);
    Tessaly::Banner::storeCanOffer(Tessaly::Banner::afterColon(param), (shape & 32) != 0);
    Tessaly::Banner::cacheFileName(image);
    Tessaly::Banner::bounded(param, 1 + (shape >> 2));

    // Writing through rapidjson escapes quotes and control characters, so fuzzed text cannot break
    // the structure and reaches the fields of the event list.
    rapidjson::StringBuffer json;
    rapidjson::Writer<rapidjson::StringBuffer> writer(json);
    writer.StartArray();
    for (int i = 0; i < 1 + ((shape >> 6) & 1); ++i) {
        writer.StartObject();
        writer.Key("image");
        writer.String(image.c_str(), static_cast<rapidjson::SizeType>(image.size()));
        writer.Key("param");
        writer.String(param.c_str(), static_cast<rapidjson::SizeType>(param.size()));
        writer.Key("timeleft");
        writer.String(f[1].c_str(), static_cast<rapidjson::SizeType>(f[1].size()));
        writer.Key("packageId");
        writer.String(f[2].c_str(), static_cast<rapidjson::SizeType>(f[2].size()));
        writer.EndObject();
    }
    writer.EndArray();

    engine::RefPtr<Tessaly::TessalyEvent> event(Tessaly::TessalyEvent::create());
    if (!event) return 0;
    engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
    // The RefPtr keeps the request alive, so the reference that came with new is given back; the
    // response below does the same.
    request->release();
    engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get()));
    response->release();
    response->setSucceed(true);
    response->setResponseCode(200);
    response->setResponseData(std::vector<char>(json.GetString(), json.GetString() + json.GetSize()));
    // The answer is handed straight to the completion handler as a successful 200, with no request
    // sent.
    event->onHttpRequestEventCompleted(nullptr, response.get());
    // The tap follows the answer, because the banner it should hit is built from that answer.
    event->onTouchBegan(nullptr);
    event->onTouchEnded(nullptr);
    event->close();
    event->cleanup();

    engine::HttpClient::getInstance()->resetForTests();
    fuzz::endFrame();
    return 0;
}
