#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <vector>

namespace engine {
class Label;
}

// What the store's pages share: the look of their labels and which items are still for sale.
namespace storePages {

inline constexpr engine::Color3B kOrange(255, 114, 0);
inline constexpr engine::Color3B kBlue(0, 162, 255);
// The tag of the carousel's pending settle, which a page rebuild stops.
constexpr int kShiftActionTag = 11500;

engine::Label* storeLabel(const std::string& text, float size, const engine::Color3B& fill);
std::string printed(const char* format, int value);
bool anyCharacterLocked(int from);
// A mission opened only for the day (day pass, free weekday) is still for sale.
bool missionOwned(int m);
std::vector<int> lockedMissions();
void flushDefaults();

} // namespace storePages
