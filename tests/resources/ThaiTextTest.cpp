// The Thai texts as the game prints them, in the game's label font: every Thai word shaped exactly as HarfBuzz
// shapes it, in one Thai face as bold as the label font, and the long texts broken only between words.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "ShapingReference.h"
#include "engine/base/Utf8.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "engine/text/TextRasterizer.h"

using namespace restest;

namespace {

// Covers the whole Unicode Thai block, so vowel signs, tone marks and Thai digits stay within a
// run, while spaces, Latin letters and ASCII digits end one.
bool isThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Where libthai allows a line to start in the text: its word boundaries inside each run of Thai.
std::set<size_t> thaiWordStarts(const std::u32string& text)
{
    // Positions are code point indexes into the text, not bytes, so they can be compared directly
    // with a line's firstChar.
    std::set<size_t> out;
    for (size_t i = 0; i < text.size();) {
        if (!isThai(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && isThai(text[end])) ++end;
        // Each run is cut out and broken on its own, so the offsets that come back count from the
        // run's start and need i added: a break at 4 in a run starting at 6 is position 10 in the
        // text.
        for (size_t b : zxtest::libthaiBreaks(text.substr(i, end - i))) out.insert(i + b);
        i = end;
    }
    return out;
}

// Both tests check that the result is not empty, because a loop over no texts would pass without
// testing anything.
engine::ValueDict thaiTexts()
{
    return readPlist(locate("2048", "th", "static_data_th.plist"));
}

} // namespace

// A "word" here is an unbroken run of Thai characters, so it may hold several dictionary words.
// The set drops repeats, and each run is then laid out by a Label and compared with HarfBuzz
// working from the same font file at the same size.
TEST(ThaiText, EveryWordIsShapedAsHarfBuzzShapesItInABoldThaiFace)
{
    const std::string font = locate("2048", "th", "bradybun.ttf");
    ASSERT_FALSE(font.empty());
    const engine::ValueDict d = thaiTexts();
    ASSERT_FALSE(d.empty());
    std::set<std::string> words;
    for (const auto& entry : d) {
        const std::string text = entry.second.asString();
        const std::u32string cps = engine::utf8::decode(text);
        for (size_t i = 0; i < cps.size();) {
            if (!isThai(cps[i])) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < cps.size() && isThai(cps[end])) ++end;
            // The indexes count code points but substr counts bytes, and a Thai character takes
            // three bytes in UTF-8. With two ASCII characters before four Thai ones, i is 2 and
            // end is 6, which become bytes 2 and 14, a length of 12.
            const size_t from = engine::utf8::prefixBytes(text, i);
            words.insert(text.substr(from, engine::utf8::prefixBytes(text, end) - from));
            i = end;
        }
    }
    ASSERT_GT(words.size(), 50u);

    engine::FontLibrary* fonts = engine::FontLibrary::getInstance();
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        engine::Label* label = engine::Label::createWithTTF(word, font, 50);
        ASSERT_NE(label, nullptr);
        const engine::TextLayout& layout = label->getTextLayout();
        ASSERT_EQ(layout.lines.size(), 1u);
        // This must stop the test, as front() below is undefined on an empty list.
        ASSERT_FALSE(layout.glyphs.empty());
        EXPECT_EQ(layout.missingGlyphs, 0);
        // The face that supplied the glyphs may differ from layout.primary, so the reference is
        // shaped with the file behind this face and not with the label font's path.
        FT_Face thai = layout.glyphs.front().face;
        for (const engine::TextGlyph& g : layout.glyphs) ASSERT_EQ(g.face, thai) << "one word, one face";
        ASSERT_TRUE(layout.primary->style_flags & FT_STYLE_FLAG_BOLD) << "the game's label font is bold";
        EXPECT_TRUE(thai->style_flags & FT_STYLE_FLAG_BOLD) << fonts->pathOf(thai) << " is not bold";
        EXPECT_TRUE(zxtest::sameGlyphs(layout, 0, zxtest::harfBuzzShape(fonts->pathOf(thai), layout.fontSize, word)));
    }
}

TEST(ThaiText, LongTextsBreakOnlyBetweenWords)
{
    const std::string font = locate("2048", "th", "bradybun.ttf");
    const engine::ValueDict d = thaiTexts();
    ASSERT_FALSE(d.empty());
    // Key, font size and text area width, as the game sets them.
    struct Place {
        std::string key;
        float size, width;
    };
    std::vector<Place> places = {{"referral_text", 80, 1000}, {"freeday", 80, 1000}, {"msg_forceupdate", 80, 1000}};
    for (int n = 1; n <= 9; ++n) places.push_back({"char_" + std::to_string(n) + "_desc", 50, 500});
    int wrapped = 0;
    for (const Place& p : places) {
        ASSERT_TRUE(d.find(p.key)) << p.key;
        const std::string text = d.find(p.key)->asString();
        const std::u32string cps = engine::utf8::decode(text);
        const std::set<size_t> words = thaiWordStarts(cps);
        engine::TextStyle style;
        style.fontSize = p.size;
        style.area = engine::Size(p.width, 0);
        engine::TextLayout layout;
        ASSERT_TRUE(engine::TextRasterizer::layout(text, font, style, layout)) << p.key;
        // The first line begins where the text does, so only the later ones show a break that the
        // layout chose.
        for (size_t i = 1; i < layout.lines.size(); ++i) {
            const size_t start = layout.lines[i].firstChar;
            // Zero would make start - 1 wrap round to a huge index just below.
            ASSERT_GT(start, 0u);
            const bool afterSpace = cps[start - 1] == U' ' || cps[start - 1] == U'\n';
            EXPECT_TRUE(afterSpace || words.count(start)) << p.key << ": line " << i << " starts inside a word: "
                                                          << text.substr(engine::utf8::prefixBytes(text, start));
            ++wrapped;
        }
    }
    // Counts line starts, not texts: a text laid out in four lines adds three. Without this check,
    // texts that fit on one line would pass with no break examined.
    EXPECT_GT(wrapped, 10) << "the texts are long enough to wrap";
}
