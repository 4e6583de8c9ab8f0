/*
 * Names a character and asks for a tap when he is among the creatures rising from the holes.
 * goNextQuestion draws in a fixed order: a new target if one is pending, whether he should appear,
 * the creatures, then their holes. A right answer only sets newTargetPending, which the next
 * goNextQuestion uses up. The hint picture lasts across questions and turns, while the creatures
 * are replaced for each question.
 */
#include "battle/statements/Statement11.h"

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

using StatementHelpers::detach;
using StatementHelpers::setVisible;

namespace {

// Draw % 4 picks the named character and the text key of his name.
const int kTargets[4] = {1, 2, 5, 6};
// Parallel to kTargets: pick 1 means character 2 and the key "name_7". Change both tables
// together.
const char* const kTargetNameKeys[4] = {"name_1", "name_7", "name_5", "name_6"};

} // namespace

Statement11::Statement11() : StatementBase(11) {}

Statement11::~Statement11() = default;

// Numbers 1 to 6 are bodies and 7 to 11 aliens, so 9 loads "alien_03a.png". Zero, the empty hole,
// gives null.
engine::Sprite* Statement11::loadChar(int n)
{
    char frame[32];
    if (n >= 1 && n <= 6) {
        std::snprintf(frame, sizeof frame, "body_%02da.png", n);
    } else if (n >= 7 && n <= 11) {
        std::snprintf(frame, sizeof frame, "alien_%02da.png", n - 6);
    } else {
        return nullptr;
    }
    return engine::Sprite::createWithSpriteFrameName(frame);
}

void Statement11::prepare()
{
    StatementBase::prepare();
    loadCharacterSheets(true);
    addQuestionLabels("", false);
    missCount = 0;
    // Makes the first question after prepare name a character, and goNextQuestion then sets the
    // question text.
    newTargetPending = true;
    reset();
}

void Statement11::enterPlay()
{
    StatementBase::enterPlay();
    showQuestionLabels(true);
    // The hint of a character named in an earlier turn still stands.
    setVisible(hint.get(), true);
}

void Statement11::leavePlay()
{
    StatementBase::leavePlay();
    showQuestionLabels(false);
    removeCreatures();
    // Kept for a later turn that names the same character, but not over the other statements.
    if (hint) {
        // A blink still running would go on switching the visibility after the hint is hidden.
        hint->stopAllActions();
        hint->setVisible(false);
    }
}

void Statement11::removeCreatures()
{
    for (auto& creature : creatures) {
        // A creature that finished its move has already left its layer and has no parent, though
        // the reference still holds it.
        if (creature && creature->getParent() &&
            (creature->getParent() == lowerTop || creature->getParent() == lowerBottom)) {
            creature->removeFromParent();
        }
        creature.reset();
    }
}

void Statement11::goNextQuestion()
{
    StatementBase::goNextQuestion();
    holds = false;
    const engine::Size visible = Common::getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    // The order of the draws matters: both devices of an online battle replay the same sequence.
    if (newTargetPending) {
        engine::log("new question");
        // The same character may be picked again. Pick 2 gives character 5, the key "name_5" and
        // the picture "head_05b.png".
        const int pick = static_cast<int>(lrand48() % 4);
        targetCharacter = kTargets[pick];
        newTargetPending = false;
        StaticData* data = StaticData::sharedStaticData();
        const std::string question =
            fillFormat(data->stringFromKey("statement_11_1"), {data->stringFromKey(kTargetNameKeys[pick])});
        setQuestionText(question);

        // Takes the previous character's picture away before the new one is made.
        detach(hint);
        char frame[32];
        std::snprintf(frame, sizeof frame, "head_%02db.png", targetCharacter);
        engine::Sprite* head = engine::Sprite::createWithSpriteFrameName(frame);
        if (head && lowerTop) {
            head->setPosition(Common::getVisibleCenter());
            head->setOpacity(128);
            head->runAction(engine::Blink::create(0.5f, 2));
            lowerTop->addChild(head, 0);
            hint = head;
        }
    }

    // At most five questions in a row go without the named character by the first draw.
    if (missCount <= 4 && lrand48() % 5 != 0) {
        // Once missCount reaches 5 the random draw is skipped and the character is forced, so
        // missCount must match on both devices.
        missCount += 1;
    } else {
        holds = true;
        missCount = 0;
    }

    // Empty holes (0) may repeat; no creature shows twice.
    for (;;) {
        // A clash redraws every number, not just the repeated one. Two zeros pass, two threes do
        // not.
        for (int& n : numbers) {
            n = static_cast<int>(lrand48() % 12);
        }
        bool distinct = true;
        for (int i = 0; i < kCreatures && distinct; ++i) {
            for (int j = i + 1; j < kCreatures; ++j) {
                if (numbers[i] != 0 && numbers[i] == numbers[j]) {
                    distinct = false;
                    break;
                }
            }
        }
        if (distinct) {
            break;
        }
    }

    bool shown = false;
    for (int n : numbers) {
        shown = shown || n == targetCharacter;
    }
    if (shown) {
        // He can also turn up by chance, and the question then holds. missCount keeps its value in
        // that case.
        holds = true;
    } else if (holds) {
        // Reached only when no slot shows him, so this cannot create a duplicate. It may fill a
        // hole that was drawn empty.
        numbers[0] = targetCharacter;
    }

    for (;;) {
        // Holes may not repeat at all, so kCreatures must not exceed 6 or this loop would never
        // end.
        for (int& hole : holes) {
            hole = static_cast<int>(lrand48() % 6);
        }
        bool distinct = true;
        for (int i = 0; i < kCreatures && distinct; ++i) {
            for (int j = i + 1; j < kCreatures; ++j) {
                if (holes[i] == holes[j]) {
                    distinct = false;
                    break;
                }
            }
        }
        if (distinct) {
            break;
        }
    }

    for (int i = 0; i < kCreatures; ++i) {
        engine::RefPtr<engine::Sprite>& creature = creatures[i];
        if (creature && creature->getParent() &&
            (creature->getParent() == lowerTop || creature->getParent() == lowerBottom)) {
            creature->removeFromParent();
        }
        creature.reset();
        if (numbers[i] == 0) {
            continue;
        }
        // Holes 0 to 2 belong to the top player and 3 to 5 to the bottom one. Hole 5 is the bottom
        // right: 5 % 3 - 1 = 1 puts it 350 right of the centre.
        DrawLayer* layer = holes[i] < 3 ? lowerTop : lowerBottom;
        engine::Sprite* sprite = loadChar(numbers[i]);
        if (!sprite || !layer) {
            continue;
        }
        // Each player's row of holes is at his own edge; creatures rise toward the middle.
        const float x = w / 2 + static_cast<float>((holes[i] % 3) - 1) * 350;
        sprite->setPosition(x, h / 2 - 700);
        // One second up by 500, one second back down, then the sprite removes itself. The parent
        // test above covers this when the next question comes.
        sprite->runAction(engine::Sequence::create(
            {engine::EaseExponentialOut::create(engine::MoveTo::create(1.0f, engine::Vec2(x, h / 2 - 200))),
             engine::EaseExponentialIn::create(engine::MoveTo::create(1.0f, engine::Vec2(x, h / 2 - 700))),
             engine::RemoveSelf::create()}));
        layer->addChild(sprite, 0);
        creature = sprite;
    }
}

int Statement11::isCorrect()
{
    const int answer = StatementBase::isCorrect();
    // Only a right answer names a new character.
    if (answer == 1) {
        // Only marks the change; the current name and hint stay until the next question is drawn.
        newTargetPending = true;
    }
    engine::log("check correct");
    return answer;
}

int Statement11::getAiAction()
{
    return tapWhileHolding(0.f, 10000, 9989);
}
