#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Three heads in a row, one of a different size; tap when the numbered position is the smallest (or the
// largest) one. The question stays until someone taps.
class Statement6 : public StatementBase {
public:
    Statement6();
    ~Statement6() override;

    void prepare() override;
    float getQuestionTime() override { return 1.5f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    static constexpr int kPositions = 3;

    // Inspection.
    int getAskedQuestion() const { return askedQuestion; }
    int getOddPosition() const { return oddPosition; }
    int getMissCount() const { return missCount; }
    // The label of number (1 to 3) on the top or the bottom lower layer.
    engine::Label* getNumberLabel(bool top, int number) const;
    engine::Sprite* getHead(int position) const;

private:
    void removeHeads();

    int askedQuestion = 0;
    int missCount = 0;
    int oddPosition = 0;

    // Index number - 1; numbers read left to right for both players.
    engine::RefPtr<engine::Label> numbersTop[kPositions];     // on lowerTop
    engine::RefPtr<engine::Label> numbersBottom[kPositions];  // on lowerBottom
    engine::RefPtr<engine::Sprite> heads[kPositions];         // on lowerTop, by position
};
