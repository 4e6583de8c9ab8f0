#pragma once

#include <ctime>
#include <string>

namespace engine {

struct WallTime {
    long long seconds = 0;  // since the epoch
    long microseconds = 0;  // 0..999999
};

// The one source of wall time. Real time by default; tests and the automation runner
// set a fixed time that moves only when told to (advance), so runs repeat exactly.
class Clock {
public:
    static WallTime now();
    static time_t time();
    static double nowSeconds();
    // Local calendar time (time zone from setTimeZone or the process environment).
    static struct tm localTime(time_t t);
    static struct tm localNow();
    static time_t makeTime(struct tm local);  // mktime in the current zone

    static void setFixed(double epochSeconds);
    static void advance(double seconds);  // only moves a fixed clock
    static void useSystem();
    static bool isFixed();

    // An IANA name such as "Asia/Jakarta" or "UTC", applied to the whole process. False (logged, the zone
    // unchanged) for a name the system's time zone database does not hold: the C library would silently
    // read it as UTC.
    static bool setTimeZone(const std::string& zone);
    // "UTC" and "GMT", or a zone file of the database (TZDIR, else /usr/share/zoneinfo).
    static bool isKnownTimeZone(const std::string& zone);
};

} // namespace engine
