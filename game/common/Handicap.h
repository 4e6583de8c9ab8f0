#pragma once

// The handicap that evens a battle between a practised player and a newcomer: a short delay on the
// stronger player's right answers. A right tap of a player with a handicap of d milliseconds is judged on
// what he saw when he tapped, but it scores only d later; if the other player answers the same question in
// between, or the question has gone by then, it is lost (never counted against him). A wrong tap costs at
// once, as always. So the newcomer wins every race that is closer than d, and nothing else about the battle
// changes: the same rules, the same score to reach, every tap still timed from when it was made.
//
// Set per player (top and bottom half) in the mission selection, off by default, and kept in the user
// defaults. It applies to battles on this device (two players, or practice against the computer) and
// never online, where the other device plays its own copy of the battle and knows nothing of it.
namespace Handicap {

constexpr int kPlayers = 2;  // indexed as ReactionTimes::kTop and kBottom
constexpr int kMaxMs = 500;
// What one press of the mission selection's buttons changes.
constexpr int kStepMs = 50;

struct Setting {
    int delayMs[kPlayers] = {0, 0};

    bool any() const { return delayMs[0] > 0 || delayMs[1] > 0; }
    bool operator==(const Setting& other) const
    {
        return delayMs[0] == other.delayMs[0] && delayMs[1] == other.delayMs[1];
    }
    bool operator!=(const Setting& other) const { return !(*this == other); }
};

// Within 0..kMaxMs.
int clampDelay(int ms);
// The stored choice; absent or out-of-range values read as within range.
Setting load();
// Stores and flushes.
void save(const Setting& setting);
// The choice as it applies to the battle about to be built: nothing online.
Setting forBattle(bool online);

} // namespace Handicap
