#pragma once

#include <memory>
#include <string>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/GameFixture.h"

class DrawLayer;
namespace engine {
class Layer;
class Node;
}

namespace zxtest {

// Opens a statement's clock and rule state to the test without changing its behaviour.
template <typename S>
class OpenStatement : public S {
public:
    void setHolds(bool value) { this->holds = value; }
    // Puts the clock d seconds into the current question.
    void setQuestionAge(float d) { this->elapsedTime = this->questionStartTime + d; }
    float questionStart() const { return this->questionStartTime; }
    float questionAge() const { return this->elapsedTime - this->questionStartTime; }
    float clock() const { return this->elapsedTime; }
    int counted() const { return this->answerCount; }
    bool left() const { return this->hasLeft; }
    bool isAnswered() const { return this->answered; }
};

// The stage a statement plays on outside a battle: a running scene holding a battle layer with the four
// drawing layers at their tags and z-orders, empty sprite caches (tests add the small frames they need)
// and no rest time. Statements built with own() are handed the battle layer as the battle does.
class StatementStage : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Takes the statement (dropped before the scene goes away) and gives it the battle layer.
    template <typename S>
    S& own(S* statement)
    {
        owned_.emplace_back(statement);
        statement->initWithTouchArea(battleLayer());
        return *statement;
    }
    // Builds the statement, opened to the test, and hands it the battle layer as the battle does once per battle.
    template <typename S>
    OpenStatement<S>& make()
    {
        return own(new OpenStatement<S>());
    }
    // Frames until a new question begins; false if none began within limit frames.
    template <typename S>
    bool untilNewQuestion(OpenStatement<S>& statement, int limit = 600)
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
    // Drops a statement taken by own() before the scene goes away.
    void destroy(StatementBase& statement);

    // A blank frame of the given pixel size under the name, standing in for a sheet's picture.
    static void addFrame(const std::string& name, int width, int height);
    // The next n values of lrand48 after srand48(seed), then reseeds so the statement sees the same ones.
    static std::vector<long> draws(long seed, int n);

    // Battle frames: the statement's clock, then the engine's frame (actions, pool drain).
    void tick(StatementBase& statement, int count = 1);

    engine::Node* battleLayer() const;
    DrawLayer* layer(int tag) const;
    float w() const;
    float h() const;

private:
    engine::Layer* battle_ = nullptr;
    std::vector<std::unique_ptr<StatementBase>> owned_;
};

} // namespace zxtest
