#include "battle/statements/Statement1.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

using StatementHelpers::detach;

Statement1::Statement1() : StatementBase(1) {}

Statement1::~Statement1() = default;

void Statement1::prepare()
{
    StatementBase::prepare();
    const std::string text = StaticData::sharedStaticData()->stringFromKey("statement_1_1");
    addQuestionLabels(text, false);
    const engine::Size visible = Common::getVisibleSize();
    equationPos = engine::Vec2(visible.width / 2, visible.height / 3 + 100);
}

void Statement1::enterPlay()
{
    StatementBase::enterPlay();
    showQuestionLabels(true);
    goNextQuestion();
}

void Statement1::goNextQuestion()
{
    StatementBase::goNextQuestion();
    removeEquation();

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    holds = lrand48() % 2 == 1;
    int a = static_cast<int>(lrand48() % 9) + 1;
    int b = static_cast<int>(lrand48() % 9) + 1;
    int c = static_cast<int>(lrand48() % 18) + 1;
    const bool subtract = lrand48() % 2 == 1;

    if (holds) {
        if (!subtract) {
            c = a + b;
        } else if (a > b) {
            c = a - b;
        } else if (a < b) {
            // The larger number first, so no right answer is ever negative.
            std::swap(a, b);
            c = a - b;
        } else {
            // x - x = 0 cannot be shown as a right answer; the drawn c stays.
            holds = false;
        }
    }

    char text[32];
    std::snprintf(text, sizeof text, subtract ? "%d - %d = %d" : "%d + %d = %d", a, b, c);
    equation = text;
    // Judged from what is shown: a wrong question that adds up by chance holds.
    holds = (subtract ? a - b : a + b) == c;

    equationTop = Common::createLabel(equation, 150);
    if (equationTop && lowerTop) {
        equationTop->setPosition(equationPos);
        lowerTop->addChild(equationTop.get(), 0);
    } else {
        equationTop.reset();
    }
    equationBottom = Common::createLabel(equation, 150);
    if (equationBottom && lowerBottom) {
        equationBottom->setPosition(equationPos);
        lowerBottom->addChild(equationBottom.get(), 0);
    } else {
        equationBottom.reset();
    }
}

int Statement1::getAiAction()
{
    return tapWhileHolding(0.8f, 1000, 989);
}

void Statement1::leavePlay()
{
    StatementBase::leavePlay();
    showQuestionLabels(false);
    removeEquation();
}

void Statement1::removeEquation()
{
    detach(equationTop);
    detach(equationBottom);
}
