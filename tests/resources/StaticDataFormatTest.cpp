// The per-language text tables: every key the game reads is there, and the texts it fills with printf take
// exactly the arguments the game passes.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ResourceFiles.h"

using namespace restest;

namespace {

// The printf conversions of a text, in order ("%%" is not one); "?" marks a conversion we do not expect.
std::string conversions(const std::string& s)
{
    // Holds one letter per conversion, so "%d of %s" gives "ds". Keeping the order matters because
    // the result is compared as a whole: a translation that swaps the two gives "sd" and no longer
    // matches.
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        size_t j = i + 1;
        if (j < s.size() && s[j] == '%') {
            // Jumping to the second percent sign keeps it from starting a conversion of its own.
            // In "100%% sure" it would otherwise be read with the space as a flag and the s as the
            // letter, giving "s" instead of nothing.
            i = j;
            continue;
        }
        while (j < s.size() && std::string("-+ #0123456789.").find(s[j]) != std::string::npos) ++j;
        while (j < s.size() && std::string("hlLqjzt").find(s[j]) != std::string::npos) ++j;
        // A text that ends inside a conversion, such as "end %", leaves j at the size of the
        // string, so the mark is used instead of reading past the end.
        char c = j < s.size() ? s[j] : '?';
        // A letter outside this set becomes the mark too. That includes the dollar sign, so a
        // positional form like "%2$s" is reported as unexpected: the 2 is skipped as a width and
        // the dollar sign lands here.
        out += std::string("dioxXucsfFeEgGp").find(c) != std::string::npos ? c : '?';
        // The loop's own increment then moves past the conversion letter, so scanning goes on with
        // the plain text after it.
        i = j;
    }
    return out;
}

// Keys used as printf formats, with the conversions their callers fill.
const std::map<std::string, std::string> kFormats = {
    {"statement_2_1", "s"},    // colour name
    {"statement_4_1", "s"},    // character name
    {"statement_6_1", "ds"},   // head position, "smallest"/"biggest"
    {"statement_11_1", "s"},   // character name
    {"statement_12_1", "dd"},  // threshold, 10
    {"unlock_character", "dd"},  // 10, price
    {"unlock_statement", "d"},   // 10
    {"times_ms", "d"},           // milliseconds
    {"handicap_in_battle", "s"}, // seconds
    {"handicap_seconds", "s"},
    {"handicap_you", "s"},
    {"handicap_rival", "s"},
    {"handicap_for_top", "s"},
    {"handicap_for_bottom", "s"},
    {"handicap_suggested", "ds"},  // battles, who and how much
    {"handicap_wait", "d"},        // battles
};

// A key missing from this list is still compared between the languages, but its absence from the
// English table would go unnoticed. Add each new key the game reads here.
std::vector<std::string> requiredKeys()
{
    std::vector<std::string> keys = {"statement_1_1", "statement_2_1", "statement_2_2", "statement_2_3", "statement_2_4",
                                     "statement_2_5", "statement_2_6", "statement_3_1", "statement_4_1", "statement_6_1",
                                     "statement_6_2", "statement_6_3", "statement_7_1", "statement_9_1", "statement_10_1",
                                     "statement_11_1", "statement_12_1", "name_1", "name_5", "name_6", "name_7", "name_8",
                                     "name_9", "select_char", "game_quit", "game_resume", "freeday", "msg_forceupdate",
                                     "msg_confirmexit", "not_enough_cocoa", "unlock_character", "unlock_statement",
                                     "facebook_like", "watch_video", "referral_text", "times_title", "times_you",
                                     "times_rival", "times_right", "times_wrong", "times_mean", "times_fastest",
                                     "times_faster", "times_even", "times_ms", "colour_cues",
                                     "handicap_in_battle", "handicap_button", "handicap_title", "handicap_explain",
                                     "handicap_top", "handicap_bottom", "handicap_off", "handicap_seconds",
                                     "handicap_suggested", "handicap_for_top", "handicap_for_bottom",
                                     "handicap_in_use", "handicap_wait", "handicap_take", "handicap_fair",
                                     "handicap_you", "handicap_rival", "handicap_none", "records_button",
                                     "records_title", "records_fastest", "records_mean", "records_new",
                                     "records_none", "records_clear", "records_clear_again"};
    // Adds 27 keys, from char_1_name to char_9_image.
    for (int n = 1; n <= 9; ++n)
        for (const char* k : {"_name", "_desc", "_image"}) keys.push_back("char_" + std::to_string(n) + k);
    return keys;
}

} // namespace

TEST(StaticDataFormat, ConversionParserReadsFlagsWidthsAndPercentSigns)
{
    // In the fourth case the parser skips the flag and width of "%-3d", the "05.1" of "%05.1f" and
    // the l of "%ld", which leaves d, f and d. The last two cases reach the mark in different
    // ways: an unknown letter and a text that stops too early.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", ""}, {"100%% sure", ""}, {"%d of %s", "ds"}, {"%-3d|%05.1f|%ld", "dfd"}, {"bad %y", "?"}, {"end %", "?"}};
    for (const auto& c : cases) EXPECT_EQ(conversions(c.first), c.second) << c.first;
}

TEST(StaticDataFormat, EveryLanguageHasEveryKeyAndMatchingConversions)
{
    // English is the reference for the set of keys. The check below stops the test if it could not
    // be read, since comparing against an empty table would say nothing.
    engine::ValueDict english = readPlist(locate("2048", "en", "static_data_en.plist"));
    ASSERT_FALSE(english.empty());
    for (const char* lang : kLanguages) {
        std::string file = std::string("static_data_") + lang + ".plist";
        engine::ValueDict d = readPlist(locate("2048", lang, file));
        ASSERT_FALSE(d.empty()) << file;
        for (const auto& key : requiredKeys()) {
            const engine::Value* v = d.find(key);
            // Has to stop the test, because the next line dereferences the pointer. The null check
            // comes first so that a missing key fails here instead of crashing.
            ASSERT_TRUE(v && v->isString()) << key << " in " << file;
            EXPECT_FALSE(v->asString().empty()) << key << " in " << file;
        }
        // Same keys as English, so no language falls back to an empty text.
        EXPECT_EQ(d.size(), english.size()) << file;
        // Together with the equal sizes this proves that the key sets are the same: no English key
        // is missing, and an extra key would have made the sizes differ.
        for (const auto& e : english) EXPECT_TRUE(d.contains(e.first)) << e.first << " missing in " << file;
        for (const auto& e : d) {
            auto f = kFormats.find(e.first);
            // A key without an entry in the format table may hold no conversion at all, so a lone
            // percent sign in ordinary text fails as well. A text that starts to be used as a
            // format needs an entry there.
            std::string expected = f == kFormats.end() ? "" : f->second;
            EXPECT_EQ(conversions(e.second.asString()), expected) << e.first << " in " << file << ": " << e.second.asString();
        }
    }
}

TEST(StaticDataFormat, FormatsFillWithTheGamesArguments)
{
    // Filled as the battle and the store fill them: the arguments show up in the text.
    for (const char* lang : kLanguages) {
        engine::ValueDict d = readPlist(locate("2048", lang, std::string("static_data_") + lang + ".plist"));
        char buf[512];
        // The number goes before the word because the format is "ds"; the test above holds every
        // language to that order.
        std::snprintf(buf, sizeof buf, d.find("statement_6_1")->asString().c_str(), 2, d.find("statement_6_3")->asString().c_str());
        EXPECT_NE(std::string(buf).find('2'), std::string::npos) << lang;
        EXPECT_NE(std::string(buf).find(d.find("statement_6_3")->asString()), std::string::npos) << lang;
        std::snprintf(buf, sizeof buf, d.find("unlock_character")->asString().c_str(), 10, 8);
        std::string s = buf;
        // The amounts 10 and 8 share no digit, so neither can be found inside the other, and their
        // positions show which argument was printed first.
        EXPECT_LT(s.find("10"), s.find('8')) << lang << ": " << s;
    }
}
