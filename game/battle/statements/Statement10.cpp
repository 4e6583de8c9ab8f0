/*
 * Sends one creature across lowerBottom per question and decides in advance whether it is an
 * alien, which is what holds records. goNextQuestion makes the draws and replaces the sprite;
 * isCorrect plays the catch and leaves the verdict to the base class. The reference keeps a
 * creature alive after it leaves the layer, so creaturePresent checks the parent as well as the
 * pointer.
 */
#include "battle/statements/Statement10.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using StatementHelpers::detach;

Statement10::Statement10() : StatementBase(10) {}

Statement10::~Statement10() = default;

void Statement10::prepare()
{
    StatementBase::prepare();
    loadCharacterSheets(true);
    const std::string question = StaticData::sharedStaticData()->stringFromKey("statement_10_1");
    addQuestionLabels(question, false);
    // Has to start equal on both devices, because it decides whether goNextQuestion makes its
    // first draw.
    missCount = 0;
    reset();
}

void Statement10::enterPlay()
{
    StatementBase::enterPlay();
    showQuestionLabels(true);
}

void Statement10::leavePlay()
{
    StatementBase::leavePlay();
    showQuestionLabels(false);
}

void Statement10::goNextQuestion()
{
    StatementBase::goNextQuestion();
    holds = false;

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    if (missCount < 5 && lrand48() % 5 != 0) {
        // Four in five draws give a body. After five in a row the draw itself is skipped and an
        // alien is forced.
        missCount += 1;
    } else {
        holds = true;
        missCount = 0;
    }

    char frame[32];
    if (holds) {
        std::snprintf(frame, sizeof frame, "alien_%02da.png", static_cast<int>(lrand48() % 4) + 1);
    } else {
        std::snprintf(frame, sizeof frame, "body_%02da.png", static_cast<int>(lrand48() % 5) + 1);
    }
    engine::log("file name %s", frame);

    detach(creature);

    // Drawn before the sprite is checked, so a missing frame does not shift the later draws.
    const bool turned = lrand48() % 2 == 0;
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite || !lowerBottom) {
        return;
    }
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    if (turned) {
        sprite->setRotation(180.f);
    }
    // In from one side, out at the other, slightly lower.
    sprite->setPosition(w / 2 + 1000, h / 2);
    // The crossing takes 1.2 of the question's 1.7 seconds. Afterwards the sprite waits at its end
    // point, still on the layer.
    sprite->runAction(engine::MoveTo::create(1.2f, engine::Vec2(w / 2 - 1000, h / 2 - 150)));
    lowerBottom->addChild(sprite, 0);
    creature = sprite;
}

bool Statement10::creaturePresent() const
{
    return creature && lowerBottom && creature->getParent() == lowerBottom;
}

int Statement10::isCorrect()
{
    // Even an ignored tap catches the creature and shortens the question.
    if (creaturePresent()) {
        engine::log("Scale now");
        // Ends the run so the creature grows where it was caught. Growing and fading take 0.7
        // seconds and fit into the second that remains.
        creature->stopAllActions();
        creature->runAction(engine::Sequence::create(
            {engine::EaseBounceOut::create(engine::ScaleTo::create(0.5f, 2.5f)), engine::FadeOut::create(0.2f)}));
        // The question ends one second of statement time after the tap.
        elapsedTime = static_cast<float>(static_cast<double>(questionStartTime) + 1.7 - 1.0);
    }
    return StatementBase::isCorrect();
}

int Statement10::getAiAction()
{
    return tapWhileHolding(0.f, 10000, 9989);
}
