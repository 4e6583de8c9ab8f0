#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// One player's half of the battle screen: the invisible tap target, the score box and its pictures,
// the chosen character, and the end-of-battle picture. The top area also carries the pause target
// across the middle of the screen.
class TouchArea : public engine::Node {
public:
    enum TouchAreaID {
        kTop = 0,
        kBottom = 1,
    };

    // Tags of the children.
    static constexpr int kScoreLabelTag = 201;
    static constexpr int kScoreBoxTag = 212;
    static constexpr int kMenuTag = 213;
    static constexpr int kLeftFrameTag = 214;
    static constexpr int kRightFrameTag = 215;
    static constexpr int kWinTag = 216;
    static constexpr int kLoseTag = 217;
    static constexpr int kEffectCorrectTag = 218;
    static constexpr int kEffectWrongTag = 219;
    // The picture of score s has tag kScoreZeroTag + s (220..230, none for 0).
    static constexpr int kScoreZeroTag = 225;
    static constexpr int kMaxScore = 5;

    explicit TouchArea(TouchAreaID id);
    bool init() override;

    void loadResources();
    void getReady(int character);
    void buttonCallback(engine::Ref* sender);
    void pauseCallback(engine::Ref* sender);
    void goWin();
    void goLose();
    int getScore() const { return score; }
    void updateScore(int s) { score = s; }
    void setScore();
    void showResult(bool won);
    int getID() const { return id; }
    void touchDown() {}

    bool isEnabled() const { return enabled; }

private:
    void changeScore(int change, int effectTag);
    void hideScorePictures();
    void blinkScorePicture();

    int score = 0;
    TouchAreaID id;
    bool enabled = false;
    engine::Size halfSize;
};

class TouchAreaTop : public TouchArea {
public:
    TouchAreaTop() : TouchArea(kTop) {}
    static TouchAreaTop* create();
};

class TouchAreaBottom : public TouchArea {
public:
    TouchAreaBottom() : TouchArea(kBottom) {}
    static TouchAreaBottom* create();
};
