#pragma once

#include <string>

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
}

// Tap when the equation is right. A new sum or difference every second; a question meant to be wrong
// that happens to add up still holds, because the rule is judged from the text shown.
class Statement1 : public StatementBase {
public:
    Statement1();
    ~Statement1() override;

    void prepare() override;
    float getQuestionTime() override { return 1.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    // Inspection.
    const std::string& getEquation() const { return equation; }
    engine::Label* getEquationLabel(bool top) const { return (top ? equationTop : equationBottom).get(); }

private:
    void removeEquation();

    engine::Vec2 equationPos;
    std::string equation;
    // This question's equation, one per player.
    engine::RefPtr<engine::Label> equationTop;     // on lowerTop
    engine::RefPtr<engine::Label> equationBottom;  // on lowerBottom
};
