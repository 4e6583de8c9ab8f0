#include "engine/text/LineBreaker.h"

#include "ShapingReference.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<size_t> allowed(const std::u32string& text)
{
    std::vector<bool> breaks = LineBreaker::opportunities(text);
    std::vector<size_t> out;
    for (size_t i = 0; i < breaks.size(); ++i) {
        if (breaks[i]) out.push_back(i);
    }
    return out;
}

} // namespace

TEST(LineBreaker, BreaksAfterSpacesAndHyphensButNotAroundPunctuationOrMarks)
{
    struct Case {
        std::u32string text;
        std::vector<size_t> starts;  // where a line may start
    };
    const Case cases[] = {
        {U"one two", {4}},
        {U"one   two", {6}},              // after the whole run of spaces
        {U"well, then!", {6}},
        {U"wait !", {}},                  // never before closing punctuation, even after a space
        {U"a (b) c", {2, 6}},             // before an opening bracket, not after it
        {U"say \u201Chi\u201D now", {4, 9}},
        {U"e-mail", {2}},
        {U"-5 and 3-4", {3, 7}},          // a hyphen between digits or at the start is no break
        {U"100\u00A0km", {}},             // no-break space
        {U"caf\u0065\u0301 noir", {6}},   // a combining accent stays with its letter
        {U"ภาษาไทย", {4}},                // Thai: the dictionary's word boundary
        {U"เด็กๆ เล่น", {6}},             // never before the repetition mark
        {U"", {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(allowed(cases[i].text), cases[i].starts) << "case " << i;
        EXPECT_EQ(LineBreaker::opportunities(cases[i].text).size(), cases[i].text.size()) << "case " << i;
    }
}

TEST(LineBreaker, ThaiBreaksWhereLibthaiFindsWords)
{
    const std::u32string sentence =
        U"ภาษาไทยเป็นภาษาที่เขียนโดยไม่เว้นวรรคระหว่างคำจึงต้องใช้พจนานุกรมเพื่อหาจุดตัดคำที่ถูกต้อง";
    const std::vector<size_t> words = zxtest::libthaiBreaks(sentence);
    ASSERT_GT(words.size(), 10u);
    EXPECT_EQ(allowed(sentence), words);
}
