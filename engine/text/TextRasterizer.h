#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/text/TextAlignment.h"

namespace engine {

// How a text is drawn. Every length is in bitmap pixels.
struct TextStyle {
    float fontSize = 12.f;
    Color4B textColor{255, 255, 255, 255};
    int outlineWidth = 0;  // 0: no outline
    Color4B outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Color4B shadowColor{0, 0, 0, 255};  // alpha is the shadow's opacity
    Vec2 shadowOffset;                  // y points up, as in the scene
    int shadowBlur = 0;
    Size area;  // width 0: no wrapping; height 0: as tall as the text
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// The laid-out text and, when drawn, its picture. The picture may be larger than the content box (room for
// the shadow and for glyphs that reach past their advance); contentOrigin places the box inside it.
struct TextImage {
    Size contentSize;         // the text box (the text area when one is set), outline included
    int width = 0;            // picture size; 0 when nothing was drawn
    int height = 0;
    Vec2 contentOrigin;       // bottom-left of the content box in the picture, y up from the picture's bottom
    std::vector<unsigned char> rgba;  // straight (not premultiplied) alpha, top row first
    int lineCount = 0;
    int missingGlyphs = 0;    // characters no font had (drawn as the font's missing-glyph box)
    std::vector<float> lineWidths;
};

// Lays out UTF-8 text with FreeType (line breaks, word wrap in the area, alignment) and draws it to an RGBA
// picture: shadow, then outline (FreeType stroker), then the fill. Glyphs missing from the font come from the
// fallback fonts. Needs no GL.
class TextRasterizer {
public:
    // False (logged) when no usable font exists. With draw false only the layout fields are filled.
    static bool rasterize(const std::string& utf8, const std::string& fontPath, const TextStyle& style, bool draw,
                          TextImage& out);
};

} // namespace engine
