/*
 * Keeps one letter string that two label rows share, one row for each player. advance is not
 * overridden, so the base clock brings a new row when five seconds are up or sooner after a right
 * answer.
 */
#pragma once

#include <string>

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
}

// The alphabet with random capitals; tap when the letters are in order.
class Statement9 : public StatementBase {
public:
    Statement9();

    void prepare() override;
    float getQuestionTime() override { return 5.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    // Inspection.
    int getMissCount() const { return missCount; }
    const std::string& getLetters() const { return letters; }
    engine::Label* getLetterRow(bool top) const { return (top ? lettersTop : lettersBottom).get(); }

private:
    // Shuffled rows since the last one in order, from 0 to 4; it carries over from turn to turn.
    int missCount = 0;
    // Empty until the first question.
    std::string letters;

    engine::RefPtr<engine::Label> lettersTop;      // on lowerTop
    engine::RefPtr<engine::Label> lettersBottom;   // on lowerBottom
};
