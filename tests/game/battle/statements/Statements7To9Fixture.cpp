/*
 * Adds generated frames to the base stage and checks the computer player against a replay of the
 * same random draws.
 */
#include "Statements7To9Fixture.h"

#include <algorithm>
#include <cstdlib>

namespace zxtest {

void Statements7To9Fixture::SetUp()
{
    StatementStage::SetUp();
    addFrame("warning_zone.png", 300, 1400);
    addFrame("alarm_frame.png", 128, 128);
    addFrame("alarm_tape.png", 1150, 56);
    char name[32];
    for (int head = 1; head <= 6; ++head) {
        std::snprintf(name, sizeof name, "head_%02db.png", head);
        addFrame(name, 300, 300);
    }
}

int Statements7To9Fixture::expectAiDraws(StatementBase& statement, const std::function<bool(long)>& taps, int n)
{
    srand48(4242);
    std::vector<int> expected;
    for (int i = 0; i < n; ++i) {
        expected.push_back(taps(lrand48()) ? 1 : 0);
    }
    // The same seed again gives the statement the draws just judged by `taps`. The lists agree
    // only if each call takes one draw, since an extra one would shift all that follow.
    srand48(4242);
    std::vector<int> actual;
    for (int i = 0; i < n; ++i) {
        actual.push_back(statement.getAiAction() > 0 ? 1 : 0);
    }
    EXPECT_EQ(actual, expected);
    const int count = static_cast<int>(std::count(actual.begin(), actual.end(), 1));
    EXPECT_GT(count, 0) << "the sample should contain taps";
    return count;
}

} // namespace zxtest
