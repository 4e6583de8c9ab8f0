/*
 * Keeps six slots of crossing heads going, three per player's side, and lets a tap count while
 * exactly three slots show the same character. Each slot has a Changer whose change() sends out a
 * head that calls change() again at the end of its flight, so the rows run on actions and not on
 * advance(). Every change records the character in shownHeads and recounts all six slots to set
 * holds. enterPlay() starts the chains, and removing the heads in leavePlay() ends them.
 */
#include "battle/statements/Statement8.h"

#include "battle/statements/DrawLayer.h"
#include "common/Common.h"
#include "engine/actions/Actions.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The delay before each slot's first head: one new head a second per row.
const float kFirstChange[Statement8::kSlotCount] = {0.5f, 1.5f, 2.5f, 0.5f, 1.5f, 2.5f};

} // namespace

Statement8::Changer* Statement8::Changer::create(Statement8* statement, int slot, int tag)
{
    // The creation reference is handed to the autorelease pool, so a caller that wants to keep the
    // changer must hold its own, as the changers array does.
    auto* changer = new Changer(statement, slot, tag);
    changer->autorelease();
    return changer;
}

void Statement8::Changer::change()
{
    if (!statement || slot < 0 || slot >= kSlotCount) {
        return;
    }
    Statement8& owner = *statement;
    DrawLayer* layer = owner.slotLayer(slot);

    const int character = static_cast<int>(lrand48() % 6) + 1;
    owner.shownHeads[slot] = character;

    char frame[32];
    std::snprintf(frame, sizeof frame, "head_%02db.png", character);
    engine::Sprite* next = engine::Sprite::createWithSpriteFrameName(frame);
    if (next) {
        next->setPosition(owner.flightStart);
        // The callback belongs to the new head's own action, so the chain lasts just as long as
        // that head stays on its layer.
        next->runAction(engine::Sequence::create(
            {engine::MoveTo::create(3.0f, owner.flightEnd), engine::CallFunc::create(this, &Changer::change)}));
    }

    if (layer) {
        // Usually the node whose finished move called us; removing it also ends that move's sequence.
        if (engine::Node* previous = layer->getChildByTag(tag)) {
            previous->removeFromParent();
        }
        if (next) {
            layer->addChild(next, 0, tag);
        }
    }

    // Counting starts at character 1, so slots still at 0, before their first head, never match.
    // With 2, 2, 5, 2, 0, 1 character 2 appears three times and holds is set; if the fifth slot
    // then also becomes 2, the count is four and holds is cleared.
    bool same = false;
    for (int c = 1; c <= 6 && !same; ++c) {
        int count = 0;
        for (int s = 0; s < kSlotCount; ++s) {
            if (owner.shownHeads[s] == c) {
                ++count;
            }
        }
        same = count == owner.targetCount;
    }
    owner.setHolding(same);
}

Statement8::Statement8() : StatementBase(8) {}

Statement8::~Statement8()
{
    // Heads still on their layers keep their changers alive; make sure those never reach back here.
    dropChangers();
}

void Statement8::prepare()
{
    StatementBase::prepare();
    loadCharacterSheets(false);
    const engine::Size visible = Common::getVisibleSize();
    // 1500 units in 3 s is 500 a second, so heads sent out a second apart run 500 units apart.
    flightStart = engine::Vec2(visible.width / 2 - 750, visible.height / 2 - 150);
    flightEnd = engine::Vec2(visible.width / 2 + 750, visible.height / 2 - 150);
    reset();
}

void Statement8::reset()
{
    StatementBase::reset();
    for (int& shown : shownHeads) {
        shown = 0;
    }
    newQuestionPending = true;
    targetCount = 2;
    holds = false;
}

DrawLayer* Statement8::slotLayer(int slot) const
{
    return slot < 3 ? lowerTop : lowerBottom;
}

engine::Node* Statement8::getSlotHead(int slot) const
{
    DrawLayer* layer = slotLayer(slot);
    return layer ? layer->getChildByTag(kFirstSlotTag + slot) : nullptr;
}

void Statement8::enterPlay()
{
    StatementBase::enterPlay();
    // Only one set of chains may run: a turn that was never left must not leave a second row behind.
    removeSlotHeads();
    dropChangers();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int tag = kFirstSlotTag + slot;
        Changer* changer = Changer::create(this, slot, tag);
        changers[slot] = changer;
        DrawLayer* layer = slotLayer(slot);
        // This head only carries the first delay. It is not entered in shownHeads, so it does not
        // count towards a match.
        engine::Sprite* placeholder = engine::Sprite::createWithSpriteFrameName("head_01b.png");
        if (!changer || !layer || !placeholder) {
            continue;
        }
        placeholder->setPosition(0, 0);
        layer->addChild(placeholder, 0, tag);
        placeholder->runAction(engine::Sequence::create(
            {engine::DelayTime::create(kFirstChange[slot]), engine::CallFunc::create(changer, &Changer::change)}));
    }
    reset();
}

void Statement8::advance(float dt)
{
    // Questions do not run out by time here: only a reset or a tap asks for a new one. The heads
    // and holds carry on unchanged through it.
    if (newQuestionPending) {
        goNextQuestion();
    }
}

void Statement8::goNextQuestion()
{
    StatementBase::goNextQuestion();
    if (!newQuestionPending) {
        return;
    }
    newQuestionPending = false;
    targetCount = 3;
    removeQuestionLabels();
    char text[64];
    std::snprintf(text, sizeof text, "Hit when there are %d same head", 3);
    addQuestionLabels(text, true);
}

int Statement8::getAiAction()
{
    // Draws of 9990 to 9999 tap, a 0.1% chance per call while three heads match.
    return tapWhileHolding(0.f, 10000, 9989);
}

void Statement8::leavePlay()
{
    StatementBase::leavePlay();
    removeSlotHeads();
    removeQuestionLabels();
}

void Statement8::removeSlotHeads()
{
    // Removing a head with its actions also ends its changer's chain.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        DrawLayer* layer = slotLayer(slot);
        if (!layer) {
            continue;
        }
        // getChildByTag() gives one node at a time, so the loop goes on until no node with this
        // slot's tag is left.
        while (engine::Node* node = layer->getChildByTag(kFirstSlotTag + slot)) {
            node->removeFromParent();
        }
    }
}

void Statement8::dropChangers()
{
    for (auto& changer : changers) {
        if (changer) {
            // Detach before letting go: a head's action may still hold the changer, and change()
            // then returns at its first check instead of using the old statement.
            changer->detach();
        }
        changer.reset();
    }
}
