#pragma once

// Steps of a game played on the real host (hosttest.PhoneHost), shared by the host tests.

#include "HostJvm.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace hosttest {

// A 9:16 portrait frame: the design space is 1152 x 2048 units.
constexpr int kFrameWidth = 180;
constexpr int kFrameHeight = 320;
constexpr float kDesignWidth = 1152.f;
// Real seconds, generous for a sanitizer build or another processor under emulation (32-bit ARM on a loaded
// machine has needed more than 60): frames run as fast as they can, but the loading scene waits for its
// pictures, decoded in real time.
constexpr double kLaunchSeconds = 240;

// Every host call recorded since the last look, one per line.
std::string calls();
int framesUntil(const char* marker, int max);
bool frames(int count);
bool tap(float designX, float designY);
// Every entry of `expected`, in this order, among the recorded host calls.
void expectInOrder(const std::string& recorded, std::initializer_list<const char*> expected);

// Launches through the host's start-up (on a GL thread of the view's own, or on this one) and plays frames
// until the main menu has settled.
void launchToMainMenu(bool ownGlThread);
// The main menu as drawn: the night sky, the title banner, "VS" on its star; a failure names the probe.
void expectMainMenuDrawn(const char* when);
// From the main menu: a local (two players) or practice battle, characters chosen and the rules playing.
void playIntoBattle(bool practice);

// The drawn frame, top row first, 0xRRGGBBAA per pixel.
std::vector<int> picture();
// Pixels that differ between two pictures.
size_t differingPixels(const std::vector<int>& a, const std::vector<int>& b);
// Writes the drawn frame where a failing test says.
void savePicture(const char* name);

} // namespace hosttest
