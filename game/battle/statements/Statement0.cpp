/*
 * Runs the opening countdown from the time passed since a start mark. prepare adds the tutorial
 * picture, enterPlay creates the lights, and advance switches them and plays the sounds. advance
 * does nothing while the tutorial is visible; a tap reaches isCorrect, which hides it. After three
 * seconds countdownDone lets canNext return true, and leavePlay removes the lights.
 */
#include "battle/statements/Statement0.h"

#include "battle/statements/DrawLayer.h"
#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "engine/sprites/Sprite.h"

namespace {

// Same order as the Light enum: each bright light at an even index, its dark twin right after it.
// showLights depends on this.
const char* const kLightFrames[Statement0::kLightCount] = {
    "red_light.png", "red_light_dark.png", "yellow_light.png", "yellow_light_dark.png",
    "green_light.png", "green_light_dark.png",
};

} // namespace

Statement0::Statement0() : StatementBase(0) {}

void Statement0::prepare()
{
    StatementBase::prepare();
    tutorial = engine::Sprite::create("tutorial.png");
    if (tutorial && upperTop) {
        tutorial->setVisible(false);
        upperTop->addChild(tutorial, 1);
    } else {
        // A picture without a parent is not kept, so later null tests are enough and the countdown
        // starts without waiting.
        tutorial = nullptr;
    }
    if (upperTop) {
        Common::loadInGame(upperTop);
    }
    if (upperBottom) {
        Common::loadInGame(upperBottom);
    }
    soundStep = 0;
}

void Statement0::enterPlay()
{
    StatementBase::enterPlay();
    Tessaly::logEvent("BattleMode", GameData::bParctice ? 1 : 2);
    for (int i = 1; i <= GameData::kStatements; ++i) {
        if (GameData::isStatementPlayed(i)) {
            Tessaly::logEvent("PlayStatement", i);
        }
    }

    // Clears lights of an earlier entry; otherwise their pointers would be overwritten while the
    // sprites stayed on upperTop.
    removeLights();
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    for (int i = 0; i < kLightCount; ++i) {
        engine::Sprite* light = engine::Sprite::createWithSpriteFrameName(kLightFrames[i]);
        if (!light || !upperTop) {
            continue;
        }
        // Pairs: red on the left, yellow in the middle, green on the right.
        const float x = w / 2 + 300.f * static_cast<float>(i / 2 - 1);
        // i / 2 - 1 gives -1, 0 and 1 for the pairs, so they stand 300 apart and both lights of a
        // pair share one spot.
        light->setPosition(x, h / 2);
        light->setVisible(false);
        upperTop->addChild(light, 0);
        lights[i] = light;
    }
    if (tutorial) {
        tutorial->setPosition(w / 2, h / 2);
        // Hidden in online play, so there the countdown does not wait for a tap.
        tutorial->setVisible(GameData::bMultiplayerMode == 0);
    }
    countdownDone = false;
}

int Statement0::isCorrect()
{
    if (tutorial) {
        tutorial->setVisible(false);
    }
    return 0;
}

void Statement0::advance(float dt)
{
    // On one device the countdown waits until a player has tapped the tutorial away.
    if (tutorial && tutorial->isVisible()) {
        return;
    }
    if (questionStartTime == 0.f) {
        // Zero means not started. Time spent on the tutorial is left out: if it goes at 4.2, red
        // lasts until 5.2.
        questionStartTime = elapsedTime;
    }
    const float d = elapsedTime - questionStartTime;
    if (d < 1.f) {
        showLights(kRed);
        // advance runs many times within each second; soundStep lets each sound play once.
        if (soundStep == 0) {
            Sound::playSFX("3");
            soundStep = 1;
        }
    } else if (d < 2.f) {
        showLights(kYellow);
        if (soundStep == 1) {
            Sound::playSFX("3");
            soundStep = 2;
        }
    } else if (d < 3.f) {
        showLights(kGreen);
        if (soundStep == 2) {
            Sound::playSFX("3");
            soundStep = 3;
        }
    } else {
        // -1 matches no pair, so bright and dark lights all go off.
        showLights(-1);
        if (soundStep == 3) {
            Sound::playSFX("2");
            soundStep = 4;
        }
        countdownDone = true;
    }
}

void Statement0::showLights(int lit)
{
    for (int pair = 0; pair < 3; ++pair) {
        const int bright = pair * 2;
        const bool isLit = lit == bright;
        if (lights[bright]) {
            lights[bright]->setVisible(isLit);
        }
        // Once the countdown is over no light is shown at all.
        if (lights[bright + 1]) {
            lights[bright + 1]->setVisible(lit >= 0 && !isLit);
        }
    }
}

void Statement0::removeLights()
{
    for (auto*& light : lights) {
        if (light) {
            light->removeFromParent();
            // The parent owns the sprite, so the pointer must not outlive its removal.
            light = nullptr;
        }
    }
}

void Statement0::leavePlay()
{
    StatementBase::leavePlay();
    removeLights();
    Sound::playBGM("boss");
}
