/*
 * Turns UTF-8 strings into pictures: the text is decoded, broken into lines, shaped with HarfBuzz,
 * rasterised with FreeType and painted as shadow, outline and fill, in that order. initFonts
 * stores the font paths and must run before other threads draw, since a thread opens its own faces
 * from that list on first use and does not try again. The order of the paths is a priority: the
 * first face that has a character draws it. commonTextSize and drawText work by rendering again at
 * smaller sizes until the picture fits.
 */
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

namespace resgen {

namespace {

// Sheets are drawn on several threads and FreeType objects must not be shared between them: each thread opens
// the fonts for itself.
std::vector<std::string> fontPaths;

// Owned by one thread and released when that thread ends. Faces belong to their library, so they
// are closed before it.
struct FontState {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    // Set even when opening fails, so a failure is reported once per thread and not for every
    // text.
    bool tried = false;
    ~FontState()
    {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
};

thread_local FontState fonts;

// True when at least one face is open. A font that cannot be loaded is skipped, so positions in
// faces need not match those in fontPaths.
bool openFonts()
{
    if (fonts.tried) return !fonts.faces.empty();
    fonts.tried = true;
    if (FT_Init_FreeType(&fonts.library) != 0) return false;
    for (const auto& p : fontPaths) {
        FT_Face f;
        if (FT_New_Face(fonts.library, p.c_str(), 0, &f) != 0) {
            std::fprintf(stderr, "Failed to load font '%s'.\n", p.c_str());
            continue;
        }
        fonts.faces.push_back(f);
    }
    return !fonts.faces.empty();
}

// The lead byte tells how many bytes follow, and each of those adds six bits: C3 A9 gives 3, then
// 3 * 64 + 41 = 233, which is U+00E9. The input should be valid UTF-8, as nothing is checked
// beyond the end of the string.
std::vector<uint32_t> decodeUtf8(const std::string& s)
{
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int extra = 0;
        if (c >= 0xf0) { cp = c & 0x07; extra = 3; }
        else if (c >= 0xe0) { cp = c & 0x0f; extra = 2; }
        else if (c >= 0xc0) { cp = c & 0x1f; extra = 1; }
        ++i;
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3f);
        out.push_back(cp);
    }
    return out;
}

// Index 0 is FreeType's missing glyph. When no face has the character, the first face is returned
// with index 0, so its missing-glyph picture shows. The result is null only when no font is open.
FT_Face faceFor(uint32_t cp, FT_UInt& index)
{
    openFonts();
    const std::vector<FT_Face>& faces = fonts.faces;
    for (FT_Face f : faces) {
        index = FT_Get_Char_Index(f, cp);
        if (index) return f;
    }
    index = 0;
    return faces.empty() ? nullptr : faces.front();
}

struct GlyphBitmap {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<float> cov;
};

GlyphBitmap toBitmap(FT_Glyph glyph)
{
    GlyphBitmap out;
    // The last argument lets FreeType free the outline once the bitmap replaces it. The bitmap is
    // freed below, so the caller must not use its glyph after this call.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) != 0) return out;
    auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
    // left counts from the pen to the first column, top from the baseline up to the first row;
    // hence blit adds one and subtracts the other.
    out.left = bg->left;
    out.top = bg->top;
    out.w = static_cast<int>(bg->bitmap.width);
    out.h = static_cast<int>(bg->bitmap.rows);
    // FreeType's rows lie pitch bytes apart, while this copy packs them w apart and turns 0-255
    // into 0-1.
    out.cov.resize(static_cast<size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x)
            out.cov[static_cast<size_t>(y) * out.w + x] = bg->bitmap.buffer[y * bg->bitmap.pitch + x] / 255.0f;
    FT_Done_Glyph(glyph);
    return out;
}

// Thai marks above and below the line carry no advance.
bool isCombining(uint32_t cp)
{
    return cp == 0x0e31 || (cp >= 0x0e34 && cp <= 0x0e3a) || (cp >= 0x0e47 && cp <= 0x0e4e) ||
           (cp >= 0x0300 && cp <= 0x036f);
}

// border stays empty without an outline, and an empty bitmap draws nothing.
struct PlacedGlyph {
    GlyphBitmap fill, border;
    float x = 0, y = 0;  // pen position (baseline)
};

struct Line {
    std::vector<uint32_t> cps;
    float width = 0;
};

// The bare advance of one character, without kerning or shaping, good enough to choose a break
// inside a word. FreeType counts in 1/64 pixel: 1280 is 20 pixels.
float advanceOf(uint32_t cp, float size)
{
    FT_UInt index;
    FT_Face f = faceFor(cp, index);
    if (!f) return 0;
    // The size belongs to the face, which texts of other sizes share, so it is set before each
    // use.
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::lround(size)));
    if (FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return 0;
    return f->glyph->advance.x / 64.0f;
}

struct ShapedGlyph {
    FT_Face face = nullptr;
    FT_UInt index = 0;
    float x = 0, y = 0;  // from the line's start; y up
};

// Shapes a line with HarfBuzz, one run per face, so Thai marks stack and take the font's own forms and pairs
// kern as the font says. Returns the line's width.
float shapeLine(const std::vector<uint32_t>& cps, float size, std::vector<ShapedGlyph>* out)
{
    // The pen carries on from run to run, so the next face starts where the last one ended. out
    // may be null when only the width is wanted.
    float pen = 0;
    hb_buffer_t* buffer = hb_buffer_create();
    for (size_t i = 0; i < cps.size();) {
        FT_UInt index;
        FT_Face face = faceFor(cps[i], index);
        // A run reaches to the first character that another face draws. faceFor also overwrites
        // index here, which does no harm, because shaping picks the glyphs itself.
        size_t j = i + 1;
        while (j < cps.size() && faceFor(cps[j], index) == face) ++j;
        if (face) {
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
            // Must follow the size call, as the HarfBuzz font takes its scale from the face's
            // current size.
            hb_font_t* font = hb_ft_font_create_referenced(face);
            // The same flags as in renderText, so the advances match the outlines that get drawn.
            hb_ft_font_set_load_flags(font, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
            hb_buffer_clear_contents(buffer);
            // The whole line is passed with the run marked by offset and length, so shaping knows
            // the characters around the run.
            hb_buffer_add_utf32(buffer, cps.data(), static_cast<int>(cps.size()), static_cast<unsigned>(i),
                                static_cast<int>(j - i));
            // Clearing the buffer also drops direction and script, so they are guessed anew for
            // each run, after its text is in.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                // After shaping, codepoint holds a glyph index, no longer a character. Offsets
                // move only this glyph; the advance moves the pen.
                if (out) out->push_back({face, info[g].codepoint, pen + pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f});
                pen += pos[g].x_advance / 64.0f;
            }
            hb_font_destroy(font);
        }
        i = j;
    }
    hb_buffer_destroy(buffer);
    return pen;
}

float widthOf(const std::vector<uint32_t>& cps, float size) { return shapeLine(cps, size, nullptr); }

// A maxWidth of 0 or less turns wrapping off, but a newline still breaks. Empty text gives one
// empty line, so the result is never empty.
std::vector<Line> layoutLines(const std::vector<uint32_t>& cps, float size, float maxWidth)
{
    std::vector<Line> lines;
    std::vector<std::vector<uint32_t>> paragraphs(1);
    for (uint32_t cp : cps) {
        if (cp == '\n') paragraphs.emplace_back();
        else paragraphs.back().push_back(cp);
    }
    for (const auto& para : paragraphs) {
        if (maxWidth <= 0) {
            lines.push_back({para, widthOf(para, size)});
            continue;
        }
        Line cur;
        size_t i = 0;
        while (i < para.size()) {
            // Next word, with the spaces after it.
            size_t j = i;
            while (j < para.size() && para[j] != ' ') ++j;
            while (j < para.size() && para[j] == ' ') ++j;
            std::vector<uint32_t> word(para.begin() + static_cast<long>(i), para.begin() + static_cast<long>(j));
            float ww = widthOf(word, size);
            // The word's width includes the spaces after it. At maxWidth 100, a line of 60 and a
            // word of 50 make 110, so the word starts a new line. On an empty line the word is
            // taken even when too wide, and then broken below.
            if (cur.width + ww <= maxWidth || cur.cps.empty()) {
                if (ww > maxWidth) {
                    // Break inside the word, never before a combining mark.
                    for (uint32_t cp : word) {
                        float a = advanceOf(cp, size);
                        // The test for an empty line keeps a character wider than maxWidth from
                        // pushing out a blank line first.
                        if (cur.width + a > maxWidth && !cur.cps.empty() && !isCombining(cp)) {
                            lines.push_back(cur);
                            cur = Line();
                        }
                        cur.cps.push_back(cp);
                        cur.width += a;
                    }
                } else {
                    cur.cps.insert(cur.cps.end(), word.begin(), word.end());
                    cur.width += ww;
                }
            } else {
                lines.push_back(cur);
                cur = Line{word, ww};
            }
            i = j;
        }
        lines.push_back(cur);
    }
    for (auto& l : lines) {
        while (!l.cps.empty() && l.cps.back() == ' ') l.cps.pop_back();
        // Measured again without trailing spaces, which would shift centred lines, and as one
        // piece, since shaping across words can differ from their sum.
        l.width = widthOf(l.cps, size);
    }
    return lines;
}

} // namespace

bool initFonts(const std::vector<std::string>& paths)
{
    fontPaths = paths;
    // True only when every listed font opened on the calling thread.
    return openFonts() && fonts.faces.size() == paths.size();
}

// Nothing to do: the FontState destructor closes the fonts of each thread.
void shutdownFonts() {}

Image renderText(const std::string& utf8, const TextStyle& style, float maxWidth, Align align)
{
    openFonts();
    std::vector<uint32_t> cps = decodeUtf8(utf8);
    std::vector<Line> lines = layoutLines(cps, style.size, maxWidth);
    float lineHeight = style.size * 1.22f;
    float blockWidth = 0;
    for (const auto& l : lines) blockWidth = std::max(blockWidth, l.width);

    FT_Stroker stroker = nullptr;
    if (style.outlineWidth > 0) {
        FT_Stroker_New(fonts.library, &stroker);
        // The radius is in 1/64 pixel: an outline of 3 becomes 192 and reaches 3 pixels beyond the
        // glyph's edge.
        FT_Stroker_Set(stroker, static_cast<FT_Fixed>(style.outlineWidth * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
    }

    std::vector<PlacedGlyph> glyphs;
    // At size 100 the first baseline lies at 93 and the next at 215.
    float ascent = style.size * 0.93f;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float x = align == Align::Left ? 0 : align == Align::Right ? blockWidth - l.width : (blockWidth - l.width) / 2;
        float y = ascent + li * lineHeight;
        std::vector<ShapedGlyph> shaped;
        shapeLine(l.cps, style.size, &shaped);
        for (const ShapedGlyph& sg : shaped) {
            FT_Face f = sg.face;
            FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(std::lround(style.size)));
            // A glyph that fails to load leaves a gap, but the others keep their places, since
            // positions come from shaping.
            if (FT_Load_Glyph(f, sg.index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) continue;
            PlacedGlyph pg;
            pg.x = x + sg.x;
            // Shaping offsets point up while image rows count down, hence the minus.
            pg.y = y - sg.y;
            FT_Glyph g;
            if (FT_Get_Glyph(f->glyph, &g) == 0) {
                if (stroker) {
                    FT_Glyph b;
                    if (FT_Glyph_Copy(g, &b) == 0) {
                        // Stroking replaces its glyph, so it works on a copy and g is left for the
                        // fill. The outside border renders as a solid, swollen glyph; the fill
                        // painted over it leaves only the rim visible.
                        if (FT_Glyph_StrokeBorder(&b, stroker, 0, 1) == 0) pg.border = toBitmap(b);
                        else FT_Done_Glyph(b);
                    }
                }
                pg.fill = toBitmap(g);
            }
            glyphs.push_back(std::move(pg));
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    float pad = style.outlineWidth + 2;
    int w = static_cast<int>(std::ceil(blockWidth + 2 * pad));
    // Size 100 with one line, outline 4 and shadow 3 takes about 122 + 12 + 3 + 10 = 147 rows.
    int h = static_cast<int>(std::ceil(lines.size() * lineHeight + 2 * pad + style.shadowOffset + style.size * 0.1f));
    w = std::max(w, 1);
    // The glyphs are gathered into whole-text masks first, so one letter's outline or shadow
    // cannot cover its neighbour's fill.
    Image fillMask(w, h), borderMask(w, h);
    auto blit = [&](Image& dst, const GlyphBitmap& b, float penX, float penY) {
        int ox = static_cast<int>(std::lround(penX + pad)) + b.left;
        int oy = static_cast<int>(std::lround(penY + pad)) - b.top;
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x) {
                float c = b.cov[static_cast<size_t>(y) * b.w + x];
                int tx = ox + x, ty = oy + y;
                if (c <= 0 || tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                float* p = dst.pixel(tx, ty);
                // Where glyphs overlap, coverage adds up and stops at 1.
                p[3] = std::min(1.0f, p[3] + c);
            }
    };
    for (const auto& g : glyphs) {
        blit(fillMask, g.fill, g.x, g.y);
        if (stroker) blit(borderMask, g.border, g.x, g.y);
    }

    Image out(w, h);
    auto paintMask = [&](const Image& mask, int dy, auto colourAt) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Reading dy rows higher moves the painted mask down by dy.
                int sy = y - dy;
                if (sy < 0 || sy >= h) continue;
                float c = mask.pixel(x, sy)[3];
                if (c > 0) out.blend(x, y, colourAt(y), c);
            }
    };
    if (style.shadowOffset > 0) {
        // The shadow follows the outermost shape, which is the outline when there is one.
        const Image& m = stroker ? borderMask : fillMask;
        paintMask(m, static_cast<int>(style.shadowOffset), [&](int) { return style.shadow; });
    }
    if (stroker) paintMask(borderMask, 0, [&](int) { return style.outline; });
    paintMask(fillMask, 0, [&](int y) {
        // The gradient starts again on each line. At size 100 with pad 6, row 178 gives 172 mod
        // 122 = 50, halfway from top to bottom colour; beyond 100 the bottom colour stays.
        float lineY = std::fmod(std::max(0.0f, y - pad), lineHeight) / (style.size * 1.0f);
        return mix(style.top, style.bottom, std::min(1.0f, std::max(0.0f, lineY)));
    });
    int bx, by, bw, bh;
    out.opaqueBounds(bx, by, bw, bh);
    // Blank text still gives one pixel, so drawText can divide by the width and height.
    if (bw == 0) return Image(1, 1);
    // Keep the line box vertically (so texts of one size share a baseline), trim only sideways.
    return out.crop(bx, 0, bw, h);
}

// Finds one size for a group of texts. The size carries over from text to text and only shrinks,
// so what fitted before is not enlarged again. Unlike in drawText, outline and shadow keep their
// width.
float commonTextSize(const std::vector<std::string>& texts, float maxWidth, float maxHeight, const TextStyle& style,
                     bool wrap)
{
    float size = style.size;
    for (const auto& t : texts) {
        TextStyle st = style;
        st.size = size;
        // Steps of 6 percent: 100, 94, 88.4 and so on. At 12 or below the size is accepted even if
        // the text does not fit.
        while (st.size > 12) {
            Image img = renderText(t, st, wrap ? maxWidth : 0, Align::Left);
            if (img.width() <= maxWidth && img.height() <= maxHeight) break;
            st.size *= 0.94f;
        }
        size = st.size;
    }
    return size;
}

void drawText(Image& dst, const std::string& utf8, float cx, float cy, float maxWidth, float maxHeight,
              TextStyle style, bool wrap)
{
    Image t;
    for (int attempt = 0; attempt < 40; ++attempt) {
        t = renderText(utf8, style, wrap ? maxWidth : 0);
        if ((t.width() <= maxWidth && t.height() <= maxHeight) || style.size < 12) break;
        float f = std::min(maxWidth / t.width(), maxHeight / t.height());
        // A text 400 wide for a space of 300 is scaled by 0.75. The upper limit makes each try
        // shrink by at least 5 percent; the lower one avoids overshooting, because wrapped text
        // may need fewer lines once smaller.
        float scale = std::clamp(f, 0.5f, 0.95f);
        style.size *= scale;
        style.outlineWidth *= scale;
        style.shadowOffset *= scale;
    }
    // Centres the last try on (cx, cy), whether or not it fits.
    dst.composite(t, static_cast<int>(std::lround(cx - t.width() / 2.0f)),
                  static_cast<int>(std::lround(cy - t.height() / 2.0f)));
}

} // namespace resgen
