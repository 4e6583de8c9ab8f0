/*
 * Gathers named values in m_values, keeps them in a property list file between runs, and builds
 * the JSON text by hand to post them through the service helpers. The first sharedInstance() call
 * drives the start-up: stored values are read and posted before the game can add new ones, then
 * the country is requested if the defaults hold none. Setters change memory only, pause() writes
 * the file and resume() posts again. Answers arrive later in the two completion methods, one of
 * which stores the country that later posts read from the defaults.
 */
#include "platform/Analytics.h"
#include "engine/base/ProcessState.h"

#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/UserDefaults.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"
#include "platform/Utils.h"

namespace Tessaly {

Analytics* Analytics::pInstance = nullptr;

namespace {

// Keys and texts go into the JSON as strings, so quotes, backslashes and control bytes are escaped.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof(escape), "\\u%04x", c);
                out += escape;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// As a standard output stream writes a double (six significant digits), whatever the process locale.
std::string decimal(double value)
{
    // JSON has no spelling for these.
    if (!std::isfinite(value)) return "null";
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Large or long values are rounded here: 1234567.0 comes out as 1.23457e+06.
    out << value;
    return out.str();
}

std::string encoded(const std::string& text)
{
    // Room for the worst case, where each byte turns into a percent sign and two hex digits, plus
    // the terminator: 3 bytes of text get a 10-byte buffer. The resize below then cuts it at the
    // first zero byte.
    std::string out(text.size() * 3 + 1, '\0');
    Utils::urlEncode(text.c_str(), &out[0], out.size());
    out.resize(std::char_traits<char>::length(out.c_str()));
    return out;
}

} // namespace

Analytics* Analytics::sharedInstance()
{
    if (!pInstance) {
        // Set before the start-up runs, so that its submit and requests find the instance.
        pInstance = new Analytics();
        if (!pInstance->init()) {
            pInstance->release();
            pInstance = nullptr;
        }
    }
    return pInstance;
}

void Analytics::destroyInstanceForTests()
{
    if (pInstance) pInstance->release();
    pInstance = nullptr;
}

std::string Analytics::filePath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + kFileName;
}

bool Analytics::init()
{
    const std::string path = filePath();
    if (engine::FileUtils::getInstance()->isFileExist(path)) {
        if (engine::PropertyList::readFile(path, m_values)) {
            // The country request has not gone out yet, so this post carries an empty country if
            // none was stored by an earlier run.
            submit();
        } else {
            engine::log("Analytics: cannot read %s, starting empty", path.c_str());
            // Drops whatever a failed read left behind, so no partial data is posted or written
            // back.
            m_values.clear();
        }
    }
    std::string country = engine::UserDefaults::getInstance()->getStringForKey(kCountryKey);
    if (country.empty()) {
        service::send(serviceSettings().geolocationUrl, engine::HttpRequest::Type::GET, "", false, this,
                      &Analytics::onGeolocationCompleted);
    }
    return true;
}

void Analytics::setString(const char* key, const char* value)
{
    if (!key) return;
    m_values.set(key, engine::Value(value ? value : ""));
}

void Analytics::setInteger(const char* key, int value)
{
    if (!key) return;
    m_values.set(key, engine::Value(value));
}

void Analytics::setDouble(const char* key, double value)
{
    if (!key) return;
    m_values.set(key, engine::Value(value));
}

// The only place that writes the file: values set after the last call are lost when the process
// ends.
void Analytics::pause()
{
    if (!engine::PropertyList::writeFile(m_values, filePath())) {
        engine::log("Analytics: cannot write %s", filePath().c_str());
    }
}

void Analytics::resume()
{
    submit();
}

std::string Analytics::dataJson() const
{
    std::string data = "{ ";
    bool first = true;
    for (const auto& entry : m_values) {
        if (!first) data += ", ";
        first = false;
        data += quoted(entry.first) + " : ";
        const engine::Value& value = entry.second;
        // Integers and doubles go out as bare JSON numbers and everything else as quoted text, so
        // a level of 3 and a name of Bob give { "level" : 3, "name" : "Bob" }.
        if (value.isInt()) {
            data += std::to_string(value.asInt64());
        } else if (value.isDouble()) {
            data += decimal(value.asDouble());
        } else {
            data += quoted(value.asString());
        }
    }
    return data + " }";
}

void Analytics::submit()
{
    if (m_values.empty()) return;

    auto* defaults = engine::UserDefaults::getInstance();
    std::string country = defaults->getStringForKey(kCountryKey);
    char bundle[256] = "";
    getBundleId(bundle);
    std::string app = encoded(bundle);
    std::string device = encoded(defaults->getStringForKey("serverpush_dev_id", "--"));
    if (app.empty() || device.empty()) {
        engine::log("Analytics: no application or device id, nothing submitted");
        return;
    }

    std::string body = "{ \"device\" : " + quoted(device) + ", \"platform\" : \"android\", \"country\" : " +
                       quoted(country) + ", \"app\" : " + quoted(app) +
                       ", \"ts\" : " + std::to_string(static_cast<long long>(engine::Clock::time())) +
                       ", \"data\" : " + dataJson() + " }";
    service::send(analyticsServiceBase() + "/analytics", engine::HttpRequest::Type::POST, body, false, this,
                  &Analytics::onSubmitCompleted);
}

void Analytics::onGeolocationCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // Every early return here leaves the country unstored, so the next start asks again.
    if (response->getResponseCode() != 200) {
        engine::log("Analytics: geolocation request failed (%ld)", response->getResponseCode());
        return;
    }
    rapidjson::Document doc;
    if (!service::parseObject(response, doc, "the geolocation service")) return;
    std::string country;
    if (!service::readText(doc, "countryCode", country)) {
        engine::log("Analytics: geolocation answer without countryCode");
        return;
    }
    // Keeps at most 49 bytes: a text of 50 loses its last one, a text of 49 stays whole.
    if (country.size() >= kCountrySize) country.resize(kCountrySize - 1);
    auto* defaults = engine::UserDefaults::getInstance();
    defaults->setStringForKey(kCountryKey, country);
    defaults->flush();
}

void Analytics::onSubmitCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // A failure is only logged, with no retry; the values are still in m_values and go out with
    // the next submit.
    if (response->getResponseCode() != 200) {
        engine::log("Analytics: submission failed (%ld)", response->getResponseCode());
    }
}

} // namespace Tessaly

// Forgotten with the process.
const engine::ProcessState::Part kAnalytics("analytics", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Tessaly::Analytics::destroyInstanceForTests(); });
