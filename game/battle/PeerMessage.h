#pragma once

#include <string>

// A message from the other device of an online battle, read and held against what a battle of this game can
// send: a seed of 1..6, a position in a list of the 18 characters, a score between -5 and +5, a frame count
// of 0 or more. The other device is outside input; a message beyond those bounds comes from no battle.
struct PeerMessage {
    enum Kind {
        kIgnored,     // too short or too long, or a type this game does not send: nothing happens
        kSeed,        // "S" "Z": the sender's statement-order seed
        kReady,       // "S" "R": the sender's chosen character, as a position in its own unlocked list
        kScore,       // "G" "S": the sender's score after a tap
        kEndWin,      // "E" "W": the sender won, or confirms this device lost; value is its frame count
        kEndLose,     // "E" "L"
        kOutOfBounds  // a known message with a number no battle sends
    };

    Kind kind = kIgnored;
    // The content as a number: like atoi, with numbers beyond an int stopping at its limits.
    int value = 0;

    static PeerMessage read(const std::string& text);
};
