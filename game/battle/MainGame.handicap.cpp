// The battle's handicap: a handicapped player's right taps wait out his delay before they score, and each
// handicapped half says so.
#include "battle/MainGame.h"

#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/text/Label.h"

#include <cstdio>

using namespace engine;

bool MainGame::holdTap(TouchArea* area, float reactionMs)
{
    const int player = area->getID();
    if (player < 0 || player > 1 || handicap.delayMs[player] <= 0) {
        return false;
    }
    HeldTap& held = heldTaps[player];
    if (held.active) {
        // His tap on this question is on its way already: a second one is not a second answer.
        return true;
    }
    // Only a tap that is right when it is made waits; a wrong one costs at once, as without a handicap.
    if (!current->isHolding() || current->isAnswered()) {
        return false;
    }
    held.active = true;
    held.statement = current;
    held.question = current->getQuestionCount();
    held.left = static_cast<float>(handicap.delayMs[player]) / 1000.f;
    held.reactionMs = reactionMs;
    return true;
}

void MainGame::releaseHeldTaps(float dt)
{
    for (int player = 0; player < 2; ++player) {
        HeldTap& held = heldTaps[player];
        if (!held.active) {
            continue;
        }
        held.left -= dt;
        if (held.left > 0.f) {
            continue;
        }
        held.active = false;
        // The other player answered first, or the question went by while the tap waited: it is lost, not
        // counted against him.
        TouchArea* area = player == TouchArea::kTop ? topArea : bottomArea;
        if (battleState != kPlaying || !area || current != held.statement || current->isFinish() ||
            current->getQuestionCount() != held.question || current->isAnswered() || !current->isHolding()) {
            continue;
        }
        judgeTap(area, held.reactionMs);
    }
}

void MainGame::showHandicap()
{
    for (TouchArea* area : {topArea, bottomArea}) {
        if (!area) {
            continue;
        }
        area->removeChildByTag(kHandicapLabelTag);
        const int ms = handicap.delayMs[area->getID()];
        if (ms <= 0) {
            continue;
        }
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%.2f", ms / 1000.0);
        const std::string text =
            fillFormat(StaticData::sharedStaticData()->stringFromKey("handicap_in_battle"), {seconds});
        if (Label* label = Common::createLabel(text, 40)) {
            label->setColor(Color3B(255, 200, 80));
            // Over the score box, flush with its right edge, clear of the character and the question.
            const Size visible = Common::getVisibleSize();
            label->setAnchorPoint(Vec2(1.f, 0.5f));
            label->setPosition(visible.width / 2 + 535.f, 560.f);
            area->addChild(label, 10, kHandicapLabelTag);
        }
    }
}
