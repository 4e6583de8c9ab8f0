// The battle rules must fit the question label (350 x 140 units at font size 50) in every language, with the
// longest words the battle can fill in, and every glyph must come from a font we ship or fall back to.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "engine/text/TextRasterizer.h"

using namespace restest;

namespace {

std::string longestOf(const engine::ValueDict& d, const std::vector<std::string>& keys)
{
    std::string best;
    for (const auto& k : keys) {
        std::string v = d.find(k) ? d.find(k)->asString() : "";
        if (engine::TextRasterizer::utf8Length(v) > engine::TextRasterizer::utf8Length(best)) best = v;
    }
    return best;
}

} // namespace

TEST(QuestionTextFit, RulesFitTheQuestionLabelInEveryLanguage)
{
    const std::string font = locate("2048", "en", "bradybun.ttf");
    ASSERT_FALSE(font.empty());
    for (const char* lang : kLanguages) {
        engine::ValueDict d = readPlist(locate("2048", lang, std::string("static_data_") + lang + ".plist"));
        ASSERT_FALSE(d.empty()) << lang;
        auto get = [&](const char* k) { return d.find(k) ? d.find(k)->asString() : std::string(); };
        std::string colour = longestOf(d, {"statement_2_2", "statement_2_3", "statement_2_4", "statement_2_5", "statement_2_6"});
        std::string name = longestOf(d, {"name_1", "name_5", "name_6", "name_7", "name_8", "name_9"});
        std::string size = longestOf(d, {"statement_6_2", "statement_6_3"});
        char buf[512];
        std::vector<std::pair<std::string, std::string>> rules = {
            {"statement_1_1", get("statement_1_1")}, {"statement_3_1", get("statement_3_1")},
            {"statement_7_1", get("statement_7_1")}, {"statement_9_1", get("statement_9_1")},
            {"statement_10_1", get("statement_10_1")}};
        std::snprintf(buf, sizeof buf, get("statement_2_1").c_str(), colour.c_str());
        rules.push_back({"statement_2_1", buf});
        std::snprintf(buf, sizeof buf, get("statement_4_1").c_str(), name.c_str());
        rules.push_back({"statement_4_1", buf});
        std::snprintf(buf, sizeof buf, get("statement_6_1").c_str(), 3, size.c_str());
        rules.push_back({"statement_6_1", buf});
        std::snprintf(buf, sizeof buf, get("statement_11_1").c_str(), name.c_str());
        rules.push_back({"statement_11_1", buf});
        std::snprintf(buf, sizeof buf, get("statement_12_1").c_str(), 24, 10);
        rules.push_back({"statement_12_1", buf});

        for (const auto& r : rules) {
            engine::TextStyle style;
            style.fontSize = 50;
            style.area = engine::Size(350, 140);
            style.hAlign = engine::TextHAlign::Center;
            style.vAlign = engine::TextVAlign::Center;
            engine::TextImage img;
            ASSERT_TRUE(engine::TextRasterizer::rasterize(r.second, font, style, false, img)) << r.first;
            EXPECT_EQ(img.missingGlyphs, 0) << r.first << " in " << lang << ": " << r.second;
            // Two lines of size 50 are what 140 units hold.
            EXPECT_LE(img.lineCount, 2) << r.first << " in " << lang << ": " << r.second;
            for (float w : img.lineWidths) EXPECT_LE(w, 350.5f) << r.first << " in " << lang << ": " << r.second;
        }
    }
}
