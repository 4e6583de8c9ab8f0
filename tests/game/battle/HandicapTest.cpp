// The handicap and what lasts between battles: a handicapped player's right taps score after his delay
// unless the other answers first, the handicap the game suggests from two players' results, and each
// player's reaction records, kept across battles and restarts.
#include "support/BattleFixture.h"

#include "battle/BattleEndPanel.h"
#include "common/Handicap.h"
#include "common/HandicapAdvice.h"
#include "battle/MainGame.h"
#include "battle/ReactionRecords.h"
#include "common/ReactionTimes.h"
#include "battle/TouchArea.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Texture2D.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItem.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace zxtest {
namespace {

HandicapAdvice::Result result(int topMs, int bottomMs, int topScore, int bottomScore)
{
    HandicapAdvice::Result r;
    r.delayMs[0] = topMs;
    r.delayMs[1] = bottomMs;
    r.score[0] = topScore;
    r.score[1] = bottomScore;
    return r;
}

Handicap::Setting setting(int topMs, int bottomMs)
{
    Handicap::Setting s;
    s.delayMs[0] = topMs;
    s.delayMs[1] = bottomMs;
    return s;
}

class HandicapBattleTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        FileUtils::getInstance()->setSearchResolutionsOrder({"2048/en", "2048", "."});
        for (const char* name : {"button_times.png", "button_rematch.png", "button_blank_purple.png",
                                 "button_blank_orange.png", "button_blank_red.png"}) {
            addFrame(name, 400, 130);
        }
        char name[32];
        for (int n = 1; n <= 12; ++n) {
            std::snprintf(name, sizeof name, "statement%d_icon.png", n);
            addFrame(name, 350, 350);
        }
    }

    static void addFrame(const char* name, int width, int height)
    {
        SpriteFrame* frame = SpriteFrame::create(Texture2D::createEmpty(width, height),
                                                 Rect(0.f, 0.f, float(width), float(height)));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // A local battle on one rule of the test's own, past the countdown and into the rule.
    TimedStatement* battleOnOneRule(std::vector<bool> script)
    {
        startBattle();
        auto* rule = new TimedStatement(4);
        rule->script = std::move(script);
        game->setStatement(4, rule);
        GameData::statementLock[4] = kStatementSelected;
        chooseCharacters();
        tap(bottomTarget());
        for (int i = 0; i < 400 && game->getCurrentStatement() != rule; ++i) {
            frames(1);
        }
        EXPECT_EQ(game->getCurrentStatement(), rule);
        return rule;
    }

    bool nextQuestion(TimedStatement* rule)
    {
        const int asked = rule->asked;
        for (int i = 0; i < 400 && rule->asked == asked; ++i) {
            frames(1);
        }
        return rule->asked > asked;
    }

    int score(int player) const
    {
        return (player == TouchArea::kTop ? game->getTopArea() : game->getBottomArea())->getScore();
    }

    BattleEndPanel* endPanel() const
    {
        return dynamic_cast<BattleEndPanel*>(game->getChildByTag(BattleEndPanel::kTag));
    }

    Vec2 worldOf(Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
};

TEST_F(HandicapBattleTest, RightTapScoresAfterTheDelayUnlessTheOtherAnswersFirstAndWrongTapsCostAtOnce)
{
    Handicap::save(setting(0, 200));  // the bottom player waits 12 frames
    TimedStatement* rule = battleOnOneRule({true, true, false, true});
    ASSERT_EQ(game->getHandicap(), setting(0, 200));

    // Question 1 holds: the bottom player's tap 100 ms in, and a second one that is no second answer.
    ASSERT_TRUE(nextQuestion(rule));
    frames(5);
    tap(bottomTarget());
    tap(bottomTarget());
    frames(8);
    EXPECT_TRUE(game->isTapHeld(TouchArea::kBottom));
    EXPECT_EQ(score(TouchArea::kBottom), 0) << "scored before the delay was over";
    frames(3);
    EXPECT_FALSE(game->isTapHeld(TouchArea::kBottom));
    EXPECT_EQ(score(TouchArea::kBottom), 1);

    // Question 2 holds: the bottom player is first, the top player answers within the delay and scores.
    ASSERT_TRUE(nextQuestion(rule));
    frames(5);
    tap(bottomTarget());
    const int judged = rule->judged;
    tap(topTarget());
    frames(20);
    EXPECT_EQ(score(TouchArea::kTop), 1);
    EXPECT_EQ(score(TouchArea::kBottom), 1) << "the held tap came to nothing";
    // Not even as an ignored tap: some rules react to every tap they are asked about.
    EXPECT_EQ(rule->judged, judged + 1);

    // Question 3 does not hold: the handicapped player's wrong tap costs at once.
    ASSERT_TRUE(nextQuestion(rule));
    frames(5);
    tap(bottomTarget());
    EXPECT_EQ(score(TouchArea::kBottom), 0);

    // Question 4 holds, but the tap comes so late that the question is over before the delay: lost, not
    // counted against him.
    ASSERT_TRUE(nextQuestion(rule));
    frames(52);
    const int beforeLateTap = rule->judged;
    tap(bottomTarget());
    frames(20);
    EXPECT_GT(rule->asked, 4);
    EXPECT_EQ(score(TouchArea::kBottom), 0);
    EXPECT_EQ(rule->judged, beforeLateTap);

    // Each judged tap is timed from when it was made, the delay not counted.
    const std::vector<ReactionTimes::Tap>& taps = game->getReactionTimes().taps();
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0].player, TouchArea::kBottom);
    EXPECT_TRUE(taps[0].right);
    EXPECT_NEAR(taps[0].ms, 100.f, 0.5f);
    EXPECT_EQ(taps[1].player, TouchArea::kTop);
    EXPECT_TRUE(taps[1].right);
    EXPECT_EQ(taps[2].player, TouchArea::kBottom);
    EXPECT_FALSE(taps[2].right);

    // The handicapped half says so; the other does not.
    auto* label = dynamic_cast<Label*>(game->getBottomArea()->getChildByTag(MainGame::kHandicapLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Handicap 0.20 s");
    EXPECT_EQ(game->getTopArea()->getChildByTag(MainGame::kHandicapLabelTag), nullptr);
}

TEST_F(HandicapBattleTest, PlaysOnThisDeviceOnlyAndNeverOnline)
{
    Handicap::save(setting(150, 300));
    struct Case {
        bool practice;
        int online;
        Handicap::Setting expected;
    } cases[] = {{false, 0, setting(150, 300)}, {true, 0, setting(150, 300)}, {false, 1, setting(0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.online ? "online" : c.practice ? "practice" : "local");
        startBattle(c.practice, c.online);
        EXPECT_EQ(game->getHandicap(), c.expected);
    }
    // Out of range in the defaults (an older or damaged store) reads within range.
    UserDefaults::getInstance()->setIntegerForKey(Keys::kHandicapTop, -40);
    UserDefaults::getInstance()->setIntegerForKey(Keys::kHandicapBottom, 90000);
    EXPECT_EQ(Handicap::load(), setting(0, Handicap::kMaxMs));
}

TEST_F(HandicapBattleTest, FinishedLocalBattleKeepsRecordsAndResultsThatOutlastARestart)
{
    TimedStatement* rule = battleOnOneRule({true, true});
    const int top = game->getChosen().topCharacter;
    const int bottom = game->getChosen().bottomCharacter;
    ASSERT_TRUE(nextQuestion(rule));
    frames(11);
    tap(topTarget());  // 200 ms
    game->getBottomArea()->updateScore(MainGame::kWinningScore - 1);
    ASSERT_TRUE(nextQuestion(rule));
    frames(5);
    tap(bottomTarget());  // 100 ms, and the battle is over
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);

    // Each player's records, apart, and the pair's result for the next suggestion.
    EXPECT_EQ(ReactionRecords::load(TouchArea::kTop, top).rules[4].fastestMs, 200);
    EXPECT_EQ(ReactionRecords::load(TouchArea::kBottom, bottom).rules[4].fastestMs, 100);
    EXPECT_TRUE(ReactionRecords::load(TouchArea::kBottom, top == bottom ? bottom + 1 : top).empty());
    ASSERT_EQ(HandicapAdvice::storedResults().size(), 1u);
    EXPECT_EQ(HandicapAdvice::storedResults()[0].score[1], MainGame::kWinningScore);

    // The bottom player's records panel, opened from his half: a first record is a new best.
    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    MenuItem* records = panel->getItem(TouchArea::kBottom, BattleEndPanel::kRecordsTag);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(panel->getItem(TouchArea::kBottom, BattleEndPanel::kFairRematchTag), nullptr) << "one battle is no advice";
    tap(worldOf(records));
    EXPECT_TRUE(panel->isRecordsOpen(TouchArea::kBottom));
    EXPECT_FALSE(panel->isRecordsOpen(TouchArea::kTop));
    EXPECT_FALSE(records->isVisible());
    const std::string text = panel->recordsText(TouchArea::kBottom);
    EXPECT_NE(text.find("Your records | New best | Fastest, ms | Mean, ms | 100 | 100"), std::string::npos) << text;

    // A restart keeps both players' records and the result.
    restartProcess();
    createApp();
    EXPECT_EQ(ReactionRecords::load(TouchArea::kTop, top).rules[4].fastestMs, 200);
    const ReactionRecords::Rule kept = ReactionRecords::load(TouchArea::kBottom, bottom).rules[4];
    EXPECT_EQ(kept.taps, 1);
    EXPECT_EQ(kept.fastestMs, 100);
    EXPECT_EQ(HandicapAdvice::storedResults().size(), 1u);
    HandicapAdvice::Pair pair;
    ASSERT_TRUE(HandicapAdvice::lastPair(pair));
    EXPECT_EQ(pair.character[0], top);
    EXPECT_EQ(pair.character[1], bottom);
}

TEST_F(HandicapBattleTest, ClearingRecordsTakesTwoTapsAndPracticeKeepsNoneForTheComputer)
{
    // The computer plays the top half of a practice battle: only the player below has records.
    startBattle(true);
    auto* rule = new TimedStatement(4);
    rule->script = {true, true};
    game->setStatement(4, rule);
    GameData::statementLock[4] = kStatementSelected;
    chooseCharacters();
    tap(bottomTarget());
    for (int i = 0; i < 400 && game->getCurrentStatement() != rule; ++i) {
        frames(1);
    }
    const int bottom = game->getChosen().bottomCharacter;
    game->getBottomArea()->updateScore(MainGame::kWinningScore - 1);
    ASSERT_TRUE(nextQuestion(rule));
    frames(8);
    tap(bottomTarget());
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);
    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getItem(TouchArea::kTop, BattleEndPanel::kRecordsTag), nullptr);
    // On disk, as a fresh process reads them.
    UserDefaults::getInstance()->resetForTests();
    EXPECT_TRUE(ReactionRecords::load(TouchArea::kTop, game->getChosen().topCharacter).empty());
    ASSERT_FALSE(ReactionRecords::load(TouchArea::kBottom, bottom).empty());
    EXPECT_TRUE(HandicapAdvice::storedResults().empty()) << "practice is not two players";

    tap(worldOf(panel->getItem(TouchArea::kBottom, BattleEndPanel::kRecordsTag)));
    MenuItem* clear = panel->getItem(TouchArea::kBottom, BattleEndPanel::kClearTag);
    ASSERT_NE(clear, nullptr);
    tap(worldOf(clear));
    EXPECT_FALSE(ReactionRecords::load(TouchArea::kBottom, bottom).empty()) << "one tap only asks";
    EXPECT_EQ(panel->itemText(TouchArea::kBottom, BattleEndPanel::kClearTag), "Tap again");
    tap(worldOf(panel->getItem(TouchArea::kBottom, BattleEndPanel::kClearTag)));
    UserDefaults::getInstance()->resetForTests();
    EXPECT_TRUE(ReactionRecords::load(TouchArea::kBottom, bottom).empty());
    EXPECT_EQ(panel->getItem(TouchArea::kBottom, BattleEndPanel::kClearTag), nullptr);
    EXPECT_NE(panel->recordsText(TouchArea::kBottom).find("No records yet"), std::string::npos);
    EXPECT_TRUE(panel->isRecordsOpen(TouchArea::kBottom));
    EXPECT_EQ(game->getBattleState(), MainGame::kOver) << "the taps did not reach the battle";
}

TEST_F(HandicapBattleTest, FairRematchTakesTheSuggestionAndTheRematchPlaysWithIt)
{
    TimedStatement* rule = battleOnOneRule({true});
    HandicapAdvice::Pair pair;
    pair.character[0] = game->getChosen().topCharacter;
    pair.character[1] = game->getChosen().bottomCharacter;
    // Two earlier battles the bottom player won 5 to 0; this one he wins too.
    HandicapAdvice::forget();
    for (int i = 0; i < 2; ++i) {
        HandicapAdvice::recordBattle(pair, result(0, 0, 0, 5));
    }
    game->getBottomArea()->updateScore(MainGame::kWinningScore - 1);
    ASSERT_TRUE(nextQuestion(rule));
    frames(5);
    tap(bottomTarget());
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);

    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    MenuItem* fair = panel->getItem(TouchArea::kBottom, BattleEndPanel::kFairRematchTag);
    ASSERT_NE(fair, nullptr);
    // Each half says whose handicap it is from its own side.
    EXPECT_EQ(panel->itemText(TouchArea::kBottom, BattleEndPanel::kFairRematchTag), "Fair rematch | you +0.10 s");
    EXPECT_EQ(panel->itemText(TouchArea::kTop, BattleEndPanel::kFairRematchTag), "Fair rematch | rival +0.10 s");
    EXPECT_EQ(Handicap::load(), setting(0, 0)) << "nothing taken yet";

    tap(worldOf(panel->getItem(TouchArea::kTop, BattleEndPanel::kFairRematchTag)));
    frames(1);
    auto* again = dynamic_cast<MainGame*>(runningScene()->getChildByTag(Common::kMainLayerTag));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, game);
    EXPECT_EQ(Handicap::load(), setting(0, 100));
    EXPECT_EQ(again->getHandicap(), setting(0, 100));
    EXPECT_TRUE(again->isQuickStart());
}

TEST(HandicapAdviceTest, SuggestsFromWhoWonAndByHowMuchOverTheLastFewBattles)
{
    using HandicapAdvice::Result;
    struct Case {
        const char* what;
        std::vector<Result> results;
        bool ready;
        Handicap::Setting expected;
    } cases[] = {
        {"nothing played", {}, false, setting(0, 0)},
        {"two battles are not enough", {result(0, 0, 0, 5), result(0, 0, 0, 5)}, false, setting(0, 100)},
        {"the bottom player wins clearly", {result(0, 0, 0, 5), result(0, 0, 0, 5), result(0, 0, 0, 5)}, true,
         setting(0, 100)},
        {"close wins ask for little", {result(0, 0, 4, 5), result(0, 0, 4, 5), result(0, 0, 4, 5)}, true, setting(0, 20)},
        {"a fall to -5 is a win for the other", {result(0, 0, 1, -5), result(0, 0, 1, -5), result(0, 0, 1, -5)}, true,
         setting(120, 0)},
        // At 0.1 s for the bottom player: -140, -40 and +20 point to 0.05 s on average.
        {"mixed results at a handicap", {result(0, 100, 3, 5), result(0, 100, 5, 2), result(0, 100, 1, -5)}, true,
         setting(0, 50)},
        {"even results need none", {result(0, 0, 5, 2), result(0, 0, 2, 5), result(0, 0, 5, 1), result(0, 0, 1, 5)}, true,
         setting(0, 0)},
        {"only the last five count",
         {result(0, 0, 5, -5), result(0, 0, 0, 5), result(0, 0, 0, 5), result(0, 0, 0, 5), result(0, 0, 0, 5),
          result(0, 0, 0, 5)},
         true, setting(0, 100)},
        {"no more than the most there is",
         {result(0, 500, -5, 5), result(0, 500, -5, 5), result(0, 500, -5, 5)}, true, setting(0, Handicap::kMaxMs)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HandicapAdvice::Suggestion s = HandicapAdvice::suggest(c.results);
        EXPECT_EQ(s.ready, c.ready);
        EXPECT_EQ(s.setting, c.expected) << s.setting.delayMs[0] << "," << s.setting.delayMs[1];
        EXPECT_EQ(s.battles, std::min<int>(static_cast<int>(c.results.size()), HandicapAdvice::kWindow));
    }
}

class HandicapStorageTest : public GameFixture {};

TEST_F(HandicapStorageTest, ResultsFollowThePairOfCharactersAndSkipDamagedEntries)
{
    HandicapAdvice::Pair pair;
    pair.character[0] = 2;
    pair.character[1] = 7;
    for (int i = 0; i < HandicapAdvice::kWindow + 2; ++i) {
        HandicapAdvice::recordBattle(pair, result(0, 50, i % 2 ? 5 : 1, i % 2 ? 2 : 5));
    }
    ASSERT_EQ(HandicapAdvice::storedResults().size(), static_cast<size_t>(HandicapAdvice::kWindow));
    EXPECT_EQ(UserDefaults::getInstance()->getStringForKey(Keys::kHandicapPair), "3,8");

    // The same two on swapped sides keep their results, turned round: the handicap follows its player.
    HandicapAdvice::Pair swapped;
    swapped.character[0] = 7;
    swapped.character[1] = 2;
    HandicapAdvice::recordBattle(swapped, result(0, 0, 5, 0));
    std::vector<HandicapAdvice::Result> kept = HandicapAdvice::storedResults();
    ASSERT_EQ(kept.size(), static_cast<size_t>(HandicapAdvice::kWindow));
    EXPECT_EQ(kept.front().delayMs[0], 50);
    EXPECT_EQ(kept.front().delayMs[1], 0);
    EXPECT_EQ(kept.back().score[0], 5);

    // Another pair starts anew.
    HandicapAdvice::Pair other;
    other.character[0] = 2;
    other.character[1] = 3;
    HandicapAdvice::recordBattle(other, result(0, 0, 0, 5));
    EXPECT_EQ(HandicapAdvice::storedResults().size(), 1u);

    // What a damaged store holds: only whole entries within range are read.
    UserDefaults::getInstance()->setStringForKey(Keys::kHandicapResults,
                                                 "0:0:5:1;junk;;9999:0:5:0;0:50:-5:2;0:0:5;1:2:3:4:5;0:0:77:1");
    kept = HandicapAdvice::storedResults();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(HandicapAdvice::formatResults(kept), "0:0:5:1;0:50:-5:2");
    UserDefaults::getInstance()->setStringForKey(Keys::kHandicapPair, "0,19");
    EXPECT_TRUE(HandicapAdvice::storedResults().empty()) << "no such characters";
}

class ReactionRecordsTest : public GameFixture {};

TEST_F(ReactionRecordsTest, FastestAndMeanPerRuleAndPlayerAndNothingFromDamage)
{
    ReactionTimes battle;
    battle.record(ReactionTimes::kBottom, 3, true, 400.f);
    battle.record(ReactionTimes::kBottom, 3, true, 299.6f);
    battle.record(ReactionTimes::kBottom, 3, false, 120.f);  // wrong taps set no record
    battle.record(ReactionTimes::kBottom, 5, true, -1.f);    // nor right ones of unknown time
    battle.record(ReactionTimes::kTop, 3, true, 250.f);      // nor the other player's
    const ReactionRecords::Player before = ReactionRecords::add(ReactionTimes::kBottom, 4, battle, ReactionTimes::kBottom);
    EXPECT_TRUE(before.empty());

    ReactionTimes next;
    next.record(ReactionTimes::kBottom, 3, true, 500.f);
    ReactionRecords::add(ReactionTimes::kBottom, 4, next, ReactionTimes::kBottom);
    const ReactionRecords::Rule r = ReactionRecords::load(ReactionTimes::kBottom, 4).rules[3];
    EXPECT_EQ(r.taps, 3);
    EXPECT_EQ(r.fastestMs, 300);
    EXPECT_NEAR(r.meanMs(), 400.0, 0.01);
    EXPECT_EQ(ReactionRecords::load(ReactionTimes::kBottom, 4).rules[5].taps, 0);
    // The same character at the other side, and another character at this side, are other players.
    EXPECT_TRUE(ReactionRecords::load(ReactionTimes::kTop, 4).empty());
    EXPECT_TRUE(ReactionRecords::load(ReactionTimes::kBottom, 5).empty());

    ReactionRecords::clear(ReactionTimes::kBottom, 4);
    EXPECT_TRUE(ReactionRecords::load(ReactionTimes::kBottom, 4).empty());

    // A damaged store: entries out of range or that cannot be (a fastest above the mean) are skipped.
    const ReactionRecords::Player read =
        ReactionRecords::parse("3:2:700:300;x;13:1:5:5;4:0:0:0;5:1:9:90;6:2:-4:1;7:1:400:400;8:9999999999999:1:1");
    EXPECT_EQ(ReactionRecords::format(read), "3:2:700:300;7:1:400:400");
}

} // namespace
} // namespace zxtest
