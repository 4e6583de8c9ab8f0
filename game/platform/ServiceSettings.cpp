/*
 * Holds one process-wide record of service addresses and builds base addresses from it. The bases
 * are put together afresh on each call, so a change made by pointServicesAt or
 * resetServiceSettings shows in the next one but not in strings already handed out.
 */
#include "platform/ServiceSettings.h"
#include "engine/base/ProcessState.h"

namespace Tessaly {

namespace {
ServiceSettings& settings()
{
    // Built on first use, so it is ready even when a static initialiser elsewhere asks for it
    // early.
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
    settings() = ServiceSettings();
}

void pointServicesAt(const std::string& address, int port)
{
    ServiceSettings& s = settings();
    const std::string http = "http://" + address + ":" + std::to_string(port);
    s.platformHost = address;
    s.platformHttpPort = port;
    // With port 8080 the secure services are expected on 8081.
    s.platformHttpsPort = port + 1;
    s.analyticsHost = address;
    s.analyticsPort = port;
    s.itemDataService = http;
    s.referralService = http;
    s.geolocationUrl = http + "/json";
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

// Kept by the device: the runner or a test points the services somewhere.
const engine::ProcessState::Part kServiceAddresses("service addresses", engine::ProcessState::Game,
    engine::ProcessState::Device, [] { Tessaly::resetServiceSettings(); });
