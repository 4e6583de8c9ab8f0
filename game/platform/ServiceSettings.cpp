/*
 * Keeps one settings object, built on first use, and assembles the service base addresses from its
 * current values, so a changed host or port shows in the next address built.
 */
#include "platform/ServiceSettings.h"

namespace Tessaly {

namespace {
ServiceSettings& settings()
{
    static ServiceSettings instance;
    return instance;
}
} // namespace

ServiceSettings& serviceSettings()
{
    return settings();
}

void resetServiceSettings()
{
    // Assigning over the object keeps references already returned by serviceSettings() valid.
    settings() = ServiceSettings();
}

std::string platformServiceBase()
{
    return "http://" + settings().platformHost + ":" + std::to_string(settings().platformHttpPort);
}

std::string platformSecureBase()
{
    return "https://" + settings().platformHost + ":" + std::to_string(settings().platformHttpsPort);
}

std::string analyticsServiceBase()
{
    return "http://" + settings().analyticsHost + ":" + std::to_string(settings().analyticsPort);
}

} // namespace Tessaly
