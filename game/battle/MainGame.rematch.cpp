// The battle's additions around one game: starting straight from characters chosen beforehand (the
// rematch) and what the finished battle offers (its times, and on one device the rematch).
#include "battle/MainGame.h"

#include "battle/BattleEndPanel.h"
#include "battle/CharacterSelection.h"
#include "common/HandicapAdvice.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/GameData.h"
#include "engine/io/UserDefaults.h"

void MainGame::startWithChosenCharacters()
{
    removeSelections();
    if (chosen.orderSeed >= 1 && chosen.orderSeed <= 6) {
        setOrderSeed(chosen.orderSeed);
    }
    // As when both players have chosen: the order is fixed here, then the countdown begins.
    GameReadyCallback();
    beginCountdown(chosen.topCharacter, chosen.bottomCharacter);
    if (current) {
        // The players have just seen the tutorial: the lights start at once, as after its tap.
        current->isCorrect();
    }
    battleState = kPlaying;
}

void MainGame::showEndPanel()
{
    if (getChildByTag(BattleEndPanel::kTag)) {
        return;
    }
    BattleEndPanel::Extras extras;
    keepResults(extras);
    // Online, the other device plays its own battle; only a battle on this device can start again.
    const bool offerRematch = GameData::bMultiplayerMode == 0;
    Rematch::Setup again = chosen;
    // A rematch plays its own order of the rules, picked as every battle picks it.
    again.orderSeed = 0;
    if (BattleEndPanel* panel = BattleEndPanel::create(reactionTimes, offerRematch, again, extras)) {
        addChild(panel, 1500, BattleEndPanel::kTag);
    }
}

void MainGame::keepResults(BattleEndPanel::Extras& extras)
{
    const bool online = GameData::bMultiplayerMode != 0;
    const bool local = !online && !GameData::bParctice;
    // The lasting records of the people at this device: the computer of practice and the other device's
    // player (whose times are not known here) have none.
    const int characters[2] = {chosen.topCharacter, chosen.bottomCharacter};
    for (int player = 0; player < 2; ++player) {
        if (player == ReactionTimes::kTop && !local) {
            continue;
        }
        extras.records[player] = true;
        extras.character[player] = characters[player];
        extras.before[player] = ReactionRecords::add(player, characters[player], reactionTimes, player);
    }
    // Two players on this device: the pair's results, from which the next handicap is suggested. Practice
    // is one player against the computer, and online the other device keeps its own.
    if (local && topArea && bottomArea) {
        HandicapAdvice::Pair pair;
        pair.character[0] = chosen.topCharacter;
        pair.character[1] = chosen.bottomCharacter;
        HandicapAdvice::Result result;
        for (int p = 0; p < Handicap::kPlayers; ++p) {
            result.delayMs[p] = handicap.delayMs[p];
        }
        result.score[0] = topArea->getScore();
        result.score[1] = bottomArea->getScore();
        HandicapAdvice::recordBattle(pair, result);
        const HandicapAdvice::Suggestion suggestion = HandicapAdvice::storedSuggestion();
        extras.offerHandicap = suggestion.ready && suggestion.setting != handicap;
        extras.handicap = suggestion.setting;
    }
    // One write for all of it.
    engine::UserDefaults::getInstance()->flush();
}
