#pragma once

#include <string>

class ReactionTimes;

// Each player's reaction records on this device, kept across battles and restarts: per rule, the fastest
// right reaction and the mean of every right reaction with a known time. A player is who sat at a side with
// a character (there are no names): the top player as Pip has records apart from the bottom player as Pip.
// Kept in the user defaults, one text per player.
namespace ReactionRecords {

constexpr int kRules = 12;

struct Rule {
    long long taps = 0;      // timed right taps
    long long totalMs = 0;   // their sum, whole milliseconds
    int fastestMs = -1;      // below 0 without a tap
    double meanMs() const { return taps > 0 ? static_cast<double>(totalMs) / taps : -1.0; }
};

struct Player {
    Rule rules[kRules + 1];  // 1..12
    bool empty() const;
};

// side: ReactionTimes::kTop or kBottom; character: 0-based, as the touch areas take it.
Player load(int side, int character);
// Adds the player's timed right taps of one battle (those of `player` in `times`) to the user defaults and
// answers the records as they were before it. The caller flushes, once for everything a battle leaves.
Player add(int side, int character, const ReactionTimes& times, int player);
void clear(int side, int character);

// The stored form: "rule:taps:total:fastest" per rule, separated by ';'. Damaged entries are skipped.
std::string format(const Player& records);
Player parse(const std::string& text);

} // namespace ReactionRecords
