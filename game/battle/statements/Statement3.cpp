/*
 * Shows one picture per question, either the logo or a character's head, and a tap is right while
 * the logo is up. Each picture is chosen by a random step on from previousPicture, with
 * headsInARow forcing the logo when it has counted enough heads. prepare resets both values, and
 * removePicture clears the old sprite before a new one goes up.
 */
#include "battle/statements/Statement3.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>

using StatementHelpers::detach;

Statement3::Statement3() : StatementBase(3) {}

Statement3::~Statement3() = default;

void Statement3::prepare()
{
    StatementBase::prepare();
    centre = Common::getVisibleCenter();
    if (lowerTop) {
        Common::loadCharHead(lowerTop);
    }
    const std::string text = StaticData::sharedStaticData()->stringFromKey("statement_3_1");
    addQuestionLabels(text, false);
    previousPicture = kLogo;
    headsInARow = 0;
}

void Statement3::enterPlay()
{
    StatementBase::enterPlay();
    showQuestionLabels(true);
}

void Statement3::goNextQuestion()
{
    StatementBase::goNextQuestion();
    removePicture();

    // Both draws come before any branch, so every question uses two numbers even when the logo is
    // forced.
    const long b = lrand48();
    const long c = lrand48() % 8;
    int shown;
    // The count goes back to zero here and not when the logo comes up by chance. After head 1 this
    // is the only way straight to the logo, since that would take a step of 6 and b % 6 stops at
    // 5.
    if (headsInARow > 3) {
        headsInARow = 0;
        shown = kLogo;
    } else {
        // b % 6 never steps back by one, so the same head does not simply cycle backwards.
        shown = (previousPicture + static_cast<int>(b % 6)) % kPictureCount;
    }

    engine::Sprite* sprite = nullptr;
    if (shown == kLogo) {
        sprite = engine::Sprite::createWithSpriteFrameName("morvik.png");
        // The logo is only ever upright or upside down, so it stays easy to recognise.
        if (sprite) {
            sprite->setRotation(c > 4 ? 180.f : 0.f);
        }
        holds = true;
    } else {
        char frame[32];
        std::snprintf(frame, sizeof frame, "head_%02db.png", shown);
        sprite = engine::Sprite::createWithSpriteFrameName(frame);
        if (sprite) {
            sprite->setRotation(static_cast<float>(c * 45));
        }
        holds = false;
        headsInARow += 1;
    }
    if (sprite && lowerTop) {
        sprite->setPosition(centre);
        lowerTop->addChild(sprite, 0);
        picture = sprite;
    }
    // Stored for a forced logo too, so the next step counts from 0 and can reach the logo again or
    // heads 1 to 5.
    previousPicture = shown;
}

int Statement3::getAiAction()
{
    return tapWhileHolding(0.8f, 1000, 949);
}

void Statement3::leavePlay()
{
    StatementBase::leavePlay();
    removePicture();
    showQuestionLabels(false);
}

void Statement3::removePicture()
{
    detach(picture);
}
