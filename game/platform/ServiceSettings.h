#pragma once

#include <string>

// Where the maker's services live. Host names are build settings (override the defines); tests point them
// at a local server through serviceSettings().
#ifndef ZX_PLATFORM_SERVICE_HOST
#define ZX_PLATFORM_SERVICE_HOST "services.vorlaneworks.com"
#endif
#ifndef ZX_PLATFORM_HTTP_PORT
#define ZX_PLATFORM_HTTP_PORT 10000
#endif
#ifndef ZX_PLATFORM_HTTPS_PORT
#define ZX_PLATFORM_HTTPS_PORT 10001
#endif
#ifndef ZX_ANALYTICS_HOST
#define ZX_ANALYTICS_HOST "analytics.vorlaneworks.com"
#endif
#ifndef ZX_ANALYTICS_PORT
#define ZX_ANALYTICS_PORT 10002
#endif
// Scheme and host (and port, when not the scheme's own) of the shop item-data service.
#ifndef ZX_ITEM_DATA_SERVICE
#define ZX_ITEM_DATA_SERVICE "http://fvcs.vorlaneworks.com"
#endif
// Scheme and host of the referral service.
#ifndef ZX_REFERRAL_SERVICE
#define ZX_REFERRAL_SERVICE "http://referral.vorlaneworks.com"
#endif
// Full address of the IP-geolocation JSON service.
#ifndef ZX_GEOLOCATION_URL
#define ZX_GEOLOCATION_URL "http://geo.vorlaneworks.com/json"
#endif
// The game's application id on the platform.
#ifndef ZX_PLATFORM_APP_ID
#define ZX_PLATFORM_APP_ID "com.vorlaneworks.zantrix"
#endif

namespace Tessaly {

struct ServiceSettings {
    std::string platformHost = ZX_PLATFORM_SERVICE_HOST;
    int platformHttpPort = ZX_PLATFORM_HTTP_PORT;
    int platformHttpsPort = ZX_PLATFORM_HTTPS_PORT;
    std::string analyticsHost = ZX_ANALYTICS_HOST;
    int analyticsPort = ZX_ANALYTICS_PORT;
    std::string itemDataService = ZX_ITEM_DATA_SERVICE;
    std::string referralService = ZX_REFERRAL_SERVICE;
    std::string geolocationUrl = ZX_GEOLOCATION_URL;
    std::string appId = ZX_PLATFORM_APP_ID;
};

// The process's settings; main thread only. Changes apply to requests built afterwards.
ServiceSettings& serviceSettings();
// Back to the build's values.
void resetServiceSettings();
// Every service of the maker at one address (a local test server): the platform's HTTP services, the
// analytics, shop item, referral and geolocation services on port, the platform's HTTPS services on port + 1.
void pointServicesAt(const std::string& address, int port);

// "http://<platform host>:<http port>"
std::string platformServiceBase();
// "https://<platform host>:<https port>"
std::string platformSecureBase();
// "http://<analytics host>:<analytics port>"
std::string analyticsServiceBase();

} // namespace Tessaly
