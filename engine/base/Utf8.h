#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The one UTF-8 decoder of the engine. Malformed input never fails: every byte that starts no valid sequence
// (cut short, overlong, a surrogate, past U+10FFFF) reads as one U+FFFD, so counts and cuts agree everywhere.
namespace utf8 {

// Code points of the text.
std::u32string decode(const std::string& text);
// Number of code points (what an edit box counts as characters).
size_t length(const std::string& text);
// Bytes taken by the first `count` code points; the whole text when it has fewer.
size_t prefixBytes(const std::string& text, size_t count);

} // namespace utf8
} // namespace engine
