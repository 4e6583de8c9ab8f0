#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace resgen {

// Fonts in fallback order: the first that has a glyph draws it (the Thai texts need a second font).
bool initFonts(const std::vector<std::string>& paths);
void shutdownFonts();

struct TextStyle {
    float size = 80;
    RGBA top = hex(0xffffff);     // fill, blended to bottom across the glyph height
    RGBA bottom = hex(0xffffff);
    RGBA outline = hex(0x000000, 0);
    float outlineWidth = 0;
    float shadowOffset = 0;       // drop shadow straight down, in pixels
    RGBA shadow = hex(0x000000, 0.35f);
};

enum class Align { Left, Centre, Right };

// The text, tight (outline and shadow included). Lines split at '\n'; maxWidth > 0 wraps words (and
// breaks inside a word that is wider than a line, which Thai text needs).
Image renderText(const std::string& utf8, const TextStyle& style, float maxWidth = 0, Align align = Align::Centre);

// Centres the text on (cx, cy); shrinks the font until it fits maxWidth x maxHeight.
void drawText(Image& dst, const std::string& utf8, float cx, float cy, float maxWidth, float maxHeight,
              TextStyle style, bool wrap = false);

// The largest size (at most style.size) at which every text fits maxWidth x maxHeight, so a column of texts
// shares one size.
float commonTextSize(const std::vector<std::string>& texts, float maxWidth, float maxHeight, const TextStyle& style,
                     bool wrap);

} // namespace resgen
