#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

// The character encyclopedia: one entry at a time (picture, name picture, description), paged with two
// arrows through entries 1..9 by rolling the old entry out and the new one in. Only the close button
// leaves; the back key is taken and ignored.
class PediaMenu : public engine::Layer {
public:
    enum Tag {
        kLightTag = 11400,
        kPanelTag = 15301,
        kWhiteBarTag = 15302,
        kTitleTag = 15303,
        kMenuTag = 15304,
        kLeftArrowTag = 15305,
        kRightArrowTag = 15306,
        kPictureTag = 15307,
        kTextTag = 15308,
    };
    static constexpr int kFirstEntry = 1;
    static constexpr int kLastEntry = 9;

    static engine::Scene* scene();
    static PediaMenu* create();
    bool init() override;
    void onEnter() override;
    void onBackKeyPressed() override;
    void onBackPressed() {}

    void shiftCallback(engine::Ref* sender);
    void rollOut();
    void rollIn();
    void rollDone();
    void backCallback(engine::Ref* sender);

    int getCurrentEntry() const { return currentEntry; }

private:
    void setArrowsEnabled(bool left, bool right);

    int currentEntry = kFirstEntry;
};
