#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// Text forms used by property lists: "{x,y}", "{w,h}" and "{{x,y},{w,h}}".
// Malformed text gives the zero value.
Vec2 pointFromString(const std::string& text);
Size sizeFromString(const std::string& text);
Rect rectFromString(const std::string& text);

std::string stringFromPoint(const Vec2& p);
std::string stringFromSize(const Size& s);
std::string stringFromRect(const Rect& r);

} // namespace engine
