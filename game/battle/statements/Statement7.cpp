/*
 * Throws a spinning head from left to right and counts a tap as right once the head has passed a
 * line near the right side. prepare() builds the nodes once and works out the flight and the line;
 * enterPlay() and leavePlay() slide the zone in and out. goNextQuestion() starts each throw, and
 * advance() compares the head's actual position with zoneThreshold to turn on the alarm and holds
 * together. The moving sprite itself thus decides the answer, not a timer.
 */
#include "battle/statements/Statement7.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdlib>
#include <string>

using StatementHelpers::setVisible;

Statement7::Statement7() : StatementBase(7) {}

void Statement7::prepare()
{
    StatementBase::prepare();
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    const std::string text = StaticData::sharedStaticData()->stringFromKey("statement_7_1");
    addQuestionLabels(text, false);

    engine::DrawNode* drawNode = engine::DrawNode::create();
    if (drawNode && lowerTop) {
        const engine::Vec2 corners[4] = {engine::Vec2(0, 0), engine::Vec2(1150, 0), engine::Vec2(1150, 1500),
                                         engine::Vec2(0, 1500)};
        drawNode->drawPolygon(corners, 4, engine::Color4F(1, 0, 0, 0.5f), 0, engine::Color4F(0, 0, 0, 0));
        // A drawn polygon needs its size set by hand here, so that the centre anchor puts the
        // middle of the rectangle on the middle of the screen. The children use the same 1150 by
        // 1500 space, with its centre at 575, 750.
        drawNode->setContentSize(engine::Size(1150, 1500));
        drawNode->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        drawNode->setPosition(w / 2, h / 2);
        drawNode->setVisible(false);
        lowerTop->addChild(drawNode, 10);
        alarm = drawNode;
        // A glowing frame and hazard tape over the red, shown and hidden with it.
        if (engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("alarm_frame.png")) {
            frame->setInsetLeft(40.f);
            frame->setInsetTop(40.f);
            frame->setInsetRight(40.f);
            frame->setInsetBottom(40.f);
            frame->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            frame->setPreferredSize(engine::Size(1150, 1500));
            frame->setPosition(575, 750);
            drawNode->addChild(frame);
        }
        for (float y : {40.f, 1460.f}) {
            if (engine::Sprite* tape = engine::Sprite::createWithSpriteFrameName("alarm_tape.png")) {
                tape->setPosition(575, y);
                drawNode->addChild(tape);
            }
        }
    }

    if (lowerBottom) {
        Common::loadInGame(lowerBottom);
    }

    zoneHiddenPos = engine::Vec2(w / 2 + 575 + 307, h / 2);
    zoneShownPos = engine::Vec2(w / 2 + 575, h / 2);
    flightStart = engine::Vec2(w / 2 - 650, h / 2);
    flightEnd = engine::Vec2(w / 2 + 650, h / 2);

    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("warning_zone.png");
    if (sprite && lowerTop) {
        // The zone's right edge is its position, so it slides in from the right.
        sprite->setAnchorPoint(engine::Vec2(1, 0.5f));
        sprite->setVisible(false);
        sprite->setPosition(zoneHiddenPos);
        lowerTop->addChild(sprite, 0);
        zone = sprite;
    }
    // The line lies 193 units right of the middle (540 - 307 - 40). A throw covers 1300 units in 2
    // s, or 650 a second, and starts 650 left of the middle, so the head crosses the line after
    // 843 units, about 1.3 s in. The rest of the 3 s question is the time to tap.
    zoneThreshold = static_cast<int>(w / 2 + 540 - 307 - 40);

    sprite = engine::Sprite::createWithSpriteFrameName("head_03b.png");
    if (sprite && lowerTop) {
        sprite->setScale(0.5f);
        sprite->setPosition(0, 0);
        lowerTop->addChild(sprite, 1);
        head = sprite;
    }
}

void Statement7::enterPlay()
{
    StatementBase::enterPlay();
    if (zone) {
        // A slide-out still running from the last turn would hide the zone in the middle of this one.
        zone->stopAllActions();
        zone->setVisible(true);
        zone->runAction(engine::MoveTo::create(0.3f, zoneShownPos));
    }
    showQuestionLabels(true);
}

void Statement7::advance(float dt)
{
    // This has to come before the position check: goNextQuestion() puts the head back at the start
    // at once, so the end of the old throw cannot count for the new question.
    if (questionStartTime == 0.f || elapsedTime - questionStartTime >= getQuestionTime()) {
        goNextQuestion();
    }
    if (head && head->getPositionX() > zoneThreshold) {
        setVisible(alarm.get(), true);
        setHolding(true);
    }
}

void Statement7::goNextQuestion()
{
    StatementBase::goNextQuestion();
    if (head) {
        head->setVisible(true);
        head->setPosition(flightStart);
        // A tap can start a new throw before the 2 s flight is over, and the old move would then
        // pull against the new one.
        head->stopAllActions();
        head->runAction(engine::Spawn::create(
            {engine::RotateBy::create(2.0f, 1080.f), engine::MoveTo::create(2.0f, flightEnd)}));
    }
    setVisible(alarm.get(), false);
    holds = false;
}

int Statement7::isCorrect()
{
    // Any tap ends the throw; the next frame of the clock throws a new head.
    setVisible(head.get(), false);
    // Zero is the value advance() reads as no throw running. holds is left as it is, so the base
    // class still judges this tap by where the head was.
    questionStartTime = 0.f;
    return StatementBase::isCorrect();
}

int Statement7::getAiAction()
{
    if (!holds) {
        return 0;
    }
    // Draws of 0 to 4 tap, a 5% chance on each call while the head is past the line.
    return lrand48() % 100 <= 4 ? 1 : 0;
}

void Statement7::leavePlay()
{
    StatementBase::leavePlay();
    // Repeated leaves find the zone hidden or already sliding out and leave it be.
    if (zone && zone->isVisible() && !zone->getActionByTag(kZoneOutActionTag)) {
        zone->stopAllActions();
        engine::Action* slide =
            engine::Sequence::create({engine::MoveTo::create(0.5f, zoneHiddenPos), engine::Hide::create()});
        if (slide) {
            // The tag goes on the whole sequence, so the check above finds it until the zone has
            // been hidden as well.
            slide->setTag(kZoneOutActionTag);
            zone->runAction(slide);
        }
    }
    if (head) {
        head->stopAllActions();
        // At x = 0 the head is left of the threshold, so a parked head cannot set holds.
        head->setPosition(0, 0);
    }
    setVisible(alarm.get(), false);
    showQuestionLabels(false);
}
