// Texts crossing the host boundary: to and from Java's modified UTF-8, and the bounded copies the bridge
// hands to the game.
#include "FuzzSupport.h"

#include "bridge/HostBridge.h"
#include "engine/jni/JniHelper.h"

#include <cstring>
#include <vector>

namespace {

// Standard UTF-8 with no NUL (a C string from the host cannot hold one).
bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // Zero marks a byte that cannot start a character here: NUL, a stray continuation byte or
        // 0xF8 and above.
        size_t length = lead == 0 ? 0 : lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3
                                                                                   : (lead & 0xF8) == 0xF0 ? 4
                                                                                                           : 0;
        if (length == 0 || i + length > s.size()) return false;
        // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. So 0xC3 0xA9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        // Indexed by length, to refuse overlong forms: 0xC0 0x80 decodes to 0, below the 0x80 that
        // two bytes must reach.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string modified = engine::JniHelper::toModifiedUtf8(text);
    for (char c : modified) FUZZ_CHECK(static_cast<unsigned char>(c) < 0xF0);  // no four-byte forms
    const std::string back = engine::JniHelper::fromModifiedUtf8(modified.c_str());
    const bool valid = validUtf8(text);
    if (valid) FUZZ_CHECK(back == text);

    std::vector<char> buffer(text.size() + 2);
    // Small rooms can cut inside a character; the last three straddle the exact fit, text.size() +
    // 1.
    for (size_t room : {size_t(1), size_t(2), size_t(3), size_t(7), text.size(), text.size() + 1, text.size() + 2}) {
        // Empty text gives a room of 0 and a two-byte buffer, so only rooms 1 and 2 are tried.
        if (room == 0 || room > buffer.size()) continue;
        std::memset(buffer.data(), 'x', buffer.size());
        const size_t copied = Tessaly::copyHostText(buffer.data(), room, text);
        FUZZ_CHECK(copied < room && buffer[copied] == '\0');
        FUZZ_CHECK(std::memcmp(buffer.data(), text.data(), copied) == 0);
        // A cut must fall between characters: a two-byte character in a room of 2 must copy
        // nothing, as one byte goes to the terminator.
        if (valid) FUZZ_CHECK(validUtf8(std::string(buffer.data(), copied)));
    }
    return 0;
}
