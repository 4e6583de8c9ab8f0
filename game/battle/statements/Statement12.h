#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Tap when the crowd of aliens is larger than the number shown. The crowd grows by one to four aliens
// a question, laid out in rows; a tap, or a crowd that would pass its largest size, gathers it back
// into one alien.
class Statement12 : public StatementBase {
public:
    static constexpr int kMaxCrowd = 37;

    Statement12();
    ~Statement12() override;

    void prepare() override;
    float getQuestionTime() override { return 2.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    // Rows of a crowd of total aliens.
    static int rowCount(int total);
    // Aliens in row `row` of a crowd of total aliens laid out in rows rows.
    static int rowSize(int total, int rows, int row);

    // Inspection.
    int getThreshold() const { return threshold; }
    bool isNewTargetPending() const { return newQuestionPending; }
    // Aliens counted in the crowd now.
    int crowdSize() const;
    engine::Sprite* getAlien(int i) const { return i >= 0 && i < kMaxCrowd ? aliens[i].get() : nullptr; }
    engine::Label* getNumberLabel(bool top) const { return (top ? numberTop : numberBottom).get(); }

private:
    bool present(int i) const;
    void gather();
    void grow(int total);
    void removeAliens();

    int threshold = 15;

    engine::RefPtr<engine::Sprite> aliens[kMaxCrowd]; // the crowd, numbered from 0, on lowerTop
    engine::RefPtr<engine::Label> numberTop;          // on upperTop
    engine::RefPtr<engine::Label> numberBottom;       // on upperBottom
};
