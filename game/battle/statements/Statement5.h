#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Tap when the head passing behind the wall is the named character. The name stays until someone taps.
class Statement5 : public StatementBase {
public:
    Statement5();
    ~Statement5() override;

    void prepare() override;
    float getQuestionTime() override { return 2.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    bool showTimeBar() override { return false; }
    int getAiAction() override;

    // Inspection.
    int getTargetCharacter() const { return targetCharacter; }
    bool isNewTargetPending() const { return newQuestionPending; }
    const engine::Vec2& getStartPos() const { return startPos; }
    const engine::Vec2& getEndPos() const { return endPos; }
    engine::Sprite* getWall() const { return wall.get(); }
    engine::Sprite* getHead() const { return head.get(); }
    engine::Label* getNameLabel(bool top) const { return (top ? nameTop : nameBottom).get(); }

private:
    void removeLabels();

    engine::Vec2 startPos;
    engine::Vec2 endPos;
    int targetCharacter = 1;

    engine::RefPtr<engine::Sprite> wall;           // on lowerTop, above the heads
    engine::RefPtr<engine::Sprite> head;           // this question's head, on lowerTop
    engine::RefPtr<engine::Label> nameTop;         // on upperTop
    engine::RefPtr<engine::Label> nameBottom;      // on upperBottom
};
