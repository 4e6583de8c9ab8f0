#pragma once

#include <string>
#include <vector>

#include "common/Handicap.h"

// The handicap the game suggests to two players who keep playing each other on this device. It is made
// from their results only: who won each of their last few battles, by how many points, and with which
// handicap. Each battle says "at this handicap the winner was this far ahead", so it points to a handicap
// moved towards the winner by an amount that grows with the margin; the suggestion is the average of what
// the last few battles point to. When the players take it, the next battles are closer; when the former
// newcomer starts to win, it moves back. Nothing in it knows how fast anyone is.
namespace HandicapAdvice {

// One finished battle: the handicaps it was played with and both final scores (top, bottom).
struct Result {
    int delayMs[Handicap::kPlayers] = {0, 0};
    int score[Handicap::kPlayers] = {0, 0};
};

// The first suggestion comes after this many battles of the same two players.
constexpr int kFirstAfter = 3;
// The battles it looks back on; older ones are forgotten, as players get better.
constexpr int kWindow = 5;
// How far one point of a battle's margin moves the handicap it points to.
constexpr int kMsPerPoint = 20;
// Suggestions are whole hundredths of a second.
constexpr int kRoundMs = 10;

// ReactionTimes::kTop when the top player reached the winning score or the bottom one fell to the losing
// score, kBottom otherwise.
int winnerOf(const Result& result);
// The winner's score minus the loser's, at least 1.
int marginOf(const Result& result);

struct Suggestion {
    bool ready = false;  // enough battles for one
    int battles = 0;     // how many it was made from
    Handicap::Setting setting;
};
// From results oldest first (only the last kWindow count).
Suggestion suggest(const std::vector<Result>& results);

// The two players as this device knows them: the characters they played at the top and at the bottom
// (0-based, as the touch areas take them).
struct Pair {
    int character[Handicap::kPlayers] = {-1, -1};
};

// Keeps a finished local battle among the results of its pair, in the user defaults (the caller flushes).
// Another pair starts the results anew; the same two characters on swapped sides keep theirs, turned round.
void recordBattle(const Pair& pair, const Result& result);
// The pair that played last on this device (false when none did) and their results, oldest first.
bool lastPair(Pair& pair);
std::vector<Result> storedResults();
// The suggestion for the pair that played last.
Suggestion storedSuggestion();
// Forgets the stored pair and its results.
void forget();

// The stored form of the results, as in the user defaults: "top:bottom:topscore:bottomscore" per battle,
// separated by ';'. Damaged entries are skipped.
std::string formatResults(const std::vector<Result>& results);
std::vector<Result> parseResults(const std::string& text);

} // namespace HandicapAdvice
