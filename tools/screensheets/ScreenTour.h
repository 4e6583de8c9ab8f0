#pragma once

// A walk through every screen of the game as players see it: splash, loading, the menus, the store's pages,
// alerts, the referral screens, the lobby, character selection, a battle with each rule, pause and results.
// The game must be launched (GameApp) on a director driven by fixed frames, with the HTTP client offline (the
// screens are those of a player whom the maker's services cannot reach); each stop brings the game to its
// screen from wherever the previous stop left it and lets the openings settle.
//
// The same walk draws the contact sheets (zx-screensheets) and checks the layouts in the tests.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace screentour {

// The phone and tablet shapes every screen must fit.
struct FrameShape {
    int width;
    int height;
};
const std::vector<FrameShape>& frameShapes();

struct Stop {
    std::string name;
    // False (with a line on standard error) when the screen could not be reached.
    std::function<bool()> enter;
    // Frames to draw before the screen is taken, so pictures painted off screen show: more where a canvas is
    // painted only when the next question comes (the colour rule's).
    int drawnFrames = 2;
};
const std::vector<Stop>& stops();

// Fixed 1/60 s frames on the director, with the fixed clock moving along.
void frames(int count);

// A control or text of the running scene that is not wholly on screen, a control covered by another, or a text
// cut by its own text area or running out of the box it is drawn in.
struct Finding {
    std::string what;     // "menu item 10012", "label \"Log in\"", ...
    engine::Rect bounds;  // in design units
    std::string problem;  // "outside the visible rectangle" or "overlaps <other>"
};

// Every visible menu item and label of the running scene, in design units (their world bounds).
struct Placed {
    engine::Node* node;
    std::string what;
    engine::Rect bounds;
    bool item;
};
std::vector<Placed> placedNodes();

// Visible menu items and labels that do not lie inside the visible rectangle (a tolerance of one unit), visible
// enabled menu items of different menus whose areas overlap, texts with lines cut off or a word broken by their
// text area, texts that run out of the nine-slice panel or dialog box they are drawn in, and texts of the
// battle that run under the side frames a wide screen shows.
std::vector<Finding> findProblems();

} // namespace screentour
