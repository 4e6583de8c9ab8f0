/*
 * Derives a suggested handicap from the latest battles of one pair of characters. recordBattle
 * adds a finished battle to the history in the user defaults, and storedSuggestion reads that
 * history back and averages it. Only one pair is remembered, and its two sides give the results
 * their meaning, so the pair and the results are always written together. Text that does not parse
 * is ignored rather than repaired.
 */
#include "common/HandicapAdvice.h"

#include "common/ReactionTimes.h"
#include "common/StoredFields.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace HandicapAdvice {

namespace {

using StoredFields::readInt;
using StoredFields::split;

constexpr int kWinningScore = 5;
// A stored score beyond what a battle can end with is damage.
constexpr int kScoreLimit = 10;

// Characters are stored from 1 but handled from 0: "3,7" gives 2 and 6. On failure pair is left
// unchanged.
bool parsePair(const std::string& text, Pair& pair)
{
    const std::vector<std::string> parts = split(text, ',');
    int top = 0;
    int bottom = 0;
    if (parts.size() != 2 || !readInt(parts[0], 1, GameData::kCharacters, top) ||
        !readInt(parts[1], 1, GameData::kCharacters, bottom)) {
        return false;
    }
    pair.character[0] = top - 1;
    pair.character[1] = bottom - 1;
    return true;
}

bool validCharacter(int c)
{
    return c >= 0 && c < GameData::kCharacters;
}

Result turnedRound(const Result& r)
{
    Result out;
    out.delayMs[0] = r.delayMs[1];
    out.delayMs[1] = r.delayMs[0];
    out.score[0] = r.score[1];
    out.score[1] = r.score[0];
    return out;
}

} // namespace

// Expects a finished battle, won by reaching 5 or by the other player's fall to -5: 2 against -5
// is a win for the top. Whatever is not a win for the top counts for the bottom.
int winnerOf(const Result& result)
{
    const bool topWon = result.score[0] >= kWinningScore || result.score[1] <= -kWinningScore;
    return topWon ? ReactionTimes::kTop : ReactionTimes::kBottom;
}

int marginOf(const Result& result)
{
    const int winner = winnerOf(result);
    // A win at 5 to -2 has margin 7. The floor of 1 makes each battle push the average towards its
    // winner.
    return std::max(1, result.score[winner] - result.score[1 - winner]);
}

Suggestion suggest(const std::vector<Result>& results)
{
    Suggestion out;
    if (results.empty()) {
        return out;
    }
    // The size is compared before subtracting, because an unsigned difference would wrap around
    // for a short history.
    const size_t first = results.size() > static_cast<size_t>(kWindow) ? results.size() - kWindow : 0;
    // In one number: positive holds the top player back, negative the bottom one.
    double sum = 0.0;
    for (size_t i = first; i < results.size(); ++i) {
        const Result& r = results[i];
        // The delay in force is the starting point, as the score came about under it. If the top
        // player was held back by 100 and the bottom one won by 2, the battle counts as 100 minus
        // twice kMsPerPoint.
        const int played = r.delayMs[0] - r.delayMs[1];
        const int towardsWinner = winnerOf(r) == ReactionTimes::kTop ? 1 : -1;
        sum += played + towardsWinner * marginOf(r) * kMsPerPoint;
    }
    out.battles = static_cast<int>(results.size() - first);
    // Counts all the results passed in, not just those in the window.
    out.ready = static_cast<int>(results.size()) >= kFirstAfter;
    const double mean = sum / out.battles;
    // Rounds to the nearest multiple of kRoundMs, halves away from zero, so both players are
    // treated alike.
    const long rounded = std::lround(mean / kRoundMs) * kRoundMs;
    const int net = static_cast<int>(std::clamp<long>(rounded, -Handicap::kMaxMs, Handicap::kMaxMs));
    // The sign picks the player, so at most one is held back: 150 gives 150 and 0, -150 gives 0
    // and 150.
    out.setting.delayMs[0] = std::max(net, 0);
    out.setting.delayMs[1] = std::max(-net, 0);
    return out;
}

std::string formatResults(const std::vector<Result>& results)
{
    std::string out;
    for (const Result& r : results) {
        if (!out.empty()) {
            out += ';';
        }
        // Top before bottom, delays before scores: a 3 to 5 battle with the top held back by 100
        // is "100:0:3:5". parseResults depends on this order.
        out += std::to_string(r.delayMs[0]) + ':' + std::to_string(r.delayMs[1]) + ':' + std::to_string(r.score[0]) +
               ':' + std::to_string(r.score[1]);
    }
    return out;
}

std::vector<Result> parseResults(const std::string& text)
{
    std::vector<Result> out;
    for (const std::string& entry : split(text, ';')) {
        const std::vector<std::string> fields = split(entry, ':');
        Result r;
        // A damaged entry is dropped alone and the others still count.
        if (fields.size() != 4 || !readInt(fields[0], 0, Handicap::kMaxMs, r.delayMs[0]) ||
            !readInt(fields[1], 0, Handicap::kMaxMs, r.delayMs[1]) ||
            !readInt(fields[2], -kScoreLimit, kScoreLimit, r.score[0]) ||
            !readInt(fields[3], -kScoreLimit, kScoreLimit, r.score[1])) {
            continue;
        }
        out.push_back(r);
    }
    return out;
}

bool lastPair(Pair& pair)
{
    const std::string text = engine::UserDefaults::getInstance()->getStringForKey(Keys::kHandicapPair, "");
    return parsePair(text, pair);
}

std::vector<Result> storedResults()
{
    Pair pair;
    // Without a readable pair nobody can tell whose results these are, so they are not used.
    if (!lastPair(pair)) {
        return {};
    }
    return parseResults(engine::UserDefaults::getInstance()->getStringForKey(Keys::kHandicapResults, ""));
}

Suggestion storedSuggestion()
{
    return suggest(storedResults());
}

void forget()
{
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    defaults->removeValueForKey(Keys::kHandicapPair);
    defaults->removeValueForKey(Keys::kHandicapResults);
    defaults->flush();
}

// The history continues when the same two characters meet again, on either side; another pair
// starts an empty one, which replaces the old.
void recordBattle(const Pair& pair, const Result& result)
{
    if (!validCharacter(pair.character[0]) || !validCharacter(pair.character[1])) {
        return;
    }
    Pair stored;
    std::vector<Result> results;
    if (lastPair(stored)) {
        const bool same = stored.character[0] == pair.character[0] && stored.character[1] == pair.character[1];
        const bool swapped = stored.character[0] == pair.character[1] && stored.character[1] == pair.character[0];
        if (same || swapped) {
            results = storedResults();
            // Old results are turned to the sides of the new battle, since one history must not
            // mix both views. Two equal characters match both ways and count as the same, so
            // nothing is turned.
            if (!same) {
                for (Result& r : results) {
                    r = turnedRound(r);
                }
            }
        }
    }
    Result kept = result;
    for (int p = 0; p < Handicap::kPlayers; ++p) {
        // Brought into the range parseResults accepts, or the entry would be dropped at the next
        // reading.
        kept.delayMs[p] = Handicap::clampDelay(kept.delayMs[p]);
        kept.score[p] = std::clamp(kept.score[p], -kScoreLimit, kScoreLimit);
    }
    results.push_back(kept);
    if (results.size() > static_cast<size_t>(kWindow)) {
        // Drops the oldest from the front, so the stored text cannot grow without limit.
        results.erase(results.begin(), results.end() - kWindow);
    }
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    // Written in the order of the battle just played, matching the results turned above.
    defaults->setStringForKey(Keys::kHandicapPair,
                              std::to_string(pair.character[0] + 1) + ',' + std::to_string(pair.character[1] + 1));
    defaults->setStringForKey(Keys::kHandicapResults, formatResults(results));
}

} // namespace HandicapAdvice
