#include "common/ReactionTimes.h"

#include <algorithm>
#include <cmath>

void ReactionTimes::record(int player, int rule, bool right, float ms)
{
    Tap tap;
    tap.player = player;
    tap.rule = rule;
    tap.right = right;
    tap.ms = std::isfinite(ms) ? ms : -1.f;
    taps_.push_back(tap);
}

void ReactionTimes::recordPeerScore(int player, int score)
{
    // A lost message shows as a jump of more than one: each step is still one tap. The score comes from
    // the other device, so any int may arrive; a battle's scores never jump by more than ten.
    const long long change = static_cast<long long>(score) - peerScore_;
    peerScore_ = score;
    const long long steps = change < 0 ? -change : change;
    for (long long i = 0; i < steps && i < 10; ++i) {
        record(player, kUnknownRule, change > 0, -1.f);
    }
}

void ReactionTimes::clear()
{
    taps_.clear();
    peerScore_ = 0;
}

ReactionTimes::Figures ReactionTimes::collect(int player, bool anyRule, int rule) const
{
    Figures out;
    double sum = 0.0;
    for (const Tap& tap : taps_) {
        if (tap.player != player || (!anyRule && tap.rule != rule)) {
            continue;
        }
        if (!tap.right) {
            ++out.wrong;
            continue;
        }
        ++out.right;
        if (tap.ms < 0.f) {
            continue;
        }
        ++out.timedRight;
        sum += tap.ms;
        if (out.fastestMs < 0.f || tap.ms < out.fastestMs) {
            out.fastestMs = tap.ms;
        }
    }
    if (out.timedRight > 0) {
        out.meanMs = sum / out.timedRight;
    }
    return out;
}

ReactionTimes::Figures ReactionTimes::figures(int player) const
{
    return collect(player, true, 0);
}

ReactionTimes::Figures ReactionTimes::figures(int player, int rule) const
{
    return collect(player, false, rule);
}

std::vector<int> ReactionTimes::rules() const
{
    std::vector<int> out;
    for (const Tap& tap : taps_) {
        if (tap.rule != kUnknownRule && std::find(out.begin(), out.end(), tap.rule) == out.end()) {
            out.push_back(tap.rule);
        }
    }
    return out;
}

int ReactionTimes::fasterOn(int rule) const
{
    const Figures top = figures(kTop, rule);
    const Figures bottom = figures(kBottom, rule);
    if (top.timedRight == 0 || bottom.timedRight == 0) {
        return kNoComparison;
    }
    // Within a millisecond is a draw: the clock moves in whole frames anyway.
    if (std::fabs(top.meanMs - bottom.meanMs) < 1.0) {
        return kEven;
    }
    return top.meanMs < bottom.meanMs ? kTop : kBottom;
}
