#pragma once

#include <string>

#include "engine/base/Geometry.h"

// The two players' keys at one keyboard. Each player taps (which also confirms a character while choosing)
// and browses the carousel to the left or the right as the screen shows it, whichever way the carousel is
// turned: the top player's arrows point the other way up, so "left" is the arrow on the screen's left.
namespace PlayerKeys {

enum class Action { kTap, kLeft, kRight };

// SDL key names: top player Q (left), W (right), A or Up (tap); bottom player O (left), P (right), L or Down
// (tap). False for any other key. player: 0 top, 1 bottom.
bool lookup(const std::string& keyName, int& player, Action& action);

// The same list for the window's title.
const char* summary();

// While that player's carousel is choosing: the world point of its confirm zone (tap) or of the arrow on the
// screen's left or right. False when the running scene has no such carousel, or the arrow is hidden or
// disabled (the key then presses nothing).
bool carouselPoint(int player, Action action, engine::Vec2& at);

// While both carousels are choosing: each shows its player's keys (once per carousel).
void showCarouselHints();

} // namespace PlayerKeys
