/*
 * Shows three heads in a row, one of them a different size, and judges a tap by whether the
 * position named in the question holds that odd head. prepare() makes the position numbers once.
 * goNextQuestion() draws a new row of heads on each call, but a new question only while
 * newQuestionPending is set, which a tap does in StatementBase::isCorrect(). So an untapped
 * question stays while its heads change, and missCount carries the run of rows that did not match
 * from one call to the next.
 */
#include "battle/statements/Statement6.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using StatementHelpers::detach;
using StatementHelpers::addLabel;

Statement6::Statement6() : StatementBase(6) {}

// Here, where the node types are complete.
Statement6::~Statement6() = default;

void Statement6::prepare()
{
    StatementBase::prepare();
    if (upperTop) {
        Common::loadCharHead(upperTop);
    }
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    constexpr float kNumbersBelowHeads = 174.f;

    // The top layer is turned, so its numbers run the other way round: each number then stands on the
    // same side of the screen for both players.
    for (int i = 0; i < kPositions; ++i) {
        const std::string text = std::to_string(i + 1);
        const float offset = 350.f * static_cast<float>(i - 1);
        for (bool top : {true, false}) {
            engine::Label* label = Common::createLabel(text, 60);
            DrawLayer* layer = top ? lowerTop : lowerBottom;
            if (label) {
                label->setVisible(false);
                // 850 on the 2048-unit screen: under the heads, where it stays on a taller screen.
                label->setPosition(top ? w / 2 + offset : w / 2 - offset, visible.height / 2 - kNumbersBelowHeads);
            }
            (top ? numbersTop : numbersBottom)[i] = addLabel(layer, label);
        }
    }
    // Set back only here and by a matching row, so a run of misses carries over from one turn to
    // the next.
    missCount = 0;
}

void Statement6::enterPlay()
{
    StatementBase::enterPlay();
    // leavePlay() removes the question labels, so a turn that was left with its question untapped
    // would otherwise come back without any text.
    newQuestionPending = true;
    for (int i = 0; i < kPositions; ++i) {
        for (auto* label : {numbersTop[i].get(), numbersBottom[i].get()}) {
            if (label) {
                label->setVisible(true);
            }
        }
    }
}

void Statement6::goNextQuestion()
{
    StatementBase::goNextQuestion();
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    if (newQuestionPending) {
        // Values 0 to 2 ask for the smallest head, 3 to 5 for the largest, and the remainder by 3
        // is the position. A draw of 4 gives p = 2 and the largest: number 2 gets size 100, the
        // other two 60.
        askedQuestion = static_cast<int>(lrand48() % 6);
        newQuestionPending = false;
        const int p = askedQuestion % 3 + 1;
        for (int i = 0; i < kPositions; ++i) {
            const float size = (i + 1 != p) ? 60.f : (askedQuestion < 3 ? 20.f : 100.f);
            for (auto* label : {numbersTop[i].get(), numbersBottom[i].get()}) {
                if (label) {
                    label->setFontSize(size);
                }
            }
        }
        StaticData* data = StaticData::sharedStaticData();
        const std::string kind = data->stringFromKey(askedQuestion < 3 ? "statement_6_2" : "statement_6_3");
        const std::string text = fillFormat(data->stringFromKey("statement_6_1"), {std::to_string(p), kind});
        // addQuestionLabels() overwrites both references, so labels not removed first would stay
        // on their layers along with the new ones.
        removeQuestionLabels();
        addQuestionLabels(text, true);
    }

    // Drawn even when the result is then overridden, so the number of draws does not depend on
    // missCount.
    const int drawn = static_cast<int>(lrand48() % 3);
    // Two misses in a row are enough: the asked position is the odd one next.
    oddPosition = missCount > 1 ? askedQuestion % 3 : drawn;

    const float oddScale = askedQuestion < 3 ? 0.3f : 0.7f;
    const float otherScale = askedQuestion < 3 ? 0.7f : 0.3f;
    engine::logDebug("question %d, answer %d", askedQuestion, oddPosition);

    removeHeads();
    for (int i = 0; i < kPositions; ++i) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "head_%02db.png", static_cast<int>(lrand48() % 6) + 1);
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
        if (!sprite || !lowerTop) {
            continue;
        }
        sprite->setPosition(w / 2 + 350.f * static_cast<float>(i - 1), h / 2);
        sprite->setScale(i == oddPosition ? oddScale : otherScale);
        lowerTop->addChild(sprite, 0);
        heads[i] = sprite;
    }

    // The scales make the odd head the smallest or the largest as asked, so comparing positions is
    // enough. Question 4 holds when the odd head is at index 1.
    holds = oddPosition == askedQuestion % 3;
    if (holds) {
        missCount = 0;
    } else {
        missCount += 1;
    }
}

int Statement6::getAiAction()
{
    // Draws of 950 to 999 tap, a 5% chance per call, starting 1.2 s into the 1.5 s question.
    return tapWhileHolding(1.2f, 1000, 949);
}

void Statement6::leavePlay()
{
    StatementBase::leavePlay();
    removeHeads();
    removeQuestionLabels();
    // The numbers are only hidden, because prepare() makes them once and enterPlay() just shows
    // them again.
    for (int i = 0; i < kPositions; ++i) {
        for (auto* label : {numbersTop[i].get(), numbersBottom[i].get()}) {
            if (label) {
                label->setVisible(false);
            }
        }
    }
}

engine::Label* Statement6::getNumberLabel(bool top, int number) const
{
    if (number < 1 || number > kPositions) {
        return nullptr;
    }
    return (top ? numbersTop : numbersBottom)[number - 1].get();
}

engine::Sprite* Statement6::getHead(int position) const
{
    if (position < 0 || position >= kPositions) {
        return nullptr;
    }
    return heads[position].get();
}

void Statement6::removeHeads()
{
    for (auto& head : heads) {
        detach(head);
    }
}

