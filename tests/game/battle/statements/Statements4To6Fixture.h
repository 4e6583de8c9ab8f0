#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// Opens a statement's clock and rule state to the test without changing its behaviour.
template <typename S>
class Open : public S {
public:
    void setHolds(bool value) { this->holds = value; }
    // Puts the clock d seconds into the current question.
    void setQuestionAge(float d) { this->elapsedTime = this->questionStartTime + d; }
    float questionStart() const { return this->questionStartTime; }
    float questionAge() const { return this->elapsedTime - this->questionStartTime; }
    int counted() const { return this->answerCount; }
    bool left() const { return this->hasLeft; }
};

// A running scene holding a battle layer with the four drawing layers at their tags and z-orders, the
// generated resources for texts, and small generated frames for every picture these statements show.
class Statements4To6Fixture : public StatementStage {
protected:
    void SetUp() override;

    template <typename S>
    Open<S>& make()
    {
        return own(new Open<S>());
    }

    // Frames until a new question begins; false if none began within limit frames.
    template <typename S>
    bool nextQuestion(Open<S>& statement, int limit = 600)
    {
        const float start = statement.questionStart();
        for (int i = 0; i < limit; ++i) {
            tick(statement);
            if (statement.questionStart() != start) {
                return true;
            }
        }
        return false;
    }

    // A character's name as the text table gives it.
    static std::string name(int character);

    // The computer player's delay and chance: never before the delay or while the rule does not hold,
    // then about chance per call.
    template <typename S>
    void expectComputerPlayer(Open<S>& statement, float delay, double chance)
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
