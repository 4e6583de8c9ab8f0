#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Tap when the creature running across the screen is an alien rather than a character's body. A body
// never shows more than five times in a row.
class Statement10 : public StatementBase {
public:
    Statement10();
    ~Statement10() override;

    void prepare() override;
    float getQuestionTime() override { return 1.7f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    int isCorrect() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    // Inspection.
    int getMissCount() const { return missCount; }
    engine::Sprite* getCreature() const { return creature.get(); }

private:
    // The creature is there to be tapped only while it is still on the layer it was put on.
    bool creaturePresent() const;

    int missCount = 0;

    engine::RefPtr<engine::Sprite> creature;      // this question's creature, on lowerBottom
};
