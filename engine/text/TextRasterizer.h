#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/text/TextAlignment.h"

typedef struct FT_FaceRec_* FT_Face;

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

// One shaped glyph, placed on its line.
struct TextGlyph {
    FT_Face face = nullptr;  // owned by the FontLibrary for the life of the process
    unsigned index = 0;      // glyph index in the face (0: the face's missing-glyph box)
    unsigned cluster = 0;    // the first code point of the text this glyph shows
    float x = 0.f;           // pen position from the line's start, pixels
    float y = 0.f;           // up from the baseline, pixels
    float advance = 0.f;
};

// A line: glyphs [firstGlyph, firstGlyph + glyphCount) of the layout, code points [firstChar, endChar) of the
// text. Trailing spaces are left out of both and of the width.
struct TextLine {
    size_t firstGlyph = 0;
    size_t glyphCount = 0;
    size_t firstChar = 0;
    size_t endChar = 0;
    float width = 0.f;
};

// Shaped, broken text: what changes only with the text, font, size, outline width and area width. A label
// keeps it, so colours, alignment and redraws never shape again.
struct TextLayout {
    FT_Face primary = nullptr;
    float fontSize = 0.f;
    float lineHeight = 0.f;
    float ascender = 0.f;
    float outline = 0.f;
    std::vector<TextGlyph> glyphs;
    std::vector<TextLine> lines;
    Size contentSize;       // the text box (the text area when one is set), outline included
    int missingGlyphs = 0;  // characters no font had (drawn as the primary font's missing-glyph box)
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

// Lays out UTF-8 text (HarfBuzz shaping per font and script, glyphs the font lacks from fallback fonts, line
// breaks at '\n' and, in an area, where LineBreaker allows) and draws it to an RGBA picture: shadow, then
// outline (FreeType stroker), then the fill. Needs no GL.
class TextRasterizer {
public:
    // False (logged) when no usable font exists.
    static bool layout(const std::string& utf8, const std::string& fontPath, const TextStyle& style, TextLayout& out);
    // The picture of a layout; style's colours, shadow and alignment apply, its lengths were the layout's.
    static void draw(const TextLayout& layout, const TextStyle& style, TextImage& out);
    // Both in one; with draw false only the layout fields of out are filled.
    static bool rasterize(const std::string& utf8, const std::string& fontPath, const TextStyle& style, bool draw,
                          TextImage& out);

    // Layouts made so far in this process (each one shapes its text once).
    static unsigned long layoutCount();
};

} // namespace engine
