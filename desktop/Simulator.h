#pragma once

#include <iosfwd>
#include <string>
#include <vector>

class Runner;

// The balance simulator: plays battles between two computer players on the real battle scene and its
// rules, headless and without drawing, and reports per rule how often it held, how fast and how well it
// was answered and who won the points, as one JSON document.
struct SimulatorOptions {
    int battles = 0;
    unsigned long seed = 1;
    std::vector<int> rules;        // 1..12; empty: all twelve
    double skill[2] = {0.5, 0.5};  // top, bottom; 0 slow and careless .. 1 fast and careful
    // The players' handicaps: none, a fixed setting, or before each battle the one the game suggests from
    // the pair's earlier battles in the run, taken as two players who take it would.
    enum class HandicapMode { Off, Fixed, Suggested };
    HandicapMode handicap = HandicapMode::Off;
    int handicapMs[2] = {0, 0};  // top, bottom, for Fixed
};

// Reads "--rules 1,2,5" and "--skill 0.4,0.6"; false with a message on a malformed value.
bool parseSimulatorRules(const std::string& text, std::vector<int>& rules, std::string& error);
bool parseSimulatorSkill(const std::string& text, double skill[2], std::string& error);
// Reads "--handicap suggested" and "--handicap 0,150" (milliseconds, top and bottom).
bool parseSimulatorHandicap(const std::string& text, SimulatorOptions& options, std::string& error);

// Plays the battles on a prepared, launched runner and writes the document. Returns the exit status.
int runSimulation(Runner& runner, const SimulatorOptions& options, std::ostream& out);
