/*
 * Runs a question in which a crowd of aliens grows and a tap is right once it outnumbers the
 * threshold on show. Each question either draws a new threshold and shrinks the crowd to one
 * alien, or adds one to four aliens and lays the crowd out again in rows. The aliens array is the
 * crowd: its size, its layout and the answer in holds all come from the entries still attached to
 * lowerTop. prepare has to come first, since it builds the labels and raises newQuestionPending.
 */
#include "battle/statements/Statement12.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using StatementHelpers::setVisible;
using StatementHelpers::setText;

namespace {

// Matches the largest value rowCount returns. Allowing more rows there also means enlarging this
// and the sizes array and log line in grow.
const int kMaxRows = 6;

engine::Label* addLabel(DrawLayer* layer, engine::Label* label, bool visible)
{
    if (!layer || !label) {
        return nullptr;
    }
    label->setVisible(visible);
    layer->addChild(label);
    return label;
}

} // namespace

Statement12::Statement12() : StatementBase(12) {}

Statement12::~Statement12() = default;

int Statement12::rowCount(int total)
{
    if (total <= 2) {
        return 1;
    }
    if (total <= 4) {
        return 2;
    }
    if (total <= 8) {
        return 3;
    }
    if (total <= 15) {
        return 4;
    }
    // A crowd of 36 goes back to five rows, sized 7, 7, 8, 7 and 7, while 25 to 35 take six.
    if (total <= 24 || total == 36) {
        return 5;
    }
    return 6;
}

// Subtracting rounded running totals makes the rows add up to exactly total, which rounding each
// row on its own would not ensure. Seven aliens in three rows give c = 2.33: row 0 takes 2, row 1
// takes 5 - 2 = 3 and row 2 takes 7 - 5 = 2.
int Statement12::rowSize(int total, int rows, int row)
{
    const float c = static_cast<float>(total) / static_cast<float>(rows);
    int given = static_cast<int>(c);
    if (row == 0) {
        return given;
    }
    // Each row ends where c times its number, rounded, says; the rows before it take theirs first.
    for (int k = 1; k < row; ++k) {
        given = static_cast<int>(c * static_cast<float>(k + 1) + 0.5f);
    }
    return static_cast<int>(c * static_cast<float>(row + 1) + 0.5f) - given;
}

void Statement12::prepare()
{
    StatementBase::prepare();
    loadCharacterSheets(true);
    addQuestionLabels("", false);
    const float centreX = Common::getVisibleCenter().x;
    for (auto* number : {&numberTop, &numberBottom}) {
        engine::Label* label = Common::createQuestionLabel("");
        if (label) {
            label->setFontSize(80);
            label->setPosition(centreX, 650);
        }
        *number = addLabel(number == &numberTop ? upperTop : upperBottom, label, true);
    }
    newQuestionPending = true;
    reset();
}

void Statement12::enterPlay()
{
    StatementBase::enterPlay();
    showQuestionLabels(true);
    // leavePlay hides the number labels without removing them, so they have to be shown again
    // here.
    setVisible(numberTop.get(), true);
    setVisible(numberBottom.get(), true);
}

void Statement12::leavePlay()
{
    StatementBase::leavePlay();
    showQuestionLabels(false);
    setVisible(numberTop.get(), false);
    setVisible(numberBottom.get(), false);
    removeAliens();
}

// Membership needs both a held sprite and lowerTop as its parent, so an alien taken off the layer
// stops counting even while its entry still holds it.
bool Statement12::present(int i) const
{
    return aliens[i] && lowerTop && aliens[i]->getParent() == lowerTop;
}

int Statement12::crowdSize() const
{
    int n = 0;
    for (int i = 0; i < kMaxCrowd; ++i) {
        n += present(i) ? 1 : 0;
    }
    return n;
}

// Clears the entries as well as the layer. Aliens already sent off by gather are no longer in the
// array; they leave through their own RemoveSelf.
void Statement12::removeAliens()
{
    for (auto& alien : aliens) {
        if (alien && lowerTop && alien->getParent() == lowerTop) {
            alien->removeFromParent();
        }
        alien.reset();
    }
}

void Statement12::goNextQuestion()
{
    StatementBase::goNextQuestion();

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    bool gathers = false;
    int added = 0;
    if (newQuestionPending) {
        // Gives a threshold from 15 to 24, well above the single alien the crowd restarts from.
        threshold = static_cast<int>(lrand48() % 10) + 15;
        newQuestionPending = false;
        const std::string question = fillFormat(StaticData::sharedStaticData()->stringFromKey("statement_12_1"),
                                                {std::to_string(threshold), std::to_string(10)});
        setQuestionText(question);
        char number[32];
        std::snprintf(number, sizeof number, "> %d ?", threshold);
        setText(numberTop.get(), number);
        setText(numberBottom.get(), number);
        gathers = true;
    } else {
        added = static_cast<int>(lrand48() % 4) + 1;
    }

    const int total = added + crowdSize();
    // The largest crowd laid out is 36: 33 aliens plus 3 still grow, but 34 plus 3 make 37 and
    // gather instead. A gathering forced by size keeps the current threshold, and holds is false
    // because one alien cannot exceed it.
    if (gathers || total >= kMaxCrowd) {
        holds = false;
        gather();
        return;
    }
    holds = total > threshold;
    grow(total);
}

void Statement12::gather()
{
    if (!lowerTop) {
        return;
    }
    const engine::Size visible = Common::getVisibleSize();
    const engine::Vec2 centre(visible.width / 2, visible.height / 2);
    // Without alien 0 there is nothing to gather around, as on the first question, so the crowd
    // starts afresh with one alien in the centre.
    if (!present(0)) {
        removeAliens();
        engine::Sprite* first = engine::Sprite::createWithSpriteFrameName("alien_01a.png");
        if (first) {
            first->setScale(0.5f);
            first->setPosition(centre);
            lowerTop->addChild(first, 0);
            aliens[0] = first;
        }
        return;
    }
    for (int i = 0; i < kMaxCrowd; ++i) {
        if (!present(i)) {
            aliens[i].reset();
            continue;
        }
        engine::Sprite* alien = aliens[i].get();
        alien->stopAllActions();
        engine::FiniteTimeAction* move =
            engine::Spawn::create({engine::MoveTo::create(0.5f, centre), engine::RotateTo::create(0.5f, 0.f)});
        if (i == 0) {
            alien->runAction(move);
            continue;
        }
        // Leaves the crowd now; the layer keeps it until it has joined alien 0.
        alien->runAction(engine::Sequence::create({move, engine::RemoveSelf::create()}));
        aliens[i].reset();
    }
}

void Statement12::grow(int total)
{
    if (!lowerTop) {
        return;
    }
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;
    const int rows = rowCount(total);

    for (int i = 0; i < kMaxCrowd; ++i) {
        // Entries below total are filled and the rest emptied, so the crowd stays numbered without
        // gaps from 0, as long as the sprites can be created.
        if (i >= total) {
            if (present(i)) {
                aliens[i]->removeFromParent();
            }
            aliens[i].reset();
            continue;
        }
        if (present(i)) {
            continue;
        }
        engine::Sprite* alien = engine::Sprite::createWithSpriteFrameName("alien_01a.png");
        if (!alien) {
            continue;
        }
        // A newcomer walks out from the alien before it.
        alien->setScale(0.5f);
        // Several newcomers start from one spot: with aliens 0 to 4 present, alien 5 starts on
        // alien 4 and alien 6 on alien 5, which has not moved yet.
        alien->setPosition(i > 0 && present(i - 1) ? aliens[i - 1]->getPosition() : engine::Vec2(w / 2, h / 2));
        lowerTop->addChild(alien, 0);
        aliens[i] = alien;
    }

    int sizes[kMaxRows] = {0, 0, 0, 0, 0, 0};
    for (int r = 0; r < rows && r < kMaxRows; ++r) {
        sizes[r] = rowSize(total, rows, r);
    }
    const float perRow = static_cast<float>(total) / static_cast<float>(rows);
    engine::log("showing row:%f vMax:%d numChar:%d q:%d  corr:%d", static_cast<double>(perRow), rows, total,
                threshold, holds ? 1 : 0);
    engine::log("row setting %d %d %d %d %d %d", sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5]);

    // Runs on across the rows instead of restarting in each: seven aliens fill them as 0 to 1, 2
    // to 4 and 5 to 6.
    int index = 0;
    for (int r = 0; r < rows && r < kMaxRows; ++r) {
        const int u = sizes[r];
        for (int k = 0; k < u; ++k, ++index) {
            if (index >= kMaxCrowd || !present(index)) {
                engine::log("not sprite error");
                continue;
            }
            engine::Sprite* alien = aliens[index].get();
            // A move left over from the last question would otherwise pull against the new one.
            alien->stopAllActions();
            // Neighbours stand 166 apart, and each extra alien shifts the row's start 58 to the
            // left. The 600 / rows step is a whole-number division: four rows are 150 apart, from
            // h / 2 - 220 to h / 2 + 230.
            const engine::Vec2 place(w / 2 - 58.f * static_cast<float>(u - 1) - 116.f + 166.f * static_cast<float>(k),
                                     h / 2 - 300.f + 80.f + static_cast<float>(r * (600 / rows)));
            // Uses one draw per alien laid out, so the crowd's size affects every later draw in
            // the shared sequence.
            const float angle = lrand48() % 2 != 0 ? 0.f : 180.f;
            alien->runAction(
                engine::Spawn::create({engine::MoveTo::create(0.5f, place), engine::RotateTo::create(0.5f, angle)}));
        }
    }
}

int Statement12::getAiAction()
{
    return tapWhileHolding(0.f, 10000, 9989);
}
