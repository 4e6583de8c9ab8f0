#include <gtest/gtest.h>

#include "engine/base/Clock.h"

using engine::Clock;

class ClockTest : public ::testing::Test {
protected:
    // The clock's source and zone are static, so a fixed time would otherwise carry over into
    // later tests.
    void TearDown() override
    {
        Clock::useSystem();
        Clock::setTimeZone("UTC");
    }
};

TEST_F(ClockTest, FixedClockMovesOnlyWhenAdvanced)
{
    Clock::setFixed(1700000000.25);
    EXPECT_EQ(Clock::now().seconds, 1700000000);
    EXPECT_EQ(Clock::now().microseconds, 250000);
    Clock::advance(1.0 / 60.0);
    // 250000 + 16666.7 microseconds, rounded. Adding 0.75 s then passes one million and carries
    // into the seconds.
    EXPECT_EQ(Clock::now().microseconds, 266667);
    Clock::advance(0.75);
    EXPECT_EQ(Clock::time(), 1700000001);
}

TEST_F(ClockTest, LocalTimeFollowsTheZone)
{
    // 2024-12-31 20:00:00 UTC is already 2025-01-01 in Jakarta (UTC+7).
    Clock::setFixed(1735675200);
    Clock::setTimeZone("UTC");
    struct tm utc = Clock::localNow();
    EXPECT_EQ(utc.tm_year, 124);
    // Counted from 0, so 365 is the last day of a leap year.
    EXPECT_EQ(utc.tm_yday, 365);
    EXPECT_EQ(utc.tm_wday, 2);  // Tuesday
    Clock::setTimeZone("Asia/Jakarta");
    struct tm local = Clock::localNow();
    EXPECT_EQ(local.tm_year, 125);
    EXPECT_EQ(local.tm_yday, 0);
    EXPECT_EQ(local.tm_hour, 3);
    EXPECT_EQ(Clock::makeTime(local), 1735675200);
}

TEST_F(ClockTest, SystemClockIsNearRealTime)
{
    Clock::useSystem();
    EXPECT_LE(std::llabs(static_cast<long long>(Clock::time()) - static_cast<long long>(::time(nullptr))), 1);
}

// The C library reads a zone it cannot find as UTC without a word: an unknown name is refused instead, and
// the zone in force stays.
TEST_F(ClockTest, UnknownZoneIsRefusedAndTheZoneStays)
{
    struct Case {
        const char* zone;
        bool known;
    };
    const Case cases[] = {
        {"UTC", true}, {"Asia/Jakarta", true}, {"Europe/Paris", true}, {"Not/AZone", false}, {"", false},
        {"asia/jakarta", false}, {"../zoneinfo/Asia/Jakarta", false}, {"/etc/passwd", false}, {"Asia", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clock::isKnownTimeZone(c.zone), c.known) << c.zone;
    }

    Clock::setFixed(1735675200);  // 2024-12-31 20:00 UTC, 03:00 the next day in Jakarta
    ASSERT_TRUE(Clock::setTimeZone("Asia/Jakarta"));
    EXPECT_FALSE(Clock::setTimeZone("Not/AZone"));
    EXPECT_EQ(Clock::localNow().tm_hour, 3);
}
