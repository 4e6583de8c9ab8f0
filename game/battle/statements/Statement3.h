#pragma once

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Sprite;
}

// Tap when the studio logo shows up. A new picture every second: the logo or one of six character heads,
// turned at random. After four heads since the last forced logo, the logo is forced.
class Statement3 : public StatementBase {
public:
    Statement3();
    ~Statement3() override;

    void prepare() override;
    float getQuestionTime() override { return 1.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    static constexpr int kLogo = 0;
    static constexpr int kPictureCount = 7;

    // Inspection.
    int getPreviousPicture() const { return previousPicture; }
    int getHeadsInARow() const { return headsInARow; }
    engine::Sprite* getPicture() const { return picture.get(); }

private:
    void removePicture();

    engine::Vec2 centre;
    int previousPicture = kLogo;
    int headsInARow = 0;
    engine::RefPtr<engine::Sprite> picture;         // on lowerTop
};
