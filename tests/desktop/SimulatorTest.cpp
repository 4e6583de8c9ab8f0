// The balance simulator through the runner: the same seed gives the same document, and its figures hang
// together the way the battle's rules make them.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "support/RunnerRun.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the balance simulator; its document comes on standard output.
RunnerRun simulate(const std::string& arguments) { return runRunner(arguments); }

// EXPECT is used because the ASSERT macros return without a value and don't compile in a function
// that returns one.
rapidjson::Document parse(const std::string& text)
{
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    EXPECT_FALSE(doc.HasParseError()) << text.substr(0, 300);
    return doc;
}

} // namespace

TEST(Simulator, SameSeedSameDocumentAndFiguresThatAddUp)
{
    const RunnerRun first = simulate("--simulate 12 --seed 7 --rules 1,2,3,5");
    ASSERT_EQ(first.status, 0) << first.err;
    const RunnerRun again = simulate("--simulate 12 --seed 7 --rules 5,3,2,1");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(first.outText(), again.outText());
    const RunnerRun other = simulate("--simulate 12 --seed 8 --rules 1,2,3,5");
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(first.outText(), other.outText());

    rapidjson::Document doc = parse(first.outText());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_EQ(doc["battles"].GetInt(), 12);
    EXPECT_EQ(doc["seed"].GetUint64(), 7u);
    const auto& rules = doc["rules"];
    ASSERT_EQ(rules.Size(), 4u);
    const int expected[] = {1, 2, 3, 5};
    long rights = 0;
    for (rapidjson::SizeType i = 0; i < rules.Size(); ++i) {
        const auto& rule = rules[i];
        EXPECT_EQ(rule["rule"].GetInt(), expected[i]);
        const long questions = rule["questions"].GetInt64();
        const double held = rule["held_share"].GetDouble();
        EXPECT_GT(questions, 0) << expected[i];
        EXPECT_GT(held, 0.0) << expected[i];
        EXPECT_LT(held, 1.0) << expected[i];
        long right = 0, wrong = 0;
        for (const char* side : {"top", "bottom"}) {
            const auto& s = rule[side];
            EXPECT_EQ(s["points"].GetInt64(), s["right"].GetInt64() - s["wrong"].GetInt64()) << expected[i];
            right += s["right"].GetInt64();
            wrong += s["wrong"].GetInt64();
        }
        // Each question takes one tap, and only a question that held can take a right one.
        EXPECT_LE(right + wrong, questions) << expected[i];
        EXPECT_LE(right, held * questions + 0.5) << expected[i];
        EXPECT_EQ(rule["reaction_ms"]["taps"].GetInt64(), right) << expected[i];
        EXPECT_EQ(rule["late_taps"].GetInt64() + rule["false_alarms"].GetInt64(), wrong) << expected[i];
        EXPECT_LE(rule["faster_player"]["right"].GetInt64(), right) << expected[i];
        if (right > 0) {
            // Players never react in under 150 ms; these rules' questions last a second or two.
            EXPECT_GE(rule["reaction_ms"]["mean"].GetDouble(), 150.0) << expected[i];
            EXPECT_LT(rule["reaction_ms"]["mean"].GetDouble(), 2000.0) << expected[i];
        }
        rights += right;
    }
    EXPECT_GT(rights, 0);
    const auto& wins = doc["wins"];
    EXPECT_NEAR(wins["top"].GetDouble() + wins["bottom"].GetDouble() + wins["undecided"].GetDouble(), 1.0, 0.002);
    EXPECT_EQ(wins["undecided"].GetDouble(), 0.0);
    // A battle needs at least five questions for someone to reach +5 or -5.
    EXPECT_GE(doc["battle_length"]["questions"]["min"].GetDouble(), 5.0);
    EXPECT_GT(doc["battle_length"]["seconds"]["mean"].GetDouble(), 5.0);
}

TEST(Simulator, RulesThatHoldPartwayTimeTheirTapsFromTheMomentTheyHold)
{
    // The zone's head flies in 1.3 s after its throw; the three same heads come together seconds into their
    // question. Players of 500 ms react about as fast there as on a rule that holds from its question's start.
    const RunnerRun run = simulate("--simulate 40 --seed 2 --rules 5,7,8 --skill 0.5,0.5");
    ASSERT_EQ(run.status, 0) << run.err;
    rapidjson::Document doc = parse(run.outText());
    const auto& rules = doc["rules"];
    ASSERT_EQ(rules.Size(), 3u);
    const double fromTheStart = rules[0]["reaction_ms"]["mean"].GetDouble();
    EXPECT_GT(fromTheStart, 300.0);
    EXPECT_LT(fromTheStart, 800.0);
    for (rapidjson::SizeType i = 1; i < rules.Size(); ++i) {
        SCOPED_TRACE(rules[i]["rule"].GetInt());
        ASSERT_GT(rules[i]["reaction_ms"]["taps"].GetInt64(), 20);
        const double mean = rules[i]["reaction_ms"]["mean"].GetDouble();
        EXPECT_GT(mean, 150.0);
        EXPECT_LT(mean, 1.5 * fromTheStart);
    }
}

TEST(Simulator, TheFasterMoreCarefulPlayerWins)
{
    const RunnerRun run = simulate("--simulate 20 --seed 3 --skill 0.9,0.1");
    ASSERT_EQ(run.status, 0) << run.err;
    rapidjson::Document doc = parse(run.outText());
    EXPECT_GE(doc["wins"]["top"].GetDouble(), 0.8);
    EXPECT_LT(doc["players"][0]["median_reaction_ms"].GetDouble(), doc["players"][1]["median_reaction_ms"].GetDouble());
    EXPECT_LT(doc["players"][0]["error_rate"].GetDouble(), doc["players"][1]["error_rate"].GetDouble());
    EXPECT_EQ(doc["rules"].Size(), 12u);
}

TEST(Simulator, RejectsMalformedOptions)
{
    const char* const cases[] = {"--simulate 0", "--simulate x", "--simulate 5 --rules 0,3", "--simulate 5 --rules 1,,2",
                                 "--simulate 5 --rules 13", "--simulate 5 --skill 0.5", "--simulate 5 --skill 1.5,0.5",
                                 "--simulate 5 --seed -1", "--simulate 5 --handicap", "--simulate 5 --handicap 0,501",
                                 "--simulate 5 --handicap 100", "--simulate 5 --handicap often",
                                 "--simulate 5 --handicap -50,0"};
    for (const char* arguments : cases) {
        const RunnerRun run = simulate(arguments);
        EXPECT_EQ(run.status, 2) << arguments;
        EXPECT_TRUE(run.outText().empty()) << arguments;
        EXPECT_NE(run.err.find("zantrix-runner:"), std::string::npos) << arguments;
    }
}

TEST(Simulator, SuggestedHandicapEvensAPairFarApartAndAFixedOneIsPlayedAsSet)
{
    // 0.7 against 0.4: the better player wins most battles without a handicap; taking what the game
    // suggests from their results brings the newcomer close to half of them.
    const RunnerRun off = simulate("--simulate 200 --seed 5 --skill 0.4,0.7");
    ASSERT_EQ(off.status, 0) << off.err;
    const RunnerRun suggested = simulate("--simulate 200 --seed 5 --skill 0.4,0.7 --handicap suggested");
    ASSERT_EQ(suggested.status, 0) << suggested.err;
    rapidjson::Document plain = parse(off.outText());
    rapidjson::Document even = parse(suggested.outText());
    EXPECT_STREQ(plain["handicap"]["mode"].GetString(), "off");
    EXPECT_EQ(plain["handicap"]["battles_with_handicap"].GetInt64(), 0);
    EXPECT_LT(plain["wins"]["top"].GetDouble(), 0.2);
    EXPECT_STREQ(even["handicap"]["mode"].GetString(), "suggested");
    EXPECT_GT(even["wins"]["top"].GetDouble(), 0.4);
    EXPECT_LT(even["wins"]["top"].GetDouble(), 0.6);
    // Only the better player is held back, and not from the first battles: the game waits for results.
    const auto& handicap = even["handicap"];
    EXPECT_EQ(handicap["top_ms"]["max"].GetDouble(), 0.0);
    EXPECT_GT(handicap["bottom_ms"]["mean"].GetDouble(), 50.0);
    EXPECT_EQ(handicap["bottom_ms"]["min"].GetDouble(), 0.0);
    EXPECT_LE(handicap["battles_with_handicap"].GetInt64(), 200 - 3);

    const RunnerRun fixed = simulate("--simulate 20 --seed 5 --skill 0.4,0.7 --handicap 0,250");
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    rapidjson::Document held = parse(fixed.outText());
    EXPECT_STREQ(held["handicap"]["mode"].GetString(), "fixed");
    EXPECT_EQ(held["handicap"]["battles_with_handicap"].GetInt64(), 20);
    EXPECT_EQ(held["handicap"]["bottom_ms"]["mean"].GetDouble(), 250.0);
    EXPECT_EQ(held["handicap"]["last"][1].GetInt(), 250);
    EXPECT_EQ(held["handicap"]["top_ms"]["max"].GetDouble(), 0.0);
}
