#include "Statements4To6Fixture.h"

#include "battle/statements/Statement4.h"
#include "battle/statements/Statement5.h"
#include "battle/statements/Statement6.h"
#include "common/GameData.h"

#include <cstdlib>

namespace zxtest {
namespace {

class PracticeTurnTest : public Statements4To6Fixture {
protected:
    // Plays turns as a practice battle does: the clock, then the computer player while the turn lasts.
    // No computer tap is wrong, and three right ones end the turn.
    template <typename S>
    void playTurns(long seed, int turns)
    {
        srand48(seed);
        auto& s = make<S>();
        GameData::restTime = 0.f;
        for (int turn = 0; turn < turns; ++turn) {
            SCOPED_TRACE(turn);
            s.enterPlay();
            int taps = 0;
            int frame = 0;
            for (; frame < 60 * 600 && !s.canNext(); ++frame) {
                tick(s);
                if (!s.canNext() && s.getAiAction() > 0) {
                    // During the rest after a right answer it may tap again; that tap is ignored.
                    const int answer = s.isCorrect();
                    ASSERT_NE(answer, -1) << "the computer player taps only while the rule holds";
                    taps += answer == 1 ? 1 : 0;
                }
            }
            ASSERT_TRUE(s.canNext());
            EXPECT_EQ(taps, 3);
            EXPECT_TRUE(s.left());
            s.leavePlay();
            s.leavePlay();
            tick(s, 130);  // the rest after the last right answer runs out between turns
        }
    }
};

TEST_F(PracticeTurnTest, ComputerPlayerEndsEachTurnWithThreeRightTaps)
{
    playTurns<Statement4>(31, 3);
    playTurns<Statement5>(32, 3);
    playTurns<Statement6>(33, 3);
}

} // namespace
} // namespace zxtest
