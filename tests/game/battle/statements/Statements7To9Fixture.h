#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// Opens the clock of a statement to the test without changing its behaviour.
template <typename S>
class Clocked : public S {
public:
    float questionStart() const { return this->questionStartTime; }
    float questionAge() const { return this->elapsedTime - this->questionStartTime; }
    float elapsed() const { return this->elapsedTime; }
    int counted() const { return this->answerCount; }
    bool isAnswered() const { return this->answered; }
    bool hasLeftTurn() const { return this->hasLeft; }
};

// A battle layer with the four drawing layers at their tags and z-orders in a running scene, and small
// generated frames for every picture these statements show, so no sheet file is needed.
class Statements7To9Fixture : public StatementStage {
protected:
    void SetUp() override;

    // Builds the statement and hands it the battle layer, as the battle does once per battle.
    template <typename S>
    Clocked<S>& make()
    {
        return own(new Clocked<S>());
    }

    // Ticks until a new question begins; false when none began within limit frames.
    template <typename S>
    bool untilNewQuestion(Clocked<S>& statement, int limit = 600)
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

    // The computer player's answers over n calls match the taps the rule picks from the same seeded
    // draws: the same chance and exactly one draw per call. Returns the number of taps.
    int expectAiDraws(StatementBase& statement, const std::function<bool(long draw)>& taps, int n);
};

} // namespace zxtest
