#pragma once

#include <string>

#include "battle/statements/StatementBase.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class RenderTexture;
class Sprite;
}

// Tap when the box is the named colour. A frame in the named colour surrounds a box in the shown one; the
// named colour changes after every tap, and after three misses in a row the box is forced to match.
class Statement2 : public StatementBase {
public:
    Statement2();
    ~Statement2() override;

    void prepare() override;
    float getQuestionTime() override { return 1.0f; }
    void enterPlay() override;
    void leavePlay() override;
    void goNextQuestion() override;
    float getCountdownTime() override { return questionTimeLeft(); }
    int getAiAction() override;

    static constexpr int kColourCount = 5;
    static const engine::Color4F kColours[kColourCount];
    static const char* const kColourNameKeys[kColourCount];
    static constexpr int kCanvasWidth = 500;
    static constexpr int kCanvasHeight = 200;

    // Inspection.
    bool isNewColourPending() const { return newQuestionPending; }
    int getAskedColour() const { return askedColour; }
    int getShownColour() const { return shownColour; }
    int getMissCount() const { return missCount; }
    engine::RenderTexture* getPicture() const { return picture.get(); }
    // With the colour shapes option: the shape of the shown colour over the box, and of the named colour
    // beside each question (children of the labels).
    bool showsCues() const { return colourCues; }
    engine::Sprite* getBoxCue() const { return boxCue.get(); }
    static const char* cueFrame(int colour);
    // The bezel under the canvas and the ink lines and gloss over it, shown while the rule is current.
    engine::Sprite* getBezel() const { return bezel.get(); }
    engine::Sprite* getGloss() const { return gloss.get(); }

private:
    void removePicture();
    void addNameCue(engine::Label* label) const;

    int askedColour = 0;
    int shownColour = 0;
    int missCount = 0;
    engine::RefPtr<engine::RenderTexture> picture;  // on lowerTop
    bool colourCues = false;                        // read from the defaults when the battle is built
    engine::RefPtr<engine::Sprite> boxCue;          // on lowerTop, over the picture
    engine::RefPtr<engine::Sprite> bezel;           // on lowerTop, under the picture
    engine::RefPtr<engine::Sprite> gloss;           // on lowerTop, over the picture
};
