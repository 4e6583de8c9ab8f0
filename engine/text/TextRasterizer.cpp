/*
 * Turns UTF-8 text into positioned glyphs, then into an RGBA picture. layout splits each paragraph
 * into runs of one face and script, shapes them with HarfBuzz, groups the glyphs into clusters and
 * breaks those into lines. draw renders the stored glyphs with FreeType into 8-bit coverage masks
 * for fill, outline and shadow, and blends them in colour. Glyph positions come out of layout
 * relative to their line's start, so draw can realign or recolour text without shaping it again.
 * Both set the size on faces shared through FontLibrary, so a face's current size is not to be
 * relied on between calls.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/LineBreaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>

namespace engine {

namespace {

// Larger pictures than this are cut; GL ES 2 devices guarantee little more.
constexpr int kMaxPictureSide = 4096;
// HarfBuzz works in 26.6 fixed point, as FreeType does: 64 units a pixel.
constexpr float kUnits = 64.f;
// Unhinted outlines, so the ink sits where the shaped (unhinted) positions put it.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Counts calls to layout, including those that fail for want of a font.
std::atomic<unsigned long> layouts{0};

void setSize(FT_Face face, float pixels)
{
    // At 72 dpi a point is a pixel, so the size passes straight through as 26.6: 12.5 pixels
    // become 800 units.
    const FT_F26Dot6 size = FT_F26Dot6(std::lround(pixels * kUnits));
    // Setting a size runs the font's own set-up program, which costs more than laying out a short text:
    // skip it when the face already has that size. The size object keeps the request for us, so a face
    // made anew starts with none.
    if (face->size && face->size->generic.data == reinterpret_cast<void*>(static_cast<intptr_t>(size))) {
        return;
    }
    // The size is recorded only after success, so a request that failed is tried again next time.
    if (FT_Set_Char_Size(face, 0, size, 72, 72) == 0 && face->size) {
        face->size->generic.data = reinterpret_cast<void*>(static_cast<intptr_t>(size));
    }
}

// Spaces hang past the end of a line: they take no room there.
bool hangs(char32_t c) { return c == U' ' || c == 0x3000 || c == 0x200B || (c >= 0x2000 && c <= 0x200A && c != 0x2007); }

// Besides combining marks this takes in the zero-width joiners and the variation selectors, which
// act on a neighbouring character and so belong in its face.
bool isMarkLike(char32_t c)
{
    hb_unicode_general_category_t k = hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
    return k == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || k == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           k == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// Shown by no glyph (HarfBuzz hides them), so any face will do.
bool isIgnorable(char32_t c) { return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || c == 0xFEFF; }

// Common, inherited and unknown characters say nothing about the script to shape with.
// HB_SCRIPT_INVALID passes this test, so callers have to cope with it.
bool realScript(hb_script_t s) { return s != HB_SCRIPT_COMMON && s != HB_SCRIPT_INHERITED && s != HB_SCRIPT_UNKNOWN; }

// A stretch of one paragraph in one face and one script: the unit HarfBuzz shapes.
struct Run {
    size_t start = 0, end = 0;
    FT_Face face = nullptr;
    hb_script_t script = HB_SCRIPT_INVALID;
};

// One HarfBuzz font per face at the layout's size, made for one layout.
class ShapingFonts {
public:
    // The scale makes HarfBuzz answer in 1/64 pixel: at 16 pixels the em is 1024 units, and
    // dividing an advance by 64 gives pixels.
    explicit ShapingFonts(float size) : scale_(int(std::lround(size * kUnits))) {}
    ~ShapingFonts()
    {
        for (auto& entry : fonts_) hb_font_destroy(entry.second);
    }
    hb_font_t* get(FT_Face face)
    {
        auto it = fonts_.find(face);
        if (it != fonts_.end()) return it->second;
        hb_face_t* shaping = FontLibrary::getInstance()->shapingFace(face);
        hb_font_t* font = shaping ? hb_font_create(shaping) : nullptr;
        if (font) hb_font_set_scale(font, scale_, scale_);
        // A null is stored too, so a face that cannot be shaped is not looked up again for its
        // later runs.
        fonts_[face] = font;
        return font;
    }

private:
    int scale_;
    std::map<FT_Face, hb_font_t*> fonts_;
};

// Splits text[start, end) into runs: each character in the face that has it (marks stay in their base's
// face), common characters in the script around them.
std::vector<Run> itemize(const std::u32string& text, size_t start, size_t end, FT_Face primary, int& missing)
{
    FontLibrary* fonts = FontLibrary::getInstance();
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    // Face and script are chosen per character first and merged into runs afterwards, because
    // leading common characters need a script that is known only later.
    std::vector<FT_Face> faces(end - start);
    std::vector<hb_script_t> scripts(end - start);
    FT_Face previous = nullptr;
    hb_script_t script = HB_SCRIPT_INVALID;
    for (size_t i = start; i < end; ++i) {
        const char32_t c = text[i];
        FT_Face face = nullptr;
        // The order matters. A mark stays with the preceding character's face if that face has it,
        // since HarfBuzz can place a mark on its base only within one run. Then come the label's
        // own font, any face for invisible characters, and last an installed fallback. A character
        // found nowhere is counted and left to the primary face, which shows its missing-glyph
        // box.
        if (isMarkLike(c) && previous && FT_Get_Char_Index(previous, FT_ULong(c)) != 0) face = previous;
        else if (FT_Get_Char_Index(primary, FT_ULong(c)) != 0) face = primary;
        else if (isIgnorable(c)) face = previous ? previous : primary;
        else if (!(face = fonts->fallbackFor(primary, c))) {
            ++missing;
            face = primary;
        }
        faces[i - start] = previous = face;
        hb_script_t s = hb_unicode_script(unicode, c);
        // A common character keeps the script before it: in "ab, cd" the comma and space stay
        // Latin, so the text is not cut into several runs.
        if (realScript(s)) script = s;
        scripts[i - start] = script;
    }
    // Leading common characters take the first script that follows.
    hb_script_t first = HB_SCRIPT_INVALID;
    for (hb_script_t s : scripts) {
        if (s != HB_SCRIPT_INVALID) {
            first = s;
            break;
        }
    }
    // Neighbours with equal face and script join one run. The runs cover the range in order
    // without gaps, and an empty range gives none.
    std::vector<Run> runs;
    for (size_t i = start; i < end; ++i) {
        FT_Face face = faces[i - start];
        hb_script_t s = scripts[i - start] == HB_SCRIPT_INVALID ? first : scripts[i - start];
        if (runs.empty() || runs.back().face != face || runs.back().script != s) runs.push_back({i, i, face, s});
        runs.back().end = i + 1;
    }
    return runs;
}

// A cluster: glyphs that show code points [firstChar, endChar) together and are never split across lines.
struct Cluster {
    // Both ranges are half-open. The glyph indices count within the paragraph, the character
    // indices within the whole text.
    size_t firstGlyph = 0, endGlyph = 0;
    size_t firstChar = 0, endChar = 0;
    float width = 0.f;
    bool space = false;
};

// Keeps the larger coverage where glyphs overlap: 100 under 180 gives 180, where adding would
// overflow a byte. Pixels outside the mask are cut off, so the caller may pass any position.
void blitMax(std::vector<unsigned char>& mask, int w, int h, const FT_Bitmap& bmp, int x0, int y0)
{
    for (unsigned row = 0; row < bmp.rows; ++row) {
        int y = y0 + int(row);
        if (y < 0 || y >= h) continue;
        // Rows are pitch bytes apart, which may differ from the bitmap's width.
        const unsigned char* src = bmp.buffer + std::ptrdiff_t(row) * bmp.pitch;
        for (unsigned col = 0; col < bmp.width; ++col) {
            int x = x0 + int(col);
            if (x < 0 || x >= w) continue;
            unsigned char& dst = mask[size_t(y) * size_t(w) + size_t(x)];
            dst = std::max(dst, src[col]);
        }
    }
}

// Renders one glyph (or its stroked border) into mask with the pen at (penX, baseline) plus fraction (26.6).
void drawGlyph(FT_Glyph source, FT_Stroker stroker, FT_Vector fraction, std::vector<unsigned char>& mask, int w,
               int h, int penX, int baseline)
{
    // Works on a copy because stroking and rendering replace the glyph, and the caller draws the
    // same source for both outline and fill.
    FT_Glyph glyph = nullptr;
    if (FT_Glyph_Copy(source, &glyph) != 0) return;
    // Takes the outer border. Filled, it covers the letter as well as the rim around it, and the
    // fill is painted over it later.
    if (stroker && FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) != 0) {
        FT_Done_Glyph(glyph);
        return;
    }
    // On success the pointer now holds the bitmap glyph and the outline is gone; on failure it
    // still holds the outline. Either way the one release below is right.
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &fraction, 1) == 0) {
        auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        // top counts upwards from the baseline while mask rows count downwards, hence the
        // subtraction.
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
        // The window is 2 * radius + 1 pixels wide. With radius 1, one pixel of 255 becomes 85,
        // 85, 85 after one pass.
        float norm = 1.f / float(2 * radius + 1);
        for (int j = 0; j < m; ++j) {
            auto at = [&](int i) -> float& {
                return horizontal ? a[size_t(j) * size_t(w) + size_t(i)] : a[size_t(i) * size_t(w) + size_t(j)];
            };
            auto out = [&](int i) -> float& {
                return horizontal ? b[size_t(j) * size_t(w) + size_t(i)] : b[size_t(i) * size_t(w) + size_t(j)];
            };
            float sum = 0.f;
            // Pixels beyond the edge count as zero, so coverage fades out there.
            for (int i = -radius; i <= radius; ++i) sum += (i >= 0 && i < n) ? at(i) : 0.f;
            for (int i = 0; i < n; ++i) {
                out(i) = sum * norm;
                // The window slides by adding the pixel that enters and dropping the one that
                // leaves, so the cost per pixel does not grow with the radius.
                int add = i + radius + 1, drop = i - radius;
                if (add < n) sum += at(add);
                if (drop >= 0) sum -= at(drop);
            }
        }
        // The lambda holds both buffers by reference, so the next pass reads this one's result,
        // and the final result ends up in a.
        std::swap(a, b);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
    // The running sums can drift slightly below 0 or above 255, so the values are clamped before
    // they become bytes.
    for (size_t i = 0; i < mask.size(); ++i) mask[i] = (unsigned char)std::clamp(std::lround(a[i]), 0L, 255L);
}

} // namespace

unsigned long TextRasterizer::layoutCount() { return layouts.load(); }

bool TextRasterizer::layout(const std::string& utf8, const std::string& fontPath, const TextStyle& style, TextLayout& out)
{
    out = TextLayout();
    ++layouts;
    FontLibrary* fonts = FontLibrary::getInstance();
    FT_Face primary = fonts->faceForPath(fontPath);
    // The requested file may be unusable; the system font then stands in, and only without that
    // does the layout fail.
    if (!primary) primary = fonts->faceForPath(FontLibrary::systemSansPath());
    if (!primary) {
        log("Failed to lay out text '%s': no usable font.", utf8.c_str());
        return false;
    }
    const float size = std::max(1.f, style.fontSize);
    // Has to come before the metrics are read, because another layout may have left this shared
    // face at a different size.
    setSize(primary, size);
    out.primary = primary;
    out.fontSize = size;
    out.lineHeight = float(primary->size->metrics.height) / kUnits;
    out.ascender = float(primary->size->metrics.ascender) / kUnits;
    out.outline = float(std::max(0, style.outlineWidth));

    std::u32string text = utf8::decode(utf8);
    if (text.empty()) {
        // No lines: a set text area keeps its size, otherwise the box is empty.
        out.contentSize = Size(std::max(0.f, style.area.width), std::max(0.f, style.area.height));
        return true;
    }
    for (char32_t& c : text) {
        // A tab is a space; a carriage return shows nothing and breaks nothing (a word joiner).
        if (c == U'\t') c = U' ';
        else if (c == U'\r') c = 0x2060;
    }
    // The outline takes room on both sides: an area of 200 with outline 3 wraps at 194. Zero means
    // no wrapping, so a very narrow area is held at 1 pixel to keep it distinct.
    const float wrapWidth = style.area.width > 0.f ? std::max(1.f, style.area.width - 2.f * out.outline) : 0.f;
    // Left empty when nothing wraps, so it may be indexed only while wrapWidth is above zero.
    const std::vector<bool> breaks = wrapWidth > 0.f ? LineBreaker::opportunities(text) : std::vector<bool>();

    ShapingFonts shapingFonts(size);
    hb_buffer_t* buffer = hb_buffer_create();
    std::vector<TextGlyph> glyphs;
    std::vector<float> pens;  // pen position before each glyph, from the paragraph's start
    std::vector<Cluster> clusters;
    // The test is <= so that a final newline still opens a line: "a" followed by a newline has
    // size 2, and the pass starting at 2 adds an empty second line.
    for (size_t paraStart = 0; paraStart <= text.size();) {
        size_t paraEnd = text.find(U'\n', paraStart);
        if (paraEnd == std::u32string::npos) paraEnd = text.size();

        // Shape each run of the paragraph, in order; clusters are code point indices into text.
        glyphs.clear();
        pens.clear();
        float pen = 0.f;
        for (const Run& run : itemize(text, paraStart, paraEnd, primary, out.missingGlyphs)) {
            hb_font_t* font = shapingFonts.get(run.face);
            if (!font) continue;
            hb_buffer_clear_contents(buffer);
            // The whole text is passed with the run as a window into it. HarfBuzz then sees the
            // characters around the run, and its cluster values are indices into text, which the
            // line breaking below depends on.
            hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()),
                                unsigned(run.start), int(run.end - run.start));
            // Left to right keeps cluster values rising, so glyphs of one cluster are adjacent and
            // a cluster ends where the next begins.
            hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
            if (realScript(run.script)) hb_buffer_set_script(buffer, run.script);
            // Fills in what is still unset. A paragraph of digits alone has found no script, and
            // HB_SCRIPT_INVALID is the buffer's unset state.
            hb_buffer_guess_segment_properties(buffer);
            hb_shape(font, buffer, nullptr, 0);
            unsigned count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            for (unsigned g = 0; g < count; ++g) {
                TextGlyph glyph;
                glyph.face = run.face;
                glyph.index = info[g].codepoint;
                glyph.cluster = info[g].cluster;
                glyph.advance = float(pos[g].x_advance) / kUnits;
                // The offset shifts this glyph alone; the pen moves on by the advance, so a raised
                // or shifted mark does not displace the letters after it.
                glyph.x = pen + float(pos[g].x_offset) / kUnits;
                glyph.y = float(pos[g].y_offset) / kUnits;
                pens.push_back(pen);
                glyphs.push_back(glyph);
                pen += glyph.advance;
            }
        }

        clusters.clear();
        for (size_t g = 0; g < glyphs.size(); ++g) {
            // Glyphs with the same cluster value join. The end is first set to the paragraph's end
            // and corrected when the next cluster starts: values 0, 2, 2, 3 in four characters
            // give [0, 2), [2, 3) and [3, 4).
            if (clusters.empty() || glyphs[g].cluster != clusters.back().firstChar) {
                if (!clusters.empty()) clusters.back().endChar = glyphs[g].cluster;
                clusters.push_back({g, g, glyphs[g].cluster, paraEnd, 0.f, false});
            }
            clusters.back().endGlyph = g + 1;
            clusters.back().width += glyphs[g].advance;
        }
        for (Cluster& c : clusters) {
            // A cluster counts as space only if all its characters hang; one visible character
            // makes it take up room.
            c.space = true;
            for (size_t i = c.firstChar; i < c.endChar && c.space; ++i) c.space = hangs(text[i]);
        }

        // Greedy lines: the last allowed break that keeps the line inside the area; a word longer than the
        // line is cut between clusters, so marks stay with their letter.
        size_t lineStart = 0;
        // Runs at least once, so a paragraph without glyphs still yields one empty line and keeps
        // its height.
        do {
            size_t breakAt = clusters.size();
            size_t lastAllowed = clusters.size();
            float width = 0.f;
            for (size_t k = lineStart; k < clusters.size(); ++k) {
                const Cluster& c = clusters[k];
                // Checked before the overflow test, so the cluster that overflows may itself be
                // where the next line starts.
                if (wrapWidth > 0.f && k > lineStart && breaks[c.firstChar]) lastAllowed = k;
                // k > lineStart keeps at least one cluster on a line, so the loop advances even
                // when one is wider than the area. Spaces do not force a break. Example: wrap
                // width 100, "ab cd" with letters 30 wide and a space of 10. The "c" reaches
                // exactly 100 and fits, "d" would make 130, so the line breaks at "c"; with the
                // space dropped it is 60 wide.
                if (wrapWidth > 0.f && k > lineStart && !c.space && width + c.width > wrapWidth + 1e-3f) {
                    breakAt = lastAllowed < clusters.size() ? lastAllowed : k;
                    break;
                }
                width += c.width;
            }
            size_t last = breakAt;  // one past the last cluster shown: trailing spaces dropped
            while (last > lineStart && clusters[last - 1].space) --last;
            TextLine line;
            line.firstGlyph = out.glyphs.size();
            // An empty line still gets a character position, with firstChar equal to endChar.
            line.firstChar = lineStart < clusters.size() ? clusters[lineStart].firstChar : paraStart;
            line.endChar = last > lineStart ? clusters[last - 1].endChar : line.firstChar;
            if (last > lineStart) {
                // Pens run on through the whole paragraph; subtracting the line's first pen makes
                // its glyphs start at 0.
                const float origin = pens[clusters[lineStart].firstGlyph];
                const size_t endGlyph = clusters[last - 1].endGlyph;
                for (size_t g = clusters[lineStart].firstGlyph; g < endGlyph; ++g) {
                    TextGlyph glyph = glyphs[g];
                    glyph.x -= origin;
                    out.glyphs.push_back(glyph);
                }
                // The width runs to the last shown glyph's advance, so dropped trailing spaces do
                // not push centred or right-aligned text aside.
                line.width = pens[endGlyph - 1] + glyphs[endGlyph - 1].advance - origin;
            }
            line.glyphCount = out.glyphs.size() - line.firstGlyph;
            out.lines.push_back(line);
            // The next line starts at the break, not at last, so spaces dropped from this line's
            // end do not reappear at the next one's start.
            lineStart = breakAt;
        } while (lineStart < clusters.size());
        paraStart = paraEnd + 1;
    }
    hb_buffer_destroy(buffer);

    float textWidth = 0.f;
    for (const TextLine& line : out.lines) textWidth = std::max(textWidth, line.width);
    const float textHeight = out.lineHeight * float(out.lines.size());
    // A set dimension is kept as it is even if the text is larger; a free one is rounded up to
    // whole pixels: 57.3 with outline 2 gives 62.
    out.contentSize = Size(style.area.width > 0.f ? style.area.width : std::ceil(textWidth + 2.f * out.outline),
                           style.area.height > 0.f ? style.area.height : std::ceil(textHeight + 2.f * out.outline));
    return true;
}

// Size and outline width come from the layout, while colours, shadow and alignment come from
// style. A caller that changes size or outline must therefore lay out again first.
void TextRasterizer::draw(const TextLayout& layout, const TextStyle& style, TextImage& out)
{
    out = TextImage();
    out.contentSize = layout.contentSize;
    out.lineCount = int(layout.lines.size());
    out.missingGlyphs = layout.missingGlyphs;
    // The measurements are filled in before the early return, so they hold even when there is no
    // picture.
    for (const TextLine& line : layout.lines) out.lineWidths.push_back(line.width);
    const float contentW = layout.contentSize.width, contentH = layout.contentSize.height;
    if (!layout.primary || layout.lines.empty() || contentW <= 0.f || contentH <= 0.f) return;
    const float size = layout.fontSize;
    const float outline = layout.outline;
    const float lineHeight = layout.lineHeight;
    const float textHeight = lineHeight * float(layout.lines.size());

    // Margins: room for glyph overhang, for the shadow's offset and for its blur.
    const int overhang = int(std::ceil(size * 0.25f)) + int(outline);
    int left = overhang, right = overhang, top = overhang, bottom = overhang;
    if (style.shadow) {
        // The shadow widens the picture on the side it falls to, and its blur widens all four.
        // Size 20 and outline 2 give an overhang of 7; offset (3, -2) with blur 4 then makes left
        // and top 15, right 18 and bottom 17.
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
    // The content box's bottom left corner, counted up from the picture's bottom. It equals the
    // bottom margin unless the height was cut; a cut takes rows from the bottom, and the value
    // shrinks with it.
    out.contentOrigin = Vec2(float(left), float(h - top) - std::ceil(contentH));

    std::vector<unsigned char> fill(size_t(w) * size_t(h), 0), border;
    FT_Stroker stroker = nullptr;
    if (outline > 0.f) {
        border.assign(fill.size(), 0);
        FT_Library library = layout.primary->glyph->library;
        if (FT_Stroker_New(library, &stroker) == 0) {
            // The radius is in 26.6 units: outline 2 becomes 128 and reaches 2 pixels outwards
            // from the letter's edge.
            FT_Stroker_Set(stroker, FT_Fixed(outline * 64.f), FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        } else {
            // Without a stroker the border mask stays zero and the text is drawn with no outline.
            stroker = nullptr;
        }
    }

    // Distance from the content's top to the first line. It turns negative when centred or
    // bottom-aligned text is taller than its area; rows that then leave the picture are cut by
    // blitMax.
    float blockTop = outline;
    if (style.vAlign == TextVAlign::Center) blockTop = (contentH - textHeight) / 2.f;
    else if (style.vAlign == TextVAlign::Bottom) blockTop = contentH - outline - textHeight;

    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        float x = outline;
        if (style.hAlign == TextHAlign::Center) x = (contentW - line.width) / 2.f;
        else if (style.hAlign == TextHAlign::Right) x = contentW - outline - line.width;
        // The baseline is rounded once per line, so its glyphs share one pixel row whatever their
        // face.
        const int baseline = top + int(std::lround(blockTop + lineHeight * float(i) + layout.ascender));
        for (size_t g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g) {
            const TextGlyph& shaped = layout.glyphs[g];
            // A line may mix faces, and other layouts may have resized them since this one was
            // made.
            setSize(shaped.face, size);
            if (FT_Load_Glyph(shaped.face, shaped.index, kLoadFlags) != 0) continue;
            // Blank glyphs such as spaces have no points and leave no ink.
            if (shaped.face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && shaped.face->glyph->outline.n_points == 0) continue;
            FT_Glyph glyph = nullptr;
            if (FT_Get_Glyph(shaped.face->glyph, &glyph) != 0) continue;
            // Whole pixels move the bitmap; the fraction moves the outline before it is rendered.
            const float penX = float(left) + x + shaped.x, penY = shaped.y;
            // floor keeps the fraction from being negative left of zero too: 10.75 splits into 10
            // and 48 units, -0.25 into -1 and 48.
            const int wholeX = int(std::floor(penX)), wholeY = int(std::floor(penY));
            FT_Vector fraction{FT_Pos(std::lround((penX - float(wholeX)) * kUnits)),
                               FT_Pos(std::lround((penY - float(wholeY)) * kUnits))};
            // Outline and fill get the same fraction and position, so the rim lies evenly around
            // the letter.
            if (stroker) drawGlyph(glyph, stroker, fraction, border, w, h, wholeX, baseline - wholeY);
            drawGlyph(glyph, nullptr, fraction, fill, w, h, wholeX, baseline - wholeY);
            FT_Done_Glyph(glyph);
        }
    }
    if (stroker) FT_Stroker_Done(stroker);

    std::vector<unsigned char> shadow;
    if (style.shadow && style.shadowColor.a > 0) {
        shadow.assign(fill.size(), 0);
        // The offset's y points up and rows count down, so the sign flips.
        int dx = int(std::lround(style.shadowOffset.x)), dy = -int(std::lround(style.shadowOffset.y));
        for (int y = 0; y < h; ++y) {
            // Goes through target pixels and looks back to their source; those whose source lies
            // outside the picture stay zero.
            int sy = y - dy;
            if (sy < 0 || sy >= h) continue;
            for (int x = 0; x < w; ++x) {
                int sx = x - dx;
                if (sx < 0 || sx >= w) continue;
                size_t s = size_t(sy) * size_t(w) + size_t(sx);
                // Takes the stronger of fill and outline, so the shadow has the outlined letter's
                // shape.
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
            // A mask is empty when its effect is off. Shadow and border are then skipped without a
            // separate test for each.
            if (layer.mask->empty()) continue;
            float sa = float((*layer.mask)[p]) / 255.f * float(layer.color.a) / 255.f;
            if (sa <= 0.f) continue;
            // Each layer covers what lies below by its own coverage. White fill at half coverage
            // over a solid black outline gives mid grey with alpha 1, so no background shows
            // through the seam.
            r = float(layer.color.r) / 255.f * sa + r * (1.f - sa);
            g = float(layer.color.g) / 255.f * sa + g * (1.f - sa);
            b = float(layer.color.b) / 255.f * sa + b * (1.f - sa);
            a = sa + a * (1.f - sa);
        }
        if (a <= 0.f) continue;
        unsigned char* px = &out.rgba[p * 4];
        // Dividing by alpha undoes the premultiplying, as LabelAtlas multiplies by alpha itself on
        // upload. The limit of 1 catches rounding just above it.
        px[0] = (unsigned char)std::lround(std::min(1.f, r / a) * 255.f);
        px[1] = (unsigned char)std::lround(std::min(1.f, g / a) * 255.f);
        px[2] = (unsigned char)std::lround(std::min(1.f, b / a) * 255.f);
        px[3] = (unsigned char)std::lround(std::min(1.f, a) * 255.f);
    }
}

// Does both steps in one call. With drawn false the measurements are filled in but width, height
// and pixels stay empty; without a usable font the image is cleared and the result is false.
bool TextRasterizer::rasterize(const std::string& utf8, const std::string& fontPath, const TextStyle& style,
                               bool drawn, TextImage& out)
{
    TextLayout laidOut;
    if (!layout(utf8, fontPath, style, laidOut)) {
        out = TextImage();
        return false;
    }
    if (drawn) {
        draw(laidOut, style, out);
    } else {
        out = TextImage();
        out.contentSize = laidOut.contentSize;
        out.lineCount = int(laidOut.lines.size());
        out.missingGlyphs = laidOut.missingGlyphs;
        for (const TextLine& line : laidOut.lines) out.lineWidths.push_back(line.width);
    }
    return true;
}

} // namespace engine
