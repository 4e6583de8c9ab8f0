#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace engine {
class HttpClient;
class HttpResponse;
}

namespace Tessaly {

// Named values the game sets during play, kept across runs in the file "tessaly_analytics" of the writable
// folder and posted as one JSON document to the analytics host with the device, the application and the
// player's country (asked once per installation of an IP-geolocation service).
class Analytics : public engine::Ref {
public:
    static constexpr const char* kFileName = "tessaly_analytics";
    static constexpr const char* kCountryKey = "tessaly_analytics_ip_geo";
    static constexpr size_t kCountrySize = 50;

    // The instance; the first call loads the stored values (and submits them when the file exists) and asks
    // for the country when it is not known yet.
    static Analytics* sharedInstance();
    // Drops the instance so the next sharedInstance() starts afresh (tests only).
    static void destroyInstanceForTests();

    void setString(const char* key, const char* value);
    void setInteger(const char* key, int value);
    void setDouble(const char* key, double value);
    // Writes the values to the file.
    void pause();
    // Submits the values.
    void resume();
    // Posts every value (the values stay: a later submit sends them again with the new time). Nothing is
    // sent with no values, no package name or no push device id.
    void submit();

    const engine::ValueDict& getValues() const { return m_values; }
    // The data object of the body: the values in the order they were first set.
    std::string dataJson() const;

    void onGeolocationCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onSubmitCompleted(engine::HttpClient* client, engine::HttpResponse* response);

private:
    Analytics() = default;
    bool init();
    static std::string filePath();

    engine::ValueDict m_values;

    static Analytics* pInstance;
};

} // namespace Tessaly
