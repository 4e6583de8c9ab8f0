#pragma once

// A battle that starts with its characters already chosen and goes straight into the countdown: the
// rematch a finished battle offers, and the battles of the balance simulator. It is asked for before the
// battle scene is built; the next battle scene takes it when it is built, so it applies once.
namespace Rematch {

struct Setup {
    int topCharacter = 0;     // 0-based character numbers, as the touch areas take them
    int bottomCharacter = 0;
    int orderSeed = 0;        // 1..6 fixes the order of the rules; 0 picks it as every battle does
};

void request(const Setup& setup);
// Hands out the pending request and clears it; false when there is none.
bool take(Setup& setup);
bool pending();
void cancel();

} // namespace Rematch
