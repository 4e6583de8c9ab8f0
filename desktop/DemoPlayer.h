#pragma once

#include <string>

#include "Runner.h"

class MainGame;

// The headless demo's player: starts a practice battle, picks a character, taps the countdown away and
// then taps the bottom half like a simple player (mostly when the rule holds, now and then by mistake).
// Prints every score change and, when the run has a renderer, writes a few screenshots.
class DemoPlayer : public DemoDriver {
public:
    void start(Runner& runner) override;
    void step(Runner& runner) override;
    // Two seconds after the result, so the end screen has been seen (and shot).
    bool finished() const override;
    std::string summary() const override;

    int frame() const { return frame_; }

private:
    MainGame* battle() const;
    void tap(Runner& runner);
    void shoot(Runner& runner, const std::string& moment);

    int frame_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 fingerAt_;
    bool confirmed_ = false;
    bool tutorialTapped_ = false;
    int topScore_ = 0;
    int bottomScore_ = 0;
    int lastState_ = -1;
    int overAt_ = -1;  // the frame the battle ended
    int shots_ = 0;
    bool announcedNoRenderer_ = false;
};
