/*
 * Computes expected values straight from HarfBuzz and libthai, so that the engine's shaping and
 * line breaks can be compared with the libraries' own answers. Both library wrappers return an
 * empty vector when their font or breaker cannot be opened, so callers have to treat empty as
 * failure.
 */
#include "ShapingReference.h"

#include <hb.h>
#include <thai/thwbrk.h>

#include <cmath>
#include <sstream>

namespace zxtest {

std::vector<ReferenceGlyph> harfBuzzShape(const std::string& fontPath, float size, const std::string& utf8)
{
    std::vector<ReferenceGlyph> out;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(fontPath.c_str());
    if (!blob) return out;
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // Positions come back as integers in this scale, here 1/64 pixel: size 50 gives 3200, and an
    // advance of 1600 reads back as 25 pixels.
    const int scale = int(std::lround(size * 64.f));
    hb_font_set_scale(font, scale, scale);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.c_str(), int(utf8.size()), 0, int(utf8.size()));
    // Script and direction are guessed for the buffer as a whole, so pass text of one script.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    float pen = 0.f;
    for (unsigned i = 0; i < count; ++i) {
        ReferenceGlyph g;
        // After shaping, codepoint holds the glyph index in the font, no longer a character.
        g.index = info[i].codepoint;
        // The offset moves this glyph alone; only the advance moves the pen for those after it.
        g.x = pen + float(pos[i].x_offset) / 64.f;
        g.y = float(pos[i].y_offset) / 64.f;
        g.advance = float(pos[i].x_advance) / 64.f;
        pen += g.advance;
        out.push_back(g);
    }
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

testing::AssertionResult sameGlyphs(const engine::TextLayout& layout, size_t line,
                                    const std::vector<ReferenceGlyph>& expected)
{
    if (line >= layout.lines.size()) return testing::AssertionFailure() << "no line " << line;
    const engine::TextLine& l = layout.lines[line];
    std::ostringstream got, want;
    for (size_t g = l.firstGlyph; g < l.firstGlyph + l.glyphCount; ++g) {
        const engine::TextGlyph& glyph = layout.glyphs[g];
        got << " [" << glyph.index << " @" << glyph.x << "," << glyph.y << " +" << glyph.advance << "]";
    }
    for (const ReferenceGlyph& r : expected) want << " [" << r.index << " @" << r.x << "," << r.y << " +" << r.advance << "]";
    // An empty reference never matches, so a font that failed to open cannot pass as an empty
    // line.
    bool same = l.glyphCount == expected.size() && !expected.empty();
    for (size_t i = 0; same && i < expected.size(); ++i) {
        const engine::TextGlyph& glyph = layout.glyphs[l.firstGlyph + i];
        const ReferenceGlyph& r = expected[i];
        same = glyph.index == r.index && std::fabs(glyph.x - r.x) < 1.f / 64.f && std::fabs(glyph.y - r.y) < 1.f / 64.f &&
               std::fabs(glyph.advance - r.advance) < 1.f / 64.f;
    }
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "laid out:" << got.str() << "\n  HarfBuzz:" << want.str();
}

std::vector<size_t> libthaiBreaks(const std::u32string& text)
{
    std::vector<size_t> out;
    ThBrk* brk = th_brk_new(nullptr);
    if (!brk) return out;
    // One element per code point where wchar_t has 32 bits, as on Linux, so the breaks found are
    // code point indexes.
    std::wstring wide(text.begin(), text.end());
    std::vector<int> pos(text.size() + 1);
    int n = th_brk_wc_find_breaks(brk, reinterpret_cast<const thwchar_t*>(wide.c_str()), pos.data(), pos.size());
    for (int i = 0; i < n; ++i) {
        if (pos[size_t(i)] > 0) out.push_back(size_t(pos[size_t(i)]));
    }
    th_brk_delete(brk);
    return out;
}

} // namespace zxtest
