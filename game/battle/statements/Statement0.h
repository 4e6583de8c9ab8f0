#pragma once

#include "battle/statements/StatementBase.h"

namespace engine {
class Sprite;
}

// The countdown that opens every battle: three lights go out one after the other. Nothing is scored;
// on one device the countdown waits for the first tap, which also clears the tutorial picture.
class Statement0 : public StatementBase {
public:
    Statement0();

    void prepare() override;
    void advance(float dt) override;
    float getQuestionTime() override { return 3.0f; }
    void enterPlay() override;
    void leavePlay() override;
    int isCorrect() override;
    bool canNext() override { return countdownDone; }
    bool showTimeBar() override { return false; }
    int getAiAction() override { return 0; }

    // Inspection.
    engine::Sprite* getTutorial() const { return tutorial; }
    int getSoundStep() const { return soundStep; }

    enum Light { kRed, kRedDark, kYellow, kYellowDark, kGreen, kGreenDark, kLightCount };

private:
    void showLights(int lit);
    void removeLights();

    bool countdownDone = false;
    engine::Sprite* tutorial = nullptr;  // child of upperTop
    int soundStep = 0;
    engine::Sprite* lights[kLightCount] = {};  // children of upperTop while current
};
