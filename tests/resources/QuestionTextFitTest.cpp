// Texts must fit the places the game prints them, in every language, laid out by the engine itself: the battle
// rules in the question label (350 x 140 units at size 50) with the longest words the battle fills in, the
// alerts above their buttons, the one-line labels across a phone's width. Every glyph must have a font.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "engine/base/Utf8.h"
#include "engine/text/TextRasterizer.h"

using namespace restest;

namespace {

struct Layout {
    int lines = 0;
    float widest = 0;
    int missing = 0;
};

Layout layout(const std::string& text, float size, float areaWidth, float areaHeight)
{
    engine::TextStyle style;
    style.fontSize = size;
    style.area = engine::Size(areaWidth, areaHeight);
    style.hAlign = engine::TextHAlign::Center;
    style.vAlign = engine::TextVAlign::Center;
    engine::TextImage img;
    Layout out;
    if (!engine::TextRasterizer::rasterize(text, locate("2048", "en", "bradybun.ttf"), style, false, img)) return out;
    out.lines = img.lineCount;
    out.missing = img.missingGlyphs;
    for (float w : img.lineWidths) out.widest = std::max(out.widest, w);
    return out;
}

std::string longestOf(const engine::ValueDict& d, const std::vector<std::string>& keys)
{
    std::string best;
    for (const auto& k : keys) {
        std::string v = d.find(k) ? d.find(k)->asString() : "";
        if (engine::utf8::length(v) > engine::utf8::length(best)) best = v;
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

TEST(TextFit, MenuAndAlertTextsFitTheirPlaces)
{
    // Key, font size, text area width (0: one line, no wrapping), widest line allowed, most lines allowed.
    struct Place {
        const char* key;
        float size, area, maxWidth;
        int maxLines;
    };
    const Place places[] = {
        {"select_char", 105, 0, 1100, 1},      // carousel title across the screen
        {"game_quit", 150, 0, 1100, 1},        // pause panel
        {"game_resume", 150, 0, 1100, 1},
        {"msg_confirmexit", 60, 0, 1100, 1},   // exit confirmation
        {"facebook_like", 80, 0, 760, 1},      // store rows: text button left of the reward
        {"watch_video", 80, 0, 760, 1},
        {"not_enough_cocoa", 80, 1000, 1000, 3},  // alerts: three lines stay clear of the buttons
        {"msg_forceupdate", 80, 1000, 1000, 3},
        {"unlock_character", 80, 1000, 1000, 3},
        {"unlock_statement", 80, 1000, 1000, 3},
        {"referral_text", 80, 1000, 1000, 10},  // referral details, a 1000 x 1000 area
        {"times_title", 64, 0, 900, 1},      // the finished battle's times panel, 1000 wide at most
        {"times_faster", 44, 0, 900, 1},
        {"times_right", 44, 0, 500, 1},      // row names, left of the players' columns
        {"times_wrong", 44, 0, 500, 1},
        {"times_mean", 44, 0, 500, 1},
        {"times_fastest", 44, 0, 500, 1},
        {"times_you", 48, 0, 210, 1},        // column heads
        {"times_rival", 48, 0, 210, 1},
        {"times_even", 24, 0, 96, 1},        // under a rule's icon, 100 apart
        {"times_you", 24, 0, 96, 1},
        {"times_rival", 24, 0, 96, 1},
        {"colour_cues", 40, 0, 330, 1},      // under the mission selection's switches, 360 apart
        {"handicap_button", 40, 0, 330, 1},
        {"handicap_title", 72, 0, 1000, 1},  // the mission selection's handicap page
        {"handicap_explain", 40, 1000, 1000, 5},
        {"handicap_top", 52, 0, 440, 1},     // row names, left of the buttons
        {"handicap_bottom", 52, 0, 440, 1},
        {"handicap_off", 56, 0, 250, 1},     // between the less and more buttons
        {"handicap_seconds", 56, 0, 250, 1},
        {"handicap_suggested", 40, 760, 760, 3},
        {"handicap_wait", 40, 760, 760, 4},
        {"handicap_take", 56, 0, 360, 1},    // on a 400-wide button
        {"handicap_fair", 44, 0, 360, 1},
        {"handicap_you", 34, 0, 360, 1},
        {"handicap_rival", 34, 0, 360, 1},
        {"handicap_none", 34, 0, 360, 1},
        {"records_button", 56, 0, 360, 1},
        {"records_clear", 44, 0, 360, 1},
        {"records_clear_again", 44, 0, 360, 1},
        {"handicap_in_battle", 40, 0, 400, 1},  // over the score box, from its right edge
        {"records_title", 64, 0, 900, 1},    // the records panel, 1000 wide at most
        {"records_new", 44, 0, 900, 1},
        {"records_none", 44, 0, 900, 1},
        {"records_fastest", 30, 0, 245, 1},  // the column left of the rule icons
        {"records_mean", 30, 0, 245, 1},
    };
    for (const char* lang : kLanguages) {
        engine::ValueDict d = readPlist(locate("2048", lang, std::string("static_data_") + lang + ".plist"));
        ASSERT_FALSE(d.empty()) << lang;
        for (const Place& p : places) {
            ASSERT_TRUE(d.find(p.key)) << p.key;
            std::string text = d.find(p.key)->asString();
            char buf[1024];
            if (std::string(p.key) == "unlock_character") {
                std::snprintf(buf, sizeof buf, text.c_str(), 10, 8);
                text = buf;
            } else if (std::string(p.key) == "unlock_statement") {
                std::snprintf(buf, sizeof buf, text.c_str(), 10);
                text = buf;
            } else if (std::string(p.key).rfind("handicap_", 0) == 0) {
                // The handicap's texts take a count of battles and a delay in seconds, and the suggestion
                // names who gets it.
                for (const auto& [from, to] : {std::pair<std::string, std::string>{"%d", "5"},
                                               {"%s", p.key == std::string("handicap_suggested")
                                                          ? d.find("handicap_for_bottom")->asString()
                                                          : "0.15"}}) {
                    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
                        text.replace(at, from.size(), to);
                    }
                }
                for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s")) {
                    text.replace(at, 2, "0.15");
                }
            }
            Layout l = layout(text, p.size, p.area, 0);
            EXPECT_EQ(l.missing, 0) << p.key << " in " << lang;
            EXPECT_LE(l.lines, p.maxLines) << p.key << " in " << lang << ": " << text;
            EXPECT_LE(l.widest, p.maxWidth) << p.key << " in " << lang << ": " << text;
        }
        for (int n = 1; n <= 9; ++n) {
            // Encyclopedia descriptions: size 50 in a 500 x 800 area.
            std::string key = "char_" + std::to_string(n) + "_desc";
            ASSERT_TRUE(d.find(key)) << key;
            Layout l = layout(d.find(key)->asString(), 50, 500, 0);
            EXPECT_EQ(l.missing, 0) << key << " in " << lang;
            EXPECT_LE(l.lines, 13) << key << " in " << lang;
        }
    }
}
