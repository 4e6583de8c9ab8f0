#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/text/TextRasterizer.h"

namespace zxtest {

// What HarfBuzz alone makes of a text in a font file at a size in pixels: its glyphs and their pen positions,
// x from the start of the text, y up from the baseline.
struct ReferenceGlyph {
    unsigned index = 0;
    float x = 0.f;
    float y = 0.f;
    float advance = 0.f;
};
std::vector<ReferenceGlyph> harfBuzzShape(const std::string& fontPath, float size, const std::string& utf8);

// Whether a line of the layout holds exactly these glyphs at these positions (to 1/64 pixel).
testing::AssertionResult sameGlyphs(const engine::TextLayout& layout, size_t line,
                                    const std::vector<ReferenceGlyph>& expected);

// The code points of the text where libthai says a word starts (none at 0).
std::vector<size_t> libthaiBreaks(const std::u32string& text);

} // namespace zxtest
