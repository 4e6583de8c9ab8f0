/*
 * Keeps running totals of right reactions per side, character and rule as one text in the user
 * defaults. A battle's taps go through add, which loads and parses the stored text, adds to a copy
 * and writes it back formatted. The limits that add keeps to are the ones parse checks, so what is
 * written can be read again.
 */
#include "battle/ReactionRecords.h"

#include "common/ReactionTimes.h"
#include "common/StoredFields.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace ReactionRecords {

namespace {

using StoredFields::readNumber;
using StoredFields::split;

// A reaction that slow is not one; it also keeps a lifetime of sums far from overflowing.
constexpr long long kSlowestMs = 60 * 1000;
// With kSlowestMs this bounds a rule's sum at 6,000,000,000,000 ms, well within a long long.
constexpr long long kMostTaps = 100000000;

bool validPlayer(int side, int character)
{
    return (side == ReactionTimes::kTop || side == ReactionTimes::kBottom) && character >= 0 &&
           character < GameData::kCharacters;
}

std::string keyOf(int side, int character)
{
    return Keys::reactionRecords(side, character + 1);
}

} // namespace

bool Player::empty() const
{
    for (int rule = 1; rule <= kRules; ++rule) {
        if (rules[rule].taps > 0) {
            return false;
        }
    }
    return true;
}

// Rules without taps are left out: rule 3 with taps of 400 and 500 ms alone gives "3:2:900:400".
std::string format(const Player& records)
{
    std::string out;
    for (int rule = 1; rule <= kRules; ++rule) {
        const Rule& r = records.rules[rule];
        if (r.taps <= 0) {
            continue;
        }
        if (!out.empty()) {
            out += ';';
        }
        out += std::to_string(rule) + ':' + std::to_string(r.taps) + ':' + std::to_string(r.totalMs) + ':' +
               std::to_string(r.fastestMs);
    }
    return out;
}

Player parse(const std::string& text)
{
    Player out;
    for (const std::string& entry : split(text, ';')) {
        const std::vector<std::string> fields = split(entry, ':');
        long long rule = 0, taps = 0, total = 0, fastest = 0;
        // The order matters: the limit for the total uses taps, which must have been read first.
        // The last test drops a fastest time above the mean: "3:2:700:400" fails, as 2 * 400 is
        // more than 700.
        if (fields.size() != 4 || !readNumber(fields[0], 1, kRules, rule) ||
            !readNumber(fields[1], 1, kMostTaps, taps) || !readNumber(fields[2], 0, taps * kSlowestMs, total) ||
            !readNumber(fields[3], 0, kSlowestMs, fastest) || fastest * taps > total) {
            continue;
        }
        Rule& r = out.rules[rule];
        r.taps = taps;
        r.totalMs = total;
        r.fastestMs = static_cast<int>(fastest);
    }
    return out;
}

Player load(int side, int character)
{
    if (!validPlayer(side, character)) {
        return Player();
    }
    return parse(engine::UserDefaults::getInstance()->getStringForKey(keyOf(side, character), ""));
}

// An invalid side or character gets empty records and stores nothing.
Player add(int side, int character, const ReactionTimes& times, int player)
{
    const Player before = load(side, character);
    if (!validPlayer(side, character)) {
        return before;
    }
    Player after = before;
    bool changed = false;
    for (const ReactionTimes::Tap& tap : times.taps()) {
        if (tap.player != player || !tap.right || tap.ms < 0.f || tap.rule < 1 || tap.rule > kRules) {
            continue;
        }
        // A slower tap still counts, but as 60000 ms.
        const long long ms = std::min<long long>(std::llround(tap.ms), kSlowestMs);
        Rule& r = after.rules[tap.rule];
        // A full rule takes no further tap, not even a faster one: a count above the limit would
        // make parse drop the whole entry.
        if (r.taps >= kMostTaps) {
            continue;
        }
        r.taps += 1;
        r.totalMs += ms;
        // fastestMs starts at -1, so the first tap must set it whatever its time.
        if (r.fastestMs < 0 || ms < r.fastestMs) {
            r.fastestMs = static_cast<int>(ms);
        }
        changed = true;
    }
    if (changed) {
        engine::UserDefaults::getInstance()->setStringForKey(keyOf(side, character), format(after));
    }
    return before;
}

// Unlike add, this flushes by itself.
void clear(int side, int character)
{
    if (!validPlayer(side, character)) {
        return;
    }
    engine::UserDefaults* defaults = engine::UserDefaults::getInstance();
    defaults->removeValueForKey(keyOf(side, character));
    defaults->flush();
}

} // namespace ReactionRecords
