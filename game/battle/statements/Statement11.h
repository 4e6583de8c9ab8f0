#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Tap when the named character pops up. Creatures rise from six holes, three at each player's edge;
// the named character is forced in after five questions in a row without him.
class Statement11 : public StatementBase {
public:
    static constexpr int kCreatures = 4;

    Statement11();
    ~Statement11() override;

    void prepare() override;
    float getQuestionTime() override { return 2.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    int isCorrect() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    // The picture of a creature number: 0 none, 1 to 6 a character's body, 7 to 11 an alien. Null for
    // any other number or a missing frame.
    static engine::Sprite* loadChar(int n);

    // Inspection.
    int getMissCount() const { return missCount; }
    int getTargetCharacter() const { return targetCharacter; }
    bool isNewTargetPending() const { return newTargetPending; }
    int getCreatureNumber(int i) const { return numbers[i]; }
    int getHole(int i) const { return holes[i]; }
    engine::Sprite* getCreature(int i) const { return creatures[i].get(); }
    engine::Sprite* getHint() const { return hint.get(); }

private:
    void removeCreatures();

    int missCount = 0;
    int targetCharacter = 0;
    bool newTargetPending = true;

    int numbers[kCreatures] = {0, 0, 0, 0};
    int holes[kCreatures] = {0, 1, 2, 3};
    engine::RefPtr<engine::Sprite> creatures[kCreatures]; // on lowerTop (holes 0-2) or lowerBottom (3-5)
    engine::RefPtr<engine::Sprite> hint;                  // the named character's head, on lowerTop
};
