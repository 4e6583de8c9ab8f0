#include <gtest/gtest.h>

#include "common/TextFormat.h"

namespace {

struct FormatCase {
    const char* format;
    std::initializer_list<std::string> args;
    const char* expected;
};

TEST(TextFormat, FillsConversionsInOrderAndNeverReadsPastTheArguments)
{
    const FormatCase cases[] = {
        {"Is it %s?", {"Luna"}, "Is it Luna?"},
        {"%d or %s at %5.2f", {"7", "less", "3.50"}, "7 or less at 3.50"},
        {"Over %d? Go past %d!", {"20", "10"}, "Over 20? Go past 10!"},
        {"100%% sure, %@", {"Ziggy"}, "100% sure, Ziggy"},
        {"%ld left", {"12"}, "12 left"},
        // More conversions than arguments: the rest is shown as written.
        {"%s and %s", {"one"}, "one and %s"},
        {"%d%%", {}, "%d%%"},
        // A lone percent at the end is text.
        {"50%", {"x"}, "50%"},
        // More arguments than conversions: the extra ones are not shown.
        {"plain", {"unused"}, "plain"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(fillFormat(c.format, c.args), c.expected) << c.format;
    }
}

} // namespace
