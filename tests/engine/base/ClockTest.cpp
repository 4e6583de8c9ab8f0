/*
 * Checks the replaceable clock: a fixed time that moves only by advance, local dates by time zone,
 * and the system's own time.
 */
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
