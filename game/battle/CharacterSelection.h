#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
}

// One player's character carousel: the unlocked characters three at a time, two arrows and a wide
// invisible confirm button. The battle waits until both carousels are done.
class CharacterSelection : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 151;
    static constexpr int kTitleTag = 152;
    static constexpr int kConfirmTag = 154;
    static constexpr int kLeftArrowTag = 155;
    static constexpr int kRightArrowTag = 156;
    static constexpr int kMenuTag = 157;
    static constexpr int kKeyHintsTag = 158;
    // The card of character index i (0-based) has tag kFirstCardTag + i.
    static constexpr int kFirstCardTag = 101;
    static constexpr int kMaxCharacters = 20;

    static CharacterSelection* create(bool top);
    virtual bool initWithTop(bool top);

    void loadResources();
    void start();
    void selectCallback(engine::Ref* item);
    void goNext(bool leftArrow);
    void getReadyNow();
    // The remote player's choice: a position in the opponent's own list of unlocked characters.
    void getReadyNow(int index);
    bool isDone() const { return done; }
    // For players side by side at one keyboard: the names of this player's keys beside the arrows on the
    // screen's left and right and under the title, upright on the screen whichever way the carousel is turned.
    // Shown once; later calls change nothing.
    void showKeyHints(const std::string& leftKey, const std::string& rightKey, const std::string& tapKey);
    int getSelectedId();
    int getSelectedcurrId() const { return currentIndex; }

    // Inspection.
    bool isTopCarousel() const { return isTop; }
    bool isBusy() const { return busy; }
    int getUnlockedCount() const { return count; }
    int getUnlocked(int position) const { return unlocked[wrap(position)]; }
    engine::Node* cardAt(int position) const;

protected:
    CharacterSelection() = default;

private:
    int wrap(int position) const;
    void placeMiddle(engine::Node* card);
    void placeSide(engine::Node* card, bool left);
    void turnFinished() { busy = false; }
    void confirmFinished() { done = true; }

    bool isTop = false;
    int unlocked[kMaxCharacters] = {};
    int count = 0;
    int currentIndex = 0;
    bool busy = false;
    bool done = false;
    int leftX = 0;
    int middleX = 0;
    int rightX = 0;
    int slotY = 250;
};

// The top player's carousel: turned 180 degrees about its corner and placed at the far corner, so the
// player at the top edge reads it upright.
template <class T>
class DrawLayer2Top : public T {
public:
    static DrawLayer2Top* create()
    {
        auto* layer = new DrawLayer2Top();
        if (!layer->initWithTop(true)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    bool initWithTop(bool top) override
    {
        if (!T::initWithTop(top)) {
            return false;
        }
        const engine::Size size = this->getContentSize();
        this->setAnchorPoint(engine::Vec2(0.f, 0.f));
        this->setRotation(180.f);
        this->setPosition(size.width, size.height);
        return true;
    }
};

template <class T>
class DrawLayer2Bottom : public T {
public:
    static DrawLayer2Bottom* create()
    {
        auto* layer = new DrawLayer2Bottom();
        if (!layer->initWithTop(false)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
};
