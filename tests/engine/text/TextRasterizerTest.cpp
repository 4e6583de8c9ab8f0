/*
 * Checks text layout and rasterizing with whatever sans-serif font the system has. Some tests call
 * rasterize and sample the alpha and colour of the resulting pixels, or read the picture's sizes;
 * others call layout and inspect its lines and glyphs. Since the font differs between machines,
 * expected values are mostly relative: one result against another, or against what HarfBuzz and
 * libthai give for the same text. Picture rows count from the top, while contentOrigin.y counts
 * from the bottom, so several tests convert between the two.
 */
#include "engine/base/Utf8.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"

#include "ShapingReference.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

using namespace engine;

namespace {

std::string sans() { return FontLibrary::systemSansPath(); }

// Pixel (x, y) with y from the top, as stored.
const unsigned char* px(const TextImage& im, int x, int y) { return &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4]; }

// Horizontal extent of visible pixels over the whole picture; {-1,-1} when blank.
std::pair<int, int> inkColumns(const TextImage& im)
{
    // -1 marks "nothing found yet", which is also what a blank picture returns.
    int lo = -1, hi = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (px(im, x, y)[3] > 128) {
                if (lo < 0 || x < lo) lo = x;
                if (x > hi) hi = x;
            }
    return {lo, hi};
}

class TextRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so the tests can use sans() without
        // checking it for empty.
        if (sans().empty()) GTEST_SKIP() << "no system sans-serif font installed (run scripts/setup.sh)";
    }
};

} // namespace

TEST_F(TextRasterizerTest, OutlineSurroundsTheFill)
{
    TextStyle style;
    style.fontSize = 80;
    style.textColor = {255, 255, 255, 255};
    style.outlineWidth = 5;
    style.outlineColor = {255, 0, 0, 255};
    TextImage im;
    // The fourth argument is true wherever a test goes on to read pixels; the calls that pass
    // false look only at sizes, line data or missing glyphs.
    ASSERT_TRUE(TextRasterizer::rasterize("I", sans(), style, true, im));
    ASSERT_GT(im.width, 0);

    // Along the middle row of the stem: the first opaque pixel is red, the stem centre white.
    int y = im.height / 2;
    // The threshold of 200 passes over the soft antialiased rim, so first lands on solid outline
    // colour.
    int first = -1, last = -1;
    for (int x = 0; x < im.width; ++x)
        if (px(im, x, y)[3] > 200) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    const unsigned char* edge = px(im, first, y);
    EXPECT_GT(edge[0], 200);
    EXPECT_LT(edge[1], 60);
    const unsigned char* centre = px(im, (first + last) / 2, y);
    EXPECT_GT(centre[1], 200) << "stem centre should be the white fill";
    // At least 14 pixels: 5 of outline on each side and 4 for the stem between them.
    EXPECT_GE(last - first + 1, 2 * 5 + 4) << "both outline sides plus a stem";

    // The outline is part of the content box.
    TextStyle plain = style;
    plain.outlineWidth = 0;
    TextImage without;
    ASSERT_TRUE(TextRasterizer::rasterize("I", sans(), plain, false, without));
    EXPECT_FLOAT_EQ(im.contentSize.width, without.contentSize.width + 10.f);
}

TEST_F(TextRasterizerTest, WrapsInsideTheAreaAndBreaksLines)
{
    TextStyle style;
    style.fontSize = 40;
    TextImage one, two, wrapped, cut;
    ASSERT_TRUE(TextRasterizer::rasterize("hello world again", sans(), style, false, one));
    EXPECT_EQ(one.lineCount, 1);
    ASSERT_TRUE(TextRasterizer::rasterize("hello\nworld", sans(), style, false, two));
    EXPECT_EQ(two.lineCount, 2);
    // Slightly under double, as the height of two lines need not be exactly twice that of one.
    EXPECT_GT(two.contentSize.height, one.contentSize.height * 1.8f);

    // A height of 0 leaves the box free to grow with its lines; only the width is a limit.
    style.area = Size(200, 0);
    ASSERT_TRUE(TextRasterizer::rasterize("hello world again", sans(), style, false, wrapped));
    // This needs a font in which each word fits into 200 at size 40 but no two neighbouring words
    // do.
    EXPECT_EQ(wrapped.lineCount, 3);
    // The box takes the width of the area, not that of the widest line.
    EXPECT_FLOAT_EQ(wrapped.contentSize.width, 200.f);
    for (float w : wrapped.lineWidths) EXPECT_LE(w, 200.f);

    // A word longer than the area is cut between characters rather than overflowing.
    ASSERT_TRUE(TextRasterizer::rasterize("abcdefghijklmnopqrstuvwxyz", sans(), style, false, cut));
    EXPECT_GT(cut.lineCount, 1);
    for (float w : cut.lineWidths) EXPECT_LE(w, 200.f);

    // A fixed area keeps its size whatever the text.
    style.area = Size(300, 120);
    TextImage fixed;
    ASSERT_TRUE(TextRasterizer::rasterize("x", sans(), style, false, fixed));
    EXPECT_EQ(fixed.contentSize, Size(300, 120));
}

TEST_F(TextRasterizerTest, AlignsInsideTheArea)
{
    struct Case {
        TextHAlign h;
        TextVAlign v;
        int column;  // 0 left third, 1 middle, 2 right third of the ink centre
        int row;     // 0 top third, 1 middle, 2 bottom third
    };
    const Case cases[] = {
        {TextHAlign::Left, TextVAlign::Top, 0, 0},
        {TextHAlign::Center, TextVAlign::Center, 1, 1},
        {TextHAlign::Right, TextVAlign::Bottom, 2, 2},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.fontSize = 30;
        style.area = Size(600, 300);
        style.hAlign = c.h;
        style.vAlign = c.v;
        TextImage im;
        ASSERT_TRUE(TextRasterizer::rasterize("Hi", sans(), style, true, im));
        // Sums of the coordinates of visible pixels; divided by their count n they give the centre
        // of the ink.
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x)
                if (px(im, x, y)[3] > 128) { sx += x; sy += y; n += 1; }
        // Also guards the divisions by n below.
        ASSERT_GT(n, 0);
        // Into content-box coordinates (y from the top of the box).
        double cx = sx / n - im.contentOrigin.x;
        // The margin above the box is what remains of the picture after the box and the margin
        // below it: height 310, origin 5 and box height 300 leave 5.
        double cy = sy / n - (im.height - im.contentOrigin.y - im.contentSize.height);
        // The 600 x 300 area splits into thirds of 200 and 100, so an ink centre at (300, 150)
        // gives column 1, row 1.
        EXPECT_EQ(int(cx / 200.0), c.column) << "cx " << cx;
        EXPECT_EQ(int(cy / 100.0), c.row) << "cy " << cy;
    }
}

TEST_F(TextRasterizerTest, ShadowFallsAtItsOffset)
{
    TextStyle style;
    style.fontSize = 60;
    style.textColor = {255, 255, 255, 255};
    style.shadow = true;
    style.shadowColor = {0, 0, 255, 255};
    style.shadowOffset = Vec2(12, -12);  // right and down
    TextImage plain, shadowed;
    TextStyle noShadow = style;
    noShadow.shadow = false;
    ASSERT_TRUE(TextRasterizer::rasterize("l", sans(), noShadow, true, plain));
    ASSERT_TRUE(TextRasterizer::rasterize("l", sans(), style, true, shadowed));
    // Right of the glyph's ink, and below it, the shadow colour shows; left of it nothing does.
    auto [lo, hi] = inkColumns(plain);
    ASSERT_GE(lo, 0);
    // The shadow may enlarge the picture and so move the glyph within it. dx and dy are that move,
    // taken from the content origin, and carry positions found in plain over to shadowed.
    int dx = int(shadowed.contentOrigin.x - plain.contentOrigin.x);
    // Overwritten on each hit going down, so it ends as the lowest ink row in the glyph's middle
    // column.
    int bottomInk = 0;
    for (int y = 0; y < plain.height; ++y)
        if (px(plain, (lo + hi) / 2, y)[3] > 128) bottomInk = y;
    // Both sides are distances from the top: heights 60 and 72 with origins 0 and 12 give 60 - 60
    // = 0, so the glyph's rows have not moved.
    int dy = (shadowed.height - int(shadowed.contentOrigin.y)) - (plain.height - int(plain.contentOrigin.y));
    // The shadow reaches 12 pixels below the ink. Sampling at 8 is clear of the white glyph, which
    // would hide the shadow, and still 4 pixels inside the shadow's lower edge.
    const unsigned char* below = px(shadowed, (lo + hi) / 2 + dx + 12, bottomInk + dy + 8);
    EXPECT_GT(below[3], 200);
    EXPECT_GT(below[2], 200);
    EXPECT_LT(below[0], 50);
    const unsigned char* left = px(shadowed, lo + dx - 8, plain.height / 2 + dy);
    EXPECT_LT(left[3], 20);
}

TEST_F(TextRasterizerTest, ThaiComesFromTheFallbackFont)
{
    TextStyle style;
    style.fontSize = 40;
    TextImage thai, unknown;
    ASSERT_TRUE(TextRasterizer::rasterize("\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5",
                                          sans(), style, true, thai));
    EXPECT_EQ(thai.missingGlyphs, 0) << "install a Thai font (fonts-tlwg-loma-ttf)";
    // At least one visible pixel, so the fallback glyphs were really drawn and not merely found.
    EXPECT_GT(inkColumns(thai).first, -1);
    // A private-use character exists in no font: counted as missing.
    ASSERT_TRUE(TextRasterizer::rasterize("\xEE\x80\x80", sans(), style, false, unknown));
    EXPECT_EQ(unknown.missingGlyphs, 1);
}

TEST_F(TextRasterizerTest, EmptyTextHasNoSizeAndAMissingFontFallsBack)
{
    TextStyle style;
    TextImage im;
    // Empty text counts as success, with a picture of zero width, and not as a failure to
    // rasterize.
    ASSERT_TRUE(TextRasterizer::rasterize("", sans(), style, true, im));
    EXPECT_EQ(im.contentSize, Size());
    EXPECT_EQ(im.width, 0);
    style.outlineWidth = 5;
    ASSERT_TRUE(TextRasterizer::rasterize("", sans(), style, true, im));
    EXPECT_EQ(im.contentSize, Size()) << "an outline around nothing takes no room";
    // A text area keeps its size with no text in it; nothing is drawn.
    style.area = Size(300, 120);
    ASSERT_TRUE(TextRasterizer::rasterize("", sans(), style, true, im));
    EXPECT_EQ(im.contentSize, Size(300, 120));
    EXPECT_EQ(im.width, 0);
    // Drops the area and the outline; otherwise the width checked below would be the area's 300
    // even if no glyph had been laid out.
    style = TextStyle();
    // An unreadable primary falls back to the system font rather than failing.
    ASSERT_TRUE(TextRasterizer::rasterize("a", "/nonexistent/font.ttf", style, false, im));
    EXPECT_GT(im.contentSize.width, 0.f);
}

TEST_F(TextRasterizerTest, LatinIsKernedAndLigatedAsHarfBuzzShapesIt)
{
    TextStyle style;
    style.fontSize = 50;
    TextLayout pair, a, v;
    ASSERT_TRUE(TextRasterizer::layout("AV", sans(), style, pair));
    ASSERT_TRUE(TextRasterizer::layout("A", sans(), style, a));
    ASSERT_TRUE(TextRasterizer::layout("V", sans(), style, v));
    // More than one pixel narrower than the two letters laid out apart, which rounding could not
    // explain. The installed font must have kerning for this pair.
    EXPECT_LT(pair.lines[0].width, a.lines[0].width + v.lines[0].width - 1.f) << "the pair is kerned";
    // The "ff" and "ffi" sequences may become single ligature glyphs, depending on the font.
    // Comparing with HarfBuzz on the same file holds either way, as long as its size equals
    // style.fontSize.
    for (const char* text : {"AV", "Tavern office", "fluffy"}) {
        TextLayout laidOut;
        ASSERT_TRUE(TextRasterizer::layout(text, sans(), style, laidOut));
        EXPECT_TRUE(zxtest::sameGlyphs(laidOut, 0, zxtest::harfBuzzShape(sans(), 50, text))) << text;
    }
}

TEST_F(TextRasterizerTest, MixedScriptsShapeEachRunInItsOwnFace)
{
    TextStyle style;
    style.fontSize = 40;
    TextLayout laidOut;
    const std::string text = "AV ภาษาไทย 10";
    ASSERT_TRUE(TextRasterizer::layout(text, sans(), style, laidOut));
    ASSERT_EQ(laidOut.lines.size(), 1u);
    EXPECT_EQ(laidOut.missingGlyphs, 0);
    // The trailing space belongs to this run: its glyph is number 2, so glyph 3 is the first Thai
    // one, and its advance counts towards where the Thai run starts.
    const auto latin = zxtest::harfBuzzShape(sans(), 40, "AV ");
    ASSERT_EQ(latin.size(), 3u);
    FT_Face thai = laidOut.glyphs[3].face;
    EXPECT_NE(thai, laidOut.primary);
    const auto thaiRun = zxtest::harfBuzzShape(FontLibrary::getInstance()->pathOf(thai), 40, "ภาษาไทย");
    // The 3 are the space, "1" and "0" after the Thai word.
    ASSERT_EQ(laidOut.glyphs.size(), latin.size() + thaiRun.size() + 3);
    // Each reference run starts at 0, so the Thai positions have to be shifted by the Latin
    // advances to match positions in the line.
    float pen = 0.f;
    for (size_t i = 0; i < latin.size(); ++i) {
        EXPECT_EQ(laidOut.glyphs[i].index, latin[i].index);
        EXPECT_NEAR(laidOut.glyphs[i].x, latin[i].x, 1e-3);
        pen += latin[i].advance;
    }
    for (size_t i = 0; i < thaiRun.size(); ++i) {
        const TextGlyph& g = laidOut.glyphs[latin.size() + i];
        EXPECT_EQ(g.face, thai);
        EXPECT_EQ(g.index, thaiRun[i].index);
        EXPECT_NEAR(g.x, pen + thaiRun[i].x, 1e-3);
        // Clusters are code point indexes, not bytes: "AV " takes 0 to 2, the seven Thai
        // characters 3 to 9, the space 10 and the digits 11 and 12.
        EXPECT_GE(g.cluster, 3u);
        EXPECT_LT(g.cluster, 10u);
    }
    EXPECT_EQ(laidOut.glyphs.back().face, laidOut.primary) << "digits after Thai come from the label's font";
    EXPECT_EQ(laidOut.glyphs.back().cluster, 12u);
}

TEST_F(TextRasterizerTest, LongThaiSentenceWrapsAtWordBoundaries)
{
    const std::string sentence =
        "ภาษาไทยเป็นภาษาที่เขียนโดยไม่เว้นวรรคระหว่างคำจึงต้องใช้พจนานุกรมเพื่อหาจุดตัดคำที่ถูกต้อง";
    // Lines and libthai's breaks count code points, while substr on the sentence needs bytes;
    // prefixBytes converts from one to the other further down.
    const std::u32string text = utf8::decode(sentence);
    const std::vector<size_t> words = zxtest::libthaiBreaks(text);
    TextStyle style;
    style.fontSize = 40;
    style.area = Size(400, 0);
    TextLayout laidOut;
    ASSERT_TRUE(TextRasterizer::layout(sentence, sans(), style, laidOut));
    ASSERT_GE(laidOut.lines.size(), 4u);
    EXPECT_EQ(laidOut.lines.front().firstChar, 0u);
    EXPECT_EQ(laidOut.lines.back().endChar, text.size());
    for (size_t i = 0; i < laidOut.lines.size(); ++i) {
        const TextLine& line = laidOut.lines[i];
        EXPECT_LE(line.width, 400.f) << "line " << i;
        if (i == 0) continue;
        EXPECT_EQ(line.firstChar, laidOut.lines[i - 1].endChar) << "nothing lost between lines";
        EXPECT_NE(std::find(words.begin(), words.end(), line.firstChar), words.end())
            << "line " << i << " starts inside a word, at code point " << line.firstChar;
        // Greedy: the next word would not have fitted on the line before.
        auto next = std::upper_bound(words.begin(), words.end(), laidOut.lines[i - 1].endChar);
        // next is the first word start after the end of the previous line, which is where the word
        // opening this line ends. With breaks at 7 and 11, a line ending at 7 gives 11; after the
        // last break the word runs to the end of the text.
        size_t nextEnd = next == words.end() ? text.size() : *next;
        TextLayout longer;
        // No area is set, so the previous line plus one more word comes out as a single line whose
        // full width can be held against 400.
        TextStyle unwrapped;
        unwrapped.fontSize = style.fontSize;
        ASSERT_TRUE(TextRasterizer::layout(
            sentence.substr(utf8::prefixBytes(sentence, laidOut.lines[i - 1].firstChar),
                            utf8::prefixBytes(sentence, nextEnd) - utf8::prefixBytes(sentence, laidOut.lines[i - 1].firstChar)),
            sans(), unwrapped, longer));
        EXPECT_GT(longer.lines[0].width, 400.f) << "line " << i - 1 << " could have taken one more word";
    }
    // Glyphs of a line start at its own left edge.
    for (const TextLine& line : laidOut.lines) EXPECT_NEAR(laidOut.glyphs[line.firstGlyph].x, 0.f, 2.f);
}

TEST_F(TextRasterizerTest, PunctuationStaysOnItsLineAndMarksWithTheirLetter)
{
    TextStyle style;
    style.fontSize = 40;
    TextLayout word;
    ASSERT_TRUE(TextRasterizer::layout("hello world", sans(), style, word));
    // Room for "hello world" but not for the "!" after it: the break moves before "world!".
    style.area = Size(word.lines[0].width + 2.f, 0);
    TextLayout laidOut;
    ASSERT_TRUE(TextRasterizer::layout("hello world!", sans(), style, laidOut));
    ASSERT_EQ(laidOut.lines.size(), 2u);
    // Code point 6 is the "w": the space at 5 stays with the first line, and "!" at 11 takes its
    // whole word along instead of starting a line alone.
    EXPECT_EQ(laidOut.lines[1].firstChar, 6u);

    // A Thai word wider than the line is cut, but never between a letter and its marks.
    const std::string thai = "ที่น้ำกั้นที่น้ำกั้นที่น้ำกั้น";
    const std::u32string text = utf8::decode(thai);
    style.area = Size(60, 0);
    // laidOut still holds the lines of the Latin text, so the checks below rely on layout
    // replacing its contents, not adding to them.
    ASSERT_TRUE(TextRasterizer::layout(thai, sans(), style, laidOut));
    EXPECT_GT(laidOut.lines.size(), 3u);
    for (const TextLine& line : laidOut.lines) {
        EXPECT_LE(line.width, 60.f);
        ASSERT_LT(line.firstChar, text.size());
        const char32_t first = text[line.firstChar];
        // The Thai vowel signs and tone marks that sit above or below the preceding consonant.
        // U+0E33, which also occurs in this text, is not among them.
        const bool mark = first == 0x0E31 || (first >= 0x0E34 && first <= 0x0E3A) || (first >= 0x0E47 && first <= 0x0E4E);
        EXPECT_FALSE(mark) << "line starts with a mark at code point " << line.firstChar;
    }
}
