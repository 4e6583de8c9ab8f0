#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class ClippingNode;
class Label;
class Sprite;
}

// Tap when the body under the magnifier is the named character. Each body starts as a huge dark close-up
// inside the window and shrinks into view, taking its colours after two seconds.
class Statement4 : public StatementBase {
public:
    Statement4();
    ~Statement4() override;

    void prepare() override;
    void onLeave() override;
    void advance(float dt) override;
    float getQuestionTime() override { return 3.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    int isCorrect() override;
    bool showTimeBar() override { return false; }
    int getAiAction() override;

    // Inspection.
    int getTargetCharacter() const { return targetCharacter; }
    int getMissCount() const { return missCount; }
    int getBodyCharacter() const { return bodyCharacter; }
    engine::ClippingNode* getWindow() const { return window.get(); }
    engine::Sprite* getMagnifier() const { return magnifier.get(); }
    engine::Sprite* getBody() const { return body.get(); }
    engine::Label* getNameLabel(bool top) const { return (top ? nameTop : nameBottom).get(); }

private:
    int targetCharacter = -1;
    int missCount = 0;
    int bodyCharacter = 0;

    engine::RefPtr<engine::ClippingNode> window;  // on lowerTop
    engine::RefPtr<engine::Sprite> magnifier;     // on lowerTop, above the window
    engine::RefPtr<engine::Sprite> body;          // this question's body, in the window until it removes itself
    engine::RefPtr<engine::Label> nameTop;        // on upperTop
    engine::RefPtr<engine::Label> nameBottom;     // on upperBottom
};
