// Messages from the other device are outside input: whatever arrives, the battle stays sound.
#include "support/BattleFixture.h"

#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "engine/base/Value.h"
#include "engine/scene/NotificationCenter.h"

#include <string>

namespace zxtest {
namespace {

// Messages are posted under the notification name the battle observes, so they take the battle's
// normal receiving path without a connection.
class PeerMessageTest : public BattleFixture {
protected:
    static void post(const std::string& text)
    {
        engine::NotificationCenter::getInstance()->postNotification(
            "multiplayer_Ready", engine::ValueObject::create(engine::Value(text)));
    }
    // Compares the whole table, including the unused entries after the twelfth. A failed ASSERT
    // leaves only this helper, not the calling test.
    void expectOrderOf(int seed)
    {
        int table[MainGame::kOrderSize];
        MainGame::fillStatementOrder(seed, table);
        for (int i = 0; i < MainGame::kOrderSize; ++i) {
            ASSERT_EQ(game->getStatementOrder(i), table[i]) << "seed " << seed << " entry " << i;
        }
    }
};

TEST_F(PeerMessageTest, ASeedOutsideOneToSixIsTurnedAway)
{
    // Covers zero and negatives, values just above 6, the limits of an int, a number too long for
    // one, and text with no number at all.
    const char* const bad[] = {"SZ0", "SZ-1", "SZ-7", "SZ-2147483648", "SZ7", "SZ2147483647", "SZ99999999999999999999",
                               "SZ", "SZx"};
    // With -1 the battle keeps the seed it started with; with 3 it already has a valid one. A bad
    // message must change neither.
    for (int own : {-1, 3}) {
        for (const char* text : bad) {
            SCOPED_TRACE(std::string(text) + " with own seed " + std::to_string(own));
            startBattle(false, 1);
            if (own > 0) {
                game->setOrderSeed(own);
            }
            const int seed = game->getOrderSeed();
            // The order is copied before posting, because a rejected seed must leave the table as
            // untouched as the seed itself.
            int order[MainGame::kOrderSize];
            for (int i = 0; i < MainGame::kOrderSize; ++i) {
                order[i] = game->getStatementOrder(i);
            }
            post(text);
            EXPECT_EQ(game->getOrderSeed(), seed);
            for (int i = 0; i < MainGame::kOrderSize; ++i) {
                ASSERT_EQ(game->getStatementOrder(i), order[i]) << i;
            }
            frames(2);
        }
    }
    // A sound seed still counts afterwards, from the first ready announcement on.
    startBattle(false, 1);
    // The rejected 9 must not use up the announcement: the 6 that follows still sets both seed and
    // order.
    post("SZ9");
    post("SZ6");
    EXPECT_EQ(game->getOrderSeed(), 6);
    expectOrderOf(6);
}

TEST_F(PeerMessageTest, AMessageLongerThanFiftyOneCharactersIsTurnedAway)
{
    startBattle(false, 1);
    // The length is 2 + 48 + 1 characters, and the leading zeros keep the value at 2, a score that
    // the battle accepts.
    const std::string longest = "GS" + std::string(48, '0') + "2";  // 51 characters
    post(longest + "0");
    EXPECT_EQ(game->getTopArea()->getScore(), 0);
    post(longest);
    EXPECT_EQ(game->getTopArea()->getScore(), 2);
    post("EW" + std::string(4000, '9'));
    seconds(0.2f);
    EXPECT_TRUE(engine::NotificationCenter::getInstance()->hasObserver(game, "multiplayer_Ready"))
        << "no end was taken from it";
}

// A score no battle can show (beyond +5 or -5, numbers beyond an int included) never reaches the top half;
// a content that is not a number still reads as 0.
TEST_F(PeerMessageTest, ScoresBeyondFiveNeverReachTheTopHalf)
{
    // The cases share one battle, so their order matters. GS3 comes first, and each rejected
    // message after it must leave that 3 in place. GS12abc is rejected as well, while GSabc really
    // sets 0, visible because the score before it is -5.
    const struct {
        const char* text;
        int score;
    } cases[] = {
        {"GS3", 3},
        {"GS99999999999999999999", 3},
        {"GS-99999999999999999999", 3},
        {"GS10", 3},
        {"GS12abc", 3},
        {"GS-6", 3},
        {"GS5", 5},
        {"GS-5", -5},
        {"GSabc", 0},
        {"GS", 0},
    };
    startBattle(false, 1);
    for (const auto& c : cases) {
        post(c.text);
        EXPECT_EQ(game->getTopArea()->getScore(), c.score) << c.text;
    }
}

} // namespace
} // namespace zxtest
