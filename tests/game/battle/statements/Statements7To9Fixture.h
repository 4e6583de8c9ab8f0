#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// A battle layer with the four drawing layers at their tags and z-orders in a running scene, and small
// generated frames for every picture these statements show, so no sheet file is needed.
class Statements7To9Fixture : public StatementStage {
protected:
    void SetUp() override;

    // The computer player's answers over n calls match the taps the rule picks from the same seeded
    // draws: the same chance and exactly one draw per call. Returns the number of taps.
    int expectAiDraws(StatementBase& statement, const std::function<bool(long draw)>& taps, int n);
};

} // namespace zxtest
