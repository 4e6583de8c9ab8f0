#pragma once

#include <string>
#include <vector>

namespace engine {

// Where a line of text may end. Thai, written without spaces between words, breaks at the word boundaries of
// libthai's dictionary; other text after spaces and after a hyphen inside a word. A line never starts with
// closing punctuation or a combining mark and never ends with opening punctuation. Hard breaks ('\n') are the
// caller's: they end paragraphs before this is asked.
class LineBreaker {
public:
    // breaks[i] is true when a line may start at code point i (never at 0); one entry per code point.
    static std::vector<bool> opportunities(const std::u32string& text);
};

} // namespace engine
