#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/StatementStage.h"

namespace zxtest {

// Opens the clock and the rule's state of a statement to the test, without changing its behaviour.
template <typename S>
class Exposed : public S {
public:
    void setHolds(bool value) { this->holds = value; }
    // Puts the clock d seconds into the current question.
    void setQuestionAge(float d) { this->elapsedTime = this->questionStartTime + d; }
    float questionStart() const { return this->questionStartTime; }
    float questionAge() const { return this->elapsedTime - this->questionStartTime; }
    int counted() const { return this->answerCount; }
};

// A battle layer with the four drawing layers at their tags and z-orders, in a running scene, plus small
// generated frames for the pictures the statements show, so no sheet file is needed.
class Statements1To3Fixture : public StatementStage {
protected:
    void SetUp() override;

    // Builds the statement and hands it the battle layer, as the battle does once per battle.
    template <typename S>
    Exposed<S>& make()
    {
        return own(new Exposed<S>());
    }

    // Frames until a new question begins (at most limit frames); false if none began.
    template <typename S>
    bool untilNewQuestion(Exposed<S>& statement, int limit = 400)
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

    // Children of the four drawing layers, in tag order 103 to 106.
    std::vector<size_t> childCounts() const;
};

} // namespace zxtest
