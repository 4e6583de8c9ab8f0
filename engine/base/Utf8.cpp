/*
 * Turns UTF-8 into code points; decode(), length() and prefixBytes() all rely on next(), which
 * moves on by at least one byte, so they end and agree on malformed text too.
 */
#include "engine/base/Utf8.h"

namespace engine {
namespace utf8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence at s[i]; returns the bytes it takes (1 for a malformed byte, read as U+FFFD).
size_t next(const unsigned char* s, size_t n, size_t i, char32_t& cp)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t extra = 0;
    char32_t value = 0;
    // The lead byte's high bits give the number of continuation bytes and its low bits start the
    // value: E2 82 AC begins with 2, becomes 0x82, then 0x20AC.
    if ((c >> 5) == 0x6) { extra = 1; value = c & 0x1F; }
    else if ((c >> 4) == 0xE) { extra = 2; value = c & 0x0F; }
    else if ((c >> 3) == 0x1E) { extra = 3; value = c & 0x07; }
    bool ok = extra > 0 && i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
        const unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80) ok = false;
        else value = (value << 6) | (cc & 0x3F);
    }
    // Smallest value each length may carry, indexed by continuation bytes; C0 80 decodes to 0,
    // under 0x80, and is refused as overlong.
    static const char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || value < minimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = kReplacement;
        return 1;
    }
    cp = value;
    return extra + 1;
}

} // namespace

std::u32string decode(const std::string& text)
{
    std::u32string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        i += next(s, text.size(), i, cp);
        out.push_back(cp);
    }
    return out;
}

size_t length(const std::string& text) { return decode(text).size(); }

size_t prefixBytes(const std::string& text, size_t count)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    char32_t cp = 0;
    size_t i = 0;
    // Stops only between sequences, so a cut does not split a valid one: for "a" followed by a
    // two-byte letter, counts 1 and 2 give 1 and 3 bytes.
    for (size_t n = 0; i < text.size() && n < count; ++n) i += next(s, text.size(), i, cp);
    return i;
}

} // namespace utf8
} // namespace engine
