/*
 * Reads and writes points, sizes and rectangles as brace text and checks that bad text gives the
 * zero value and that written text reads back unchanged.
 */
#include <gtest/gtest.h>

#include "engine/base/BraceNotation.h"

using namespace engine;

// Spaces are accepted around braces, commas and numbers, and at both ends of the text.
TEST(BraceNotation, ParsesPointsSizesAndRects)
{
    EXPECT_EQ(pointFromString("{12,-3.5}"), Vec2(12, -3.5f));
    EXPECT_EQ(pointFromString(" { 1 , 2 } "), Vec2(1, 2));
    EXPECT_EQ(sizeFromString("{350,140}"), Size(350, 140));
    EXPECT_EQ(rectFromString("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(rectFromString("{ {0.5, 2}, {3,4} }"), Rect(0.5f, 2, 3, 4));
}

TEST(BraceNotation, MalformedTextGivesZero)
{
    // Numbers that are not coordinates count as malformed too: infinities, NaN, past a float's range.
    const char* badPoints[] = {"", "12,3", "{12}", "{a,b}", "{1,2,3}", "{{1,2}}", "}1,2{", "{inf,2}", "{1,nan}",
                               "{1e39,0}", "{0,-1e300}"};
    for (const char* text : badPoints) {
        EXPECT_EQ(pointFromString(text), Vec2()) << text;
        EXPECT_EQ(sizeFromString(text), Size()) << text;
    }
    // A rectangle with one bad half is zero as a whole: "{{1,2},{3}}" does not keep its valid
    // origin. The comma between the halves is required.
    const char* badRects[] = {"", "{1,2}", "{{1,2}}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{x,2},{3,4}}"};
    for (const char* text : badRects) EXPECT_EQ(rectFromString(text), Rect()) << text;
}

TEST(BraceNotation, WritesWhatItReads)
{
    Rect r(10, -20, 30.5f, 40);
    EXPECT_EQ(stringFromRect(r), "{{10,-20},{30.5,40}}");
    EXPECT_EQ(rectFromString(stringFromRect(r)), r);
    EXPECT_EQ(pointFromString(stringFromPoint(Vec2(3, 4))), Vec2(3, 4));
}
