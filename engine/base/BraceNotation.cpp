/*
 * Converts points, sizes and rectangles to and from brace text such as "{1,2}" and
 * "{{1,2},{3,4}}". parsePair does the reading for all three types, and malformed text yields a
 * default-constructed value rather than an error, so callers cannot tell the two apart.
 */
#include "engine/base/BraceNotation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Splits "{a,b}" into its two numbers; false when the shape is wrong.
bool parsePair(const std::string& text, float& first, float& second)
{
    // Text outside the braces is ignored: "a{1,2}b" reads as 1 and 2.
    size_t open = text.find('{');
    size_t close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close <= open) return false;
    std::string inner = text.substr(open + 1, close - open - 1);
    if (inner.find('{') != std::string::npos || inner.find('}') != std::string::npos) return false;
    size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) return false;
    const char* a = inner.c_str();
    char* end = nullptr;
    // strtof skips leading spaces and stops at the first character it cannot use, so "{1x, 2}"
    // gives 1 and 2, while "{,2}" consumes nothing and fails.
    first = std::strtof(a, &end);
    if (end == a) return false;
    const char* b = a + comma + 1;
    second = std::strtof(b, &end);
    // "inf", "nan" and numbers past a float's range are not coordinates.
    return end != b && std::isfinite(first) && std::isfinite(second);
}

// %g keeps six significant digits, so 1234.567 becomes "1234.57" and does not read back exactly.
std::string trimNumber(float v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

Vec2 pointFromString(const std::string& text)
{
    float x = 0, y = 0;
    return parsePair(text, x, y) ? Vec2(x, y) : Vec2();
}

Size sizeFromString(const std::string& text)
{
    float w = 0, h = 0;
    return parsePair(text, w, h) ? Size(w, h) : Size();
}

Rect rectFromString(const std::string& text)
{
    // "{{x,y},{w,h}}": an outer brace pair around two inner pairs.
    size_t outerOpen = text.find('{');
    size_t outerClose = text.rfind('}');
    if (outerOpen == std::string::npos || outerClose == std::string::npos || outerClose <= outerOpen) return {};
    // For "{{1,2},{3,4}}" inner is "{1,2},{3,4}", with firstClose 4, secondOpen 6 and "," between
    // them. A plain "{1,2}" leaves no inner brace and is rejected.
    std::string inner = text.substr(outerOpen + 1, outerClose - outerOpen - 1);
    size_t firstClose = inner.find('}');
    if (firstClose == std::string::npos) return {};
    size_t secondOpen = inner.find('{', firstClose);
    if (secondOpen == std::string::npos) return {};
    std::string between = inner.substr(firstClose + 1, secondOpen - firstClose - 1);
    if (between.find(',') == std::string::npos) return {};
    // Left unset because parsePair writes both numbers whenever it returns true.
    float x, y, w, h;
    if (!parsePair(inner.substr(0, firstClose + 1), x, y)) return {};
    if (!parsePair(inner.substr(secondOpen), w, h)) return {};
    return Rect(x, y, w, h);
}

std::string stringFromPoint(const Vec2& p)
{
    return "{" + trimNumber(p.x) + "," + trimNumber(p.y) + "}";
}

std::string stringFromSize(const Size& s)
{
    return "{" + trimNumber(s.width) + "," + trimNumber(s.height) + "}";
}

std::string stringFromRect(const Rect& r)
{
    return "{" + stringFromPoint(r.origin) + "," + stringFromSize(r.size) + "}";
}

} // namespace engine
