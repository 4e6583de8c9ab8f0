#pragma once

#include <vector>

// The reaction times of one battle: every judged tap with who made it, whether it was right, which rule
// was in play and how long after its question appeared it came, or, where the rule began to hold only later
// (a head flying into the zone, three same heads coming together), how long after that (the statement clock,
// so the rest after a right answer and a paused battle do not count). The times panel and the balance
// simulator read it.
class ReactionTimes {
public:
    // The players as the touch areas number them.
    static constexpr int kTop = 0;
    static constexpr int kBottom = 1;
    // Answers of fasterOn().
    static constexpr int kNoComparison = -1;
    static constexpr int kEven = 2;
    // The rule of a tap that was learnt from a score message: the other device plays its own questions.
    static constexpr int kUnknownRule = -1;

    struct Tap {
        int player = kBottom;
        int rule = kUnknownRule;
        bool right = false;
        float ms = -1.f;  // below 0: not known
    };

    struct Figures {
        int right = 0;
        int wrong = 0;
        int timedRight = 0;       // right taps with a known time
        double meanMs = -1.0;     // mean of the timed right taps, below 0 without one
        float fastestMs = -1.f;   // fastest timed right tap, below 0 without one
    };

    void record(int player, int rule, bool right, float ms);
    // The other device's score after each tap of its player (online): +1 was a right tap, -1 a wrong one,
    // no change an ignored one. Its times are not sent, so they stay unknown.
    void recordPeerScore(int player, int score);
    void clear();

    Figures figures(int player) const;
    Figures figures(int player, int rule) const;
    // The rules on which a tap was judged, in the order they were first tapped.
    std::vector<int> rules() const;
    // Which player had the lower mean right reaction on the rule: kTop, kBottom, kEven, or kNoComparison
    // when either has no timed right tap there.
    int fasterOn(int rule) const;
    const std::vector<Tap>& taps() const { return taps_; }
    bool empty() const { return taps_.empty(); }

private:
    Figures collect(int player, bool anyRule, int rule) const;

    std::vector<Tap> taps_;
    int peerScore_ = 0;
};
