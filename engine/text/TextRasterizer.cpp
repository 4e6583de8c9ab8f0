#include "engine/text/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Larger pictures than this are cut; GL ES 2 devices guarantee little more.
constexpr int kMaxPictureSide = 4096;

struct PlacedGlyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    char32_t codePoint = 0;
    float advance = 0.f;
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0.f;
};

void setSize(FT_Face face, float pixels)
{
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(pixels * 64.f)), 72, 72);
}

bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Break lines at '\n' and, in an area, at the last space that keeps the line inside; a word longer than the
// line is cut between characters. Zero-width marks (Thai vowels and tones) stay with their base character.
std::vector<Line> breakLines(const std::vector<PlacedGlyph>& glyphs, float maxWidth)
{
    std::vector<Line> lines(1);
    int lastSpace = -1;
    for (const PlacedGlyph& g : glyphs) {
        Line* line = &lines.back();
        if (g.codePoint == U'\n') {
            lines.emplace_back();
            lastSpace = -1;
            continue;
        }
        if (maxWidth > 0.f && g.advance > 0.f && !isSpace(g.codePoint) && !line->glyphs.empty() &&
            line->width + g.advance > maxWidth) {
            Line next;
            if (lastSpace >= 0) {
                next.glyphs.assign(line->glyphs.begin() + lastSpace + 1, line->glyphs.end());
                line->glyphs.resize(size_t(lastSpace));
            }
            line->width = 0.f;
            for (const PlacedGlyph& k : line->glyphs) line->width += k.advance;
            for (const PlacedGlyph& k : next.glyphs) next.width += k.advance;
            lines.push_back(std::move(next));
            line = &lines.back();
            lastSpace = -1;
        }
        if (isSpace(g.codePoint)) lastSpace = int(line->glyphs.size());
        line->glyphs.push_back(g);
        line->width += g.advance;
    }
    // Trailing spaces take no room when aligning.
    for (Line& line : lines) {
        while (!line.glyphs.empty() && isSpace(line.glyphs.back().codePoint)) {
            line.width -= line.glyphs.back().advance;
            line.glyphs.pop_back();
        }
    }
    return lines;
}

void blitMax(std::vector<unsigned char>& mask, int w, int h, const FT_Bitmap& bmp, int x0, int y0)
{
    for (unsigned row = 0; row < bmp.rows; ++row) {
        int y = y0 + int(row);
        if (y < 0 || y >= h) continue;
        const unsigned char* src = bmp.buffer + std::ptrdiff_t(row) * bmp.pitch;
        for (unsigned col = 0; col < bmp.width; ++col) {
            int x = x0 + int(col);
            if (x < 0 || x >= w) continue;
            unsigned char& dst = mask[size_t(y) * size_t(w) + size_t(x)];
            dst = std::max(dst, src[col]);
        }
    }
}

// Renders one glyph (or its stroked border) into mask with the pen at (penX, baseline).
void drawGlyph(FT_Glyph source, FT_Stroker stroker, std::vector<unsigned char>& mask, int w, int h, int penX,
               int baseline)
{
    FT_Glyph glyph = nullptr;
    if (FT_Glyph_Copy(source, &glyph) != 0) return;
    if (stroker && FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) != 0) {
        FT_Done_Glyph(glyph);
        return;
    }
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        blitMax(mask, w, h, bitmapGlyph->bitmap, penX + bitmapGlyph->left, baseline - bitmapGlyph->top);
    }
    FT_Done_Glyph(glyph);
}

// Three box passes each way approximate a Gaussian of the given radius.
void blur(std::vector<unsigned char>& mask, int w, int h, int radius)
{
    if (radius <= 0 || w <= 0 || h <= 0) return;
    std::vector<float> a(mask.begin(), mask.end()), b(a.size());
    auto pass = [&](bool horizontal) {
        int n = horizontal ? w : h, m = horizontal ? h : w;
        float norm = 1.f / float(2 * radius + 1);
        for (int j = 0; j < m; ++j) {
            auto at = [&](int i) -> float& {
                return horizontal ? a[size_t(j) * size_t(w) + size_t(i)] : a[size_t(i) * size_t(w) + size_t(j)];
            };
            auto out = [&](int i) -> float& {
                return horizontal ? b[size_t(j) * size_t(w) + size_t(i)] : b[size_t(i) * size_t(w) + size_t(j)];
            };
            float sum = 0.f;
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? at(i) : 0.f;
            for (int i = 0; i < n; ++i) {
                out(i) = sum * norm;
                int add = i + radius + 1, drop = i - radius;
                if (add < n) sum += at(add);
                if (drop >= 0) sum -= at(drop);
            }
        }
        std::swap(a, b);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (unsigned char)std::clamp(std::lround(a[i]), 0L, 255L);
}

} // namespace

bool TextRasterizer::rasterize(const std::string& utf8, const std::string& fontPath, const TextStyle& style,
                               bool draw, TextImage& out)
{
    out = TextImage();
    FontLibrary* fonts = FontLibrary::getInstance();
    FT_Face primary = fonts->faceForPath(fontPath);
    if (!primary) primary = fonts->faceForPath(FontLibrary::systemSansPath());
    if (!primary) {
        log("Failed to lay out text '%s': no usable font.", utf8.c_str());
        return false;
    }
    const float size = std::max(1.f, style.fontSize);
    const std::vector<FT_Face>& fallbacks = fonts->fallbackFaces();

    // Pick a face per character and measure advances.
    std::vector<PlacedGlyph> glyphs;
    for (char32_t cp : utf8::decode(utf8)) {
        PlacedGlyph g;
        g.codePoint = cp;
        if (cp == U'\n' || cp == U'\r') {
            if (cp == U'\n') glyphs.push_back(g);
            continue;
        }
        g.face = primary;
        g.index = FT_Get_Char_Index(primary, FT_ULong(cp));
        for (size_t k = 0; g.index == 0 && k < fallbacks.size(); ++k) {
            FT_UInt index = FT_Get_Char_Index(fallbacks[k], FT_ULong(cp));
            if (index != 0) {
                g.face = fallbacks[k];
                g.index = index;
            }
        }
        if (g.index == 0) ++out.missingGlyphs;
        setSize(g.face, size);
        if (FT_Load_Glyph(g.face, g.index, FT_LOAD_NO_BITMAP) == 0) g.advance = float(g.face->glyph->advance.x) / 64.f;
        glyphs.push_back(g);
    }

    setSize(primary, size);
    const float lineHeight = float(primary->size->metrics.height) / 64.f;
    const float ascender = float(primary->size->metrics.ascender) / 64.f;
    const float outline = float(std::max(0, style.outlineWidth));

    float wrapWidth = style.area.width > 0.f ? std::max(1.f, style.area.width - 2.f * outline) : 0.f;
    std::vector<Line> lines = glyphs.empty() ? std::vector<Line>() : breakLines(glyphs, wrapWidth);
    float textWidth = 0.f;
    for (const Line& line : lines) {
        textWidth = std::max(textWidth, line.width);
        out.lineWidths.push_back(line.width);
    }
    out.lineCount = int(lines.size());
    const float textHeight = lineHeight * float(lines.size());

    float contentW = style.area.width > 0.f ? style.area.width : (lines.empty() ? 0.f : std::ceil(textWidth + 2.f * outline));
    float contentH = style.area.height > 0.f ? style.area.height : (lines.empty() ? 0.f : std::ceil(textHeight + 2.f * outline));
    out.contentSize = Size(contentW, contentH);
    if (!draw || lines.empty() || contentW <= 0.f || contentH <= 0.f) return true;

    // Margins: room for glyph overhang, for the shadow's offset and for its blur.
    const int overhang = int(std::ceil(size * 0.25f)) + int(outline);
    int left = overhang, right = overhang, top = overhang, bottom = overhang;
    if (style.shadow) {
        int blurPad = std::max(0, style.shadowBlur) * 2;
        int dx = int(std::ceil(std::fabs(style.shadowOffset.x))), dy = int(std::ceil(std::fabs(style.shadowOffset.y)));
        (style.shadowOffset.x < 0 ? left : right) += dx;
        (style.shadowOffset.y > 0 ? top : bottom) += dy;
        left += blurPad; right += blurPad; top += blurPad; bottom += blurPad;
    }
    const int w = std::min(kMaxPictureSide, int(std::ceil(contentW)) + left + right);
    const int h = std::min(kMaxPictureSide, int(std::ceil(contentH)) + top + bottom);
    out.width = w;
    out.height = h;
    out.contentOrigin = Vec2(float(left), float(h - top) - std::ceil(contentH));

    std::vector<unsigned char> fill(size_t(w) * size_t(h), 0), border;
    FT_Stroker stroker = nullptr;
    if (outline > 0.f) {
        border.assign(fill.size(), 0);
        FT_Library library = primary->glyph->library;
        if (FT_Stroker_New(library, &stroker) == 0) {
            FT_Stroker_Set(stroker, FT_Fixed(outline * 64.f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            stroker = nullptr;
        }
    }

    float blockTop = outline;
    if (style.vAlign == TextVAlign::Center) blockTop = (contentH - textHeight) / 2.f;
    else if (style.vAlign == TextVAlign::Bottom) blockTop = contentH - outline - textHeight;

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float x = outline;
        if (style.hAlign == TextHAlign::Center) x = (contentW - line.width) / 2.f;
        else if (style.hAlign == TextHAlign::Right) x = contentW - outline - line.width;
        int baseline = top + int(std::lround(blockTop + lineHeight * float(i) + ascender));
        float pen = float(left) + x;
        for (const PlacedGlyph& g : line.glyphs) {
            if (!isSpace(g.codePoint)) {
                setSize(g.face, size);
                if (FT_Load_Glyph(g.face, g.index, FT_LOAD_NO_BITMAP) == 0) {
                    FT_Glyph glyph = nullptr;
                    if (FT_Get_Glyph(g.face->glyph, &glyph) == 0) {
                        int penX = int(std::lround(pen));
                        if (stroker) drawGlyph(glyph, stroker, border, w, h, penX, baseline);
                        drawGlyph(glyph, nullptr, fill, w, h, penX, baseline);
                        FT_Done_Glyph(glyph);
                    }
                }
            }
            pen += g.advance;
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    std::vector<unsigned char> shadow;
    if (style.shadow && style.shadowColor.a > 0) {
        shadow.assign(fill.size(), 0);
        int dx = int(std::lround(style.shadowOffset.x)), dy = -int(std::lround(style.shadowOffset.y));
        for (int y = 0; y < h; ++y) {
            int sy = y - dy;
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < w; ++x) {
                int sx = x - dx;
                if (sx < 0 || sx >= w) continue;
                size_t s = size_t(sy) * size_t(w) + size_t(sx);
                shadow[size_t(y) * size_t(w) + size_t(x)] = std::max<unsigned char>(fill[s], border.empty() ? 0 : border[s]);
            }
        }
        blur(shadow, w, h, style.shadowBlur);
    }

    // Back to front: shadow, outline, fill; composed premultiplied, stored straight.
    out.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    struct Layer {
        const std::vector<unsigned char>* mask;
        Color4B color;
    };
    const Layer layers[] = {{&shadow, style.shadowColor}, {&border, style.outlineColor}, {&fill, style.textColor}};
    for (size_t p = 0; p < fill.size(); ++p) {
        float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
        for (const Layer& layer : layers) {
            if (layer.mask->empty()) continue;
            float sa = float((*layer.mask)[p]) / 255.f * float(layer.color.a) / 255.f;
            if (sa <= 0.f) continue;
            r = float(layer.color.r) / 255.f * sa + r * (1.f - sa);
            g = float(layer.color.g) / 255.f * sa + g * (1.f - sa);
            b = float(layer.color.b) / 255.f * sa + b * (1.f - sa);
            a = sa + a * (1.f - sa);
        }
        if (a <= 0.f) continue;
        unsigned char* px = &out.rgba[p * 4];
        px[0] = (unsigned char)std::lround(std::min(1.f, r / a) * 255.f);
        px[1] = (unsigned char)std::lround(std::min(1.f, g / a) * 255.f);
        px[2] = (unsigned char)std::lround(std::min(1.f, b / a) * 255.f);
        px[3] = (unsigned char)std::lround(std::min(1.f, a) * 255.f);
    }
    return true;
}

} // namespace engine
