/*
 * Slides a character's head behind a nearly opaque wall, to be tapped when it is the named one.
 * prepare builds the wall and the path, enterPlay fades the wall in, and goNextQuestion sends out
 * a head and records in holds whether it matches. While newQuestionPending is set, goNextQuestion
 * also draws a new name and replaces the labels; otherwise the old name stands. leavePlay takes
 * off the head and labels but keeps the wall for the next entry.
 */
#include "battle/statements/Statement5.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using StatementHelpers::detach;
using StatementHelpers::addLabel;
using StatementHelpers::nameText;

Statement5::Statement5() : StatementBase(5) {}

// Here, where the node types are complete.
Statement5::~Statement5() = default;

void Statement5::prepare()
{
    StatementBase::prepare();
    if (lowerBottom) {
        Common::loadInGame(lowerBottom);
        Common::loadCharHead(lowerBottom);
    }
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    wall = engine::Sprite::createWithSpriteFrameName("wall.png");
    if (wall && lowerTop) {
        wall->setPosition(w / 2, h / 2);
        wall->setVisible(false);
        wall->setOpacity(0);
        lowerTop->addChild(wall.get(), 10);
    } else {
        wall.reset();
    }

    // The path is 1500 units long whatever the screen's width, so a head covers 750 units a
    // second. On a screen 1080 wide its centre runs from -210 to 1290, past both edges.
    startPos = engine::Vec2(w / 2 - 750.f, h / 2);
    endPos = engine::Vec2(w / 2 + 750.f, h / 2);
    newQuestionPending = true;
}

void Statement5::enterPlay()
{
    StatementBase::enterPlay();
    if (wall) {
        wall->setVisible(true);
        // FadeTo starts from the current opacity, which an earlier entry may have left at 235;
        // without this the wall would not fade in again.
        wall->setOpacity(0);
        wall->runAction(engine::FadeTo::create(0.5f, 235));
    }
}

void Statement5::goNextQuestion()
{
    StatementBase::goNextQuestion();
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    if (newQuestionPending) {
        newQuestionPending = false;
        const int t = static_cast<int>(lrand48() % 6);
        targetCharacter = t + 1;
        // Must come before nameTop and nameBottom are overwritten, or the old labels would stay on
        // their layers with no pointer left to remove them by.
        removeLabels();

        const std::string name = nameText(targetCharacter);
        char text[256];
        std::snprintf(text, sizeof text, "Hit when it is %s", name.c_str());
        addQuestionLabels(text, true);

        std::snprintf(text, sizeof text, "%s?", name.c_str());
        engine::Label* label = Common::createQuestionLabel(text);
        if (label) {
            label->setTextColor(engine::Color4B(255, 204, 0, 255));
            label->setPosition(w * 0.25f, 800.f);
        }
        nameTop = addLabel(upperTop, label);
        label = Common::createQuestionLabel(text);
        if (label) {
            label->setTextColor(engine::Color4B(255, 204, 0, 255));
            label->setPosition(w * 0.75f, 800.f);
        }
        nameBottom = addLabel(upperBottom, label);
    }

    // About half the heads are the named one; the others may match by chance.
    int character = targetCharacter;
    if (lrand48() % 2 == 1) {
        // Half the questions keep the target outright and a sixth of the rest hit it: 1/2 + 1/12 =
        // 7/12 match.
        character = static_cast<int>(lrand48() % 6) + 1;
    }

    // Drawn even if the picture turns out to be missing, so the sequence stays in step. r % 7
    // gives 0 to 6, so the head is turned by 0 to 270 degrees.
    const long r = lrand48();
    detach(head);
    char frame[32];
    std::snprintf(frame, sizeof frame, "head_%02db.png", character);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite && lowerTop) {
        sprite->setRotation(static_cast<float>((r % 7) * 45));
        sprite->setPosition(startPos);
        sprite->runAction(engine::MoveTo::create(2.0f, endPos));
        lowerTop->addChild(sprite, 0);
        head = sprite;
    }

    holds = character == targetCharacter;
}

int Statement5::getAiAction()
{
    return tapWhileHolding(1.2f, 1000, 949);
}

void Statement5::leavePlay()
{
    StatementBase::leavePlay();
    if (wall) {
        wall->setVisible(false);
    }
    removeLabels();
    detach(head);
}

void Statement5::removeLabels()
{
    removeQuestionLabels();
    detach(nameTop);
    detach(nameBottom);
}
