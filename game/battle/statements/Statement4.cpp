/*
 * Shows a body shrinking from a dark close-up into view, to be tapped when it is the named
 * character. prepare builds the window, magnifier and labels once; enterPlay fades the magnifier
 * in, and advance starts a question whenever the last has run out. goNextQuestion picks the body,
 * names a character if none is set, and leaves the verdict in holds. targetCharacter links the
 * steps: isCorrect sets it to -1, which makes the next goNextQuestion choose a new name.
 */
#include "battle/statements/Statement4.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using StatementHelpers::setVisible;
using StatementHelpers::addLabel;
using StatementHelpers::nameText;

namespace {

void setText(engine::Label* label, const std::string& text)
{
    if (label) {
        label->setString(text);
        label->setVisible(true);
    }
}

} // namespace

Statement4::Statement4() : StatementBase(4) {}

// Here, where the node types are complete.
Statement4::~Statement4() = default;

void Statement4::prepare()
{
    StatementBase::prepare();
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    if (lowerTop) {
        engine::DrawNode* stencil = engine::DrawNode::create();
        if (stencil) {
            // An 800 by 800 square around the node's own origin. The window sits at the screen's
            // centre, so a body at (0, 0) inside it is centred too, and whatever falls outside the
            // square is cut off.
            const engine::Vec2 corners[4] = {
                engine::Vec2(-400.f, -400.f), engine::Vec2(400.f, -400.f), engine::Vec2(400.f, 400.f),
                engine::Vec2(-400.f, 400.f)};
            stencil->drawPolygon(corners, 4, engine::Color4F(1.f, 1.f, 1.f, 1.f), 0.f,
                                 engine::Color4F(0.f, 0.f, 0.f, 0.f));
            window = engine::ClippingNode::create(stencil);
        }
        if (window) {
            window->setPosition(w / 2, h / 2);
            lowerTop->addChild(window.get(), 0);
        }
    }

    if (lowerBottom) {
        Common::loadInGame(lowerBottom);
    }
    if (lowerTop) {
        Common::loadCharHead(lowerTop);
        Common::loadCharBody(lowerTop);
    }

    magnifier = engine::Sprite::createWithSpriteFrameName("mglass.png");
    if (magnifier && lowerTop) {
        magnifier->setPosition(w / 2, h / 2);
        magnifier->setVisible(false);
        lowerTop->addChild(magnifier.get(), 1);
    } else {
        magnifier.reset();
    }

    addQuestionLabels("", true);

    for (auto* name : {&nameTop, &nameBottom}) {
        engine::Label* label = Common::createQuestionLabel("");
        if (label) {
            label->setFontSize(80);
            label->setTextColor(engine::Color4B(255, 204, 0, 255));
            label->setPosition(w / 2, 700);
            label->setVisible(false);
        }
        *name = addLabel(name == &nameTop ? upperTop : upperBottom, label);
    }

    missCount = 0;
}

void Statement4::enterPlay()
{
    StatementBase::enterPlay();
    if (magnifier) {
        magnifier->setVisible(true);
        // Needed on every entry: onLeave fades the magnifier to zero opacity, and making it
        // visible would not undo that.
        magnifier->runAction(engine::FadeIn::create(0.5f));
    }
}

void Statement4::advance(float dt)
{
    // A start time of 0 counts as no question asked yet, so the first comes at once instead of
    // after 3 seconds.
    if (questionStartTime == 0.f || elapsedTime - questionStartTime > getQuestionTime()) {
        engine::logDebug("update");
        goNextQuestion();
    }
}

void Statement4::goNextQuestion()
{
    StatementBase::goNextQuestion();
    if (!window) {
        return;
    }

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    int character = static_cast<int>(lrand48() % 6) + 1;
    const bool flip = lrand48() % 3 == 0;
    // Three misses in a row are enough: the named character shows next.
    if (targetCharacter != -1 && missCount > 2) {
        // The forced body replaces a number already drawn, so forcing does not shift the sequence.
        // Misses on questions 1, 2 and 3 bring the count to 3, and question 4 shows the named
        // character.
        missCount = 0;
        character = targetCharacter;
    }
    bodyCharacter = character;

    char frame[32];
    std::snprintf(frame, sizeof frame, "body_%02da.png", character);
    // Drawn before the sprite is made, so a missing frame uses up as many draws as a present one.
    const float rotation = static_cast<float>(lrand48() % 360);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite) {
        sprite->setPosition(0.f, 0.f);
        sprite->setScale(20.f);
        sprite->setVisible(true);
        sprite->setRotation(rotation);
        sprite->setColor(engine::Color3B(50, 50, 50));
        sprite->setFlippedX(flip);
        // Both parts last 3 seconds: the scale falls from 20 to 0.2 while the tint waits 2,
        // brightens for 0.75 and fades for 0.25. The sum equals getQuestionTime, so change them
        // together, or bodies overlap or the window stands empty.
        sprite->runAction(engine::Spawn::create(
            {engine::ScaleTo::create(3.0f, 0.2f),
             engine::Sequence::create({engine::DelayTime::create(2.0f), engine::TintTo::create(0.75f, 255, 255, 255),
                                       engine::FadeOut::create(0.25f), engine::RemoveSelf::create()})}));
        // The previous body, if still fading, finishes on its own.
        window->addChild(sprite);
    }
    body = sprite;
    window->setVisible(true);

    // The name is drawn independently of the body, so one time in six they match at once. holds
    // therefore has to be worked out after this block.
    if (targetCharacter == -1) {
        const int t = static_cast<int>(lrand48() % 6);
        targetCharacter = t + 1;
        const std::string name = nameText(targetCharacter);
        const std::string question =
            fillFormat(StaticData::sharedStaticData()->stringFromKey("statement_4_1"), {name});
        setQuestionText(question);
        showQuestionLabels(true);
        setText(nameTop.get(), name + "?");
        setText(nameBottom.get(), name + "?");
        missCount = 0;
    }

    engine::logDebug("c:%d ans:%d", character, targetCharacter);
    holds = character == targetCharacter;
    if (holds) {
        missCount = 0;
        engine::logDebug("Cheat : correct");
    } else {
        missCount += 1;
        engine::logDebug("Cheat : next question");
    }
}

int Statement4::isCorrect()
{
    const int answer = StatementBase::isCorrect();
    // Any tap, even an ignored one, names a new character at the next question.
    targetCharacter = -1;
    return answer;
}

int Statement4::getAiAction()
{
    return tapWhileHolding(2.5f, 1000, 949);
}

void Statement4::onLeave()
{
    StatementBase::onLeave();
    if (magnifier) {
        magnifier->runAction(engine::FadeOut::create(0.5f));
    }
    if (window) {
        // The reference keeps the sprite alive after RemoveSelf has taken it off the window, so
        // its parent, not the pointer, tells whether it is still there.
        if (body && body->getParent() == window.get()) {
            body->removeFromParent();
        }
        window->setVisible(false);
    }
    body.reset();
    engine::log("statement 4 On Leave");
}

void Statement4::leavePlay()
{
    // Everything is hidden rather than removed, because only prepare creates these nodes and a
    // later entry uses them again.
    StatementBase::leavePlay();
    setVisible(magnifier.get(), false);
    showQuestionLabels(false);
    setVisible(nameTop.get(), false);
    setVisible(nameBottom.get(), false);
}
