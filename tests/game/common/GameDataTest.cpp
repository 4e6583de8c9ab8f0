/*
 * Tests the global game state: its start values, the referral id buffer and the rules that move
 * the 13 entries of statementLock between the states 0 to 4. The tests write states straight into
 * the array, apply one rule and compare the entries.
 */
#include <gtest/gtest.h>

#include "common/GameData.h"

#include <string>

namespace {

// GameData is static and outlives a test, so it is reset on both sides; otherwise locks or ids
// would leak into the next test.
class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override { GameData::reset(); }
    void TearDown() override { GameData::reset(); }

    static void setLocks(const int (&values)[13])
    {
        for (int n = 0; n <= 12; ++n) GameData::statementLock[n] = values[n];
    }
    static void expectLocks(const int (&values)[13])
    {
        for (int n = 0; n <= 12; ++n) EXPECT_EQ(GameData::statementLock[n], values[n]) << "statement " << n;
    }
};

TEST_F(GameDataTest, ProcessStartValues)
{
    EXPECT_EQ(GameData::langType, 0);
    EXPECT_TRUE(GameData::showReferral);
    EXPECT_TRUE(GameData::showAds);
    EXPECT_EQ(GameData::bMultiplayerMode, 0);
    EXPECT_FALSE(GameData::bParctice);
    EXPECT_EQ(GameData::showMenu, 0);
    EXPECT_EQ(GameData::restTime, 0.0f);
    // 49 characters and the terminating zero.
    EXPECT_EQ(sizeof(GameData::referralid), 50u);
}

TEST_F(GameDataTest, ReferralIdKeepsAtMost49Characters)
{
    GameData::setReferralId(std::string(49, 'a').c_str());
    EXPECT_EQ(std::string(GameData::referralid), std::string(49, 'a'));
    GameData::setReferralId(std::string(50, 'b').c_str());
    EXPECT_EQ(std::string(GameData::referralid), std::string(49, 'b'));
    // A shorter id after a long one leaves nothing of the old.
    GameData::setReferralId("xy");
    EXPECT_EQ(std::string(GameData::referralid), "xy");
    // "xy" and its terminator take bytes 0 to 2, so a zero in byte 3 shows that the rest of the
    // buffer was wiped too.
    EXPECT_EQ(GameData::referralid[3], '\0');
    GameData::setReferralId(nullptr);
    EXPECT_EQ(std::string(GameData::referralid), "");
}

TEST_F(GameDataTest, PlayedStates)
{
    // Only 1 and 3 count as played; the taps tested below switch 1 with 2 and 3 with 4.
    const bool played[] = {false, true, false, true, false};
    for (int state = 0; state <= 4; ++state) {
        EXPECT_EQ(GameData::isPlayed(state), played[state]) << state;
    }
}

TEST_F(GameDataTest, DayRule)
{
    setLocks({3, 0, 1, 2, 3, 4, 0, 0, 1, 2, 3, 4, 0});
    // A free day turns 0 into 3 and leaves the other states alone. An ordinary day turns 3 and 4
    // back into 0, while 1 and 2 stay.
    GameData::applyDayRule(true);
    expectLocks({3, 3, 1, 2, 3, 4, 3, 3, 1, 2, 3, 4, 3});
    GameData::applyDayRule(false);
    // Entry 0 is swept on an ordinary day too.
    expectLocks({0, 0, 1, 2, 0, 0, 0, 0, 1, 2, 0, 0, 0});
}

TEST_F(GameDataTest, MissionTaps)
{
    struct Case {
        int before;
        bool freeToday;
        bool changed;
        int after;
    };
    const Case cases[] = {
        {1, false, true, 2}, {2, false, true, 1}, {3, true, true, 4}, {4, true, true, 3},
        {0, true, true, 3},  {0, false, false, 0},
    };
    for (const Case& c : cases) {
        GameData::statementLock[5] = c.before;
        EXPECT_EQ(GameData::toggleStatement(5, c.freeToday), c.changed) << c.before;
        EXPECT_EQ(GameData::statementLock[5], c.after) << c.before;
    }
    // The last entry is 12, so 13 is refused even on a free day.
    EXPECT_FALSE(GameData::toggleStatement(13, true));
}

TEST_F(GameDataTest, OnlineBattlePlaysOwnedStatementsOnly)
{
    setLocks({0, 0, 1, 2, 3, 4, 2, 1, 3, 0, 0, 0, 0});
    // Here 2 becomes 1 and 3 becomes 4. The offer then turns 0 into 4 from entry 1 on, leaving
    // entry 0 as it is, and a purchase turns 4 into 1.
    GameData::prepareOnlineStatements();
    expectLocks({0, 0, 1, 1, 4, 4, 1, 1, 4, 0, 0, 0, 0});
    GameData::offerFreeStatements();
    expectLocks({0, 4, 1, 1, 4, 4, 1, 1, 4, 4, 4, 4, 4});
    GameData::purchaseStatement(9);
    EXPECT_EQ(GameData::statementLock[9], 1);
}

} // namespace
