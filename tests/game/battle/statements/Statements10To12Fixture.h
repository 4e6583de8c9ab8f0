#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// A running scene holding a battle layer with the four drawing layers at their tags and z-orders, the
// generated text table, and small generated frames for every picture these statements show.
class Statements10To12Fixture : public StatementStage {
protected:
    void SetUp() override;

    static std::string text(const std::string& key);
    static std::string frame(const char* format, int n);

    // The computer player of these statements: no delay, never while the rule does not hold, and about
    // 10 taps in 10000 calls while it holds.
    template <typename S>
    void expectComputerPlayer(OpenStatement<S>& statement)
    {
        statement.setHolds(false);
        for (int i = 0; i < 20000; ++i) {
            ASSERT_EQ(statement.getAiAction(), 0) << "while the rule does not hold";
        }
        statement.setHolds(true);
        statement.setQuestionAge(0.f);
        int taps = 0;
        const int calls = 200000;
        for (int i = 0; i < calls; ++i) {
            taps += statement.getAiAction() > 0 ? 1 : 0;
        }
        EXPECT_NEAR(static_cast<double>(taps) / calls, 0.001, 0.0002);
    }

    DrawLayer* lowerTop() const { return layer(StatementBase::kLowerTopTag); }
    DrawLayer* lowerBottom() const { return layer(StatementBase::kLowerBottomTag); }
    DrawLayer* upper(bool top) const
    {
        return layer(top ? StatementBase::kUpperTopTag : StatementBase::kUpperBottomTag);
    }
};

} // namespace zxtest
