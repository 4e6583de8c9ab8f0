#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// A running scene holding a battle layer with the four drawing layers at their tags and z-orders, the
// generated resources for texts, and small generated frames for every picture these statements show.
class Statements4To6Fixture : public StatementStage {
protected:
    void SetUp() override;

    // A character's name as the text table gives it.
    static std::string name(int character);

    // The computer player's delay and chance: never before the delay or while the rule does not hold,
    // then about chance per call.
    template <typename S>
    void expectComputerPlayer(OpenStatement<S>& statement, float delay, double chance)
    {
        statement.setHolds(true);
        statement.setQuestionAge(delay - 0.05f);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(statement.getAiAction(), 0) << "before the delay";
        }
        statement.setHolds(false);
        statement.setQuestionAge(delay + 1.f);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(statement.getAiAction(), 0) << "while the rule does not hold";
        }
        statement.setHolds(true);
        statement.setQuestionAge(delay + 0.05f);
        int taps = 0;
        const int calls = 40000;
        for (int i = 0; i < calls; ++i) {
            taps += statement.getAiAction() > 0 ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(taps) / calls, chance, chance * 0.2);
    }
};

} // namespace zxtest
