#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

TEST(Utf8, DecodesAndReplacesEachMalformedByte)
{
    struct Case {
        std::string in;
        std::u32string expected;
    };
    const Case cases[] = {
        {"", U""},
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE0\xB8\x81", U"\u0E01"},              // Thai ko kai
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xE0\xB8", U"\uFFFD\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"a\xFFz", U"a\uFFFDz"},
        {"\xE0\xB8x", U"\uFFFD\uFFFDx"},          // a plain byte where a continuation belongs
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8::decode(c.in), c.expected) << "input of " << c.in.size() << " bytes";
        EXPECT_EQ(utf8::length(c.in), c.expected.size()) << "input of " << c.in.size() << " bytes";
    }
}

TEST(Utf8, PrefixBytesCutsWhereTheDecoderCounts)
{
    const std::string thai = "\xE0\xB8\x81\xE0\xB8\xB1\xE0\xB9\x89";  // ko kai, mai han-akat, mai tho
    EXPECT_EQ(utf8::prefixBytes(thai, 0), 0u);
    EXPECT_EQ(utf8::prefixBytes(thai, 1), 3u);
    EXPECT_EQ(utf8::prefixBytes(thai, 2), 6u);
    EXPECT_EQ(utf8::prefixBytes(thai, 3), 9u);
    EXPECT_EQ(utf8::prefixBytes(thai, 10), 9u);
    // Malformed bytes count as one character each, so cutting at a count never splits what was counted.
    const std::string broken = "a\xC0\xAF\xE0\xB8\x81";
    ASSERT_EQ(utf8::length(broken), 4u);
    EXPECT_EQ(utf8::prefixBytes(broken, 2), 2u);
    EXPECT_EQ(utf8::prefixBytes(broken, 3), 3u);
    EXPECT_EQ(utf8::prefixBytes(broken, 4), broken.size());
}
