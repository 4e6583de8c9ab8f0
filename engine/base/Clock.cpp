/*
 * Gives wall time either from the system or from a fixed count of microseconds that moves only
 * through setFixed and advance. The other time readings go through now(), so fixing the clock
 * changes them all together. A mutex guards the fixed state, and the zone functions change the TZ
 * setting of the whole process.
 */
#include "engine/base/Clock.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"

#include <sys/time.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace engine {
namespace {

std::mutex& clockMutex()
{
    static std::mutex m;
    return m;
}

bool g_fixed = false;
// Whole microseconds, so repeated steps add no drift: ten advances of 0.1 s add exactly 1000000.
// Meaningful only while g_fixed is true.
long long g_fixedMicros = 0;

} // namespace

WallTime Clock::now()
{
    {
        std::lock_guard<std::mutex> lock(clockMutex());
        if (g_fixed) {
            long long us = g_fixedMicros;
            long long sec = us / 1000000;
            long rem = static_cast<long>(us % 1000000);
            // Division truncates toward zero, so times before the epoch need a borrow to keep
            // microseconds in 0..999999: -1250000 gives -1 and -250000, corrected to -2 and
            // 750000.
            if (rem < 0) {
                rem += 1000000;
                --sec;
            }
            return {sec, rem};
        }
    }
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return {static_cast<long long>(tv.tv_sec), static_cast<long>(tv.tv_usec)};
}

time_t Clock::time()
{
    return static_cast<time_t>(now().seconds);
}

double Clock::nowSeconds()
{
    // One reading supplies both parts, so they cannot straddle a change of second.
    WallTime t = now();
    return static_cast<double>(t.seconds) + t.microseconds / 1e6;
}

struct tm Clock::localTime(time_t t)
{
    struct tm out {};
    localtime_r(&t, &out);
    return out;
}

struct tm Clock::localNow()
{
    return localTime(time());
}

time_t Clock::makeTime(struct tm local)
{
    // mktime normalises the fields it is given; local is a copy, so the caller's struct stays
    // unchanged.
    return mktime(&local);
}

void Clock::setFixed(double epochSeconds)
{
    std::lock_guard<std::mutex> lock(clockMutex());
    g_fixed = true;
    g_fixedMicros = static_cast<long long>(std::llround(epochSeconds * 1e6));
}

void Clock::advance(double seconds)
{
    std::lock_guard<std::mutex> lock(clockMutex());
    if (g_fixed) g_fixedMicros += static_cast<long long>(std::llround(seconds * 1e6));
}

void Clock::useSystem()
{
    std::lock_guard<std::mutex> lock(clockMutex());
    g_fixed = false;
}

bool Clock::isFixed()
{
    std::lock_guard<std::mutex> lock(clockMutex());
    return g_fixed;
}

bool Clock::isKnownTimeZone(const std::string& zone)
{
    if (zone == "UTC" || zone == "GMT") {
        return true;  // the C library knows these without the database
    }
    // Absolute names and ones with ".." could lead outside the database folder.
    if (zone.empty() || zone[0] == '/' || zone.find("..") != std::string::npos) {
        return false;
    }
    const char* dir = std::getenv("TZDIR");
    // An empty TZDIR counts as unset.
    const std::string path = std::string(dir != nullptr && *dir != '\0' ? dir : "/usr/share/zoneinfo") + "/" + zone;
    char magic[4] = {};
    std::ifstream file(path, std::ios::binary);
    // Zone files begin with these four bytes; a missing file, a folder or a shorter file fails the
    // read.
    return file.read(magic, sizeof magic) && std::memcmp(magic, "TZif", sizeof magic) == 0;
}

bool Clock::setTimeZone(const std::string& zone)
{
    if (!isKnownTimeZone(zone)) {
        log("Failed to set time zone '%s': the system's time zone database has no such zone.", zone.c_str());
        return false;
    }
    setenv("TZ", zone.c_str(), 1);
    // Makes the C library take up the new TZ value now.
    tzset();
    return true;
}

// Device scope: resetProcess keeps a fixed clock, and only resetAll returns to system time.
const ProcessState::Part kClock("clock", ProcessState::Services, ProcessState::Device,
    [] { Clock::useSystem(); });

} // namespace engine
