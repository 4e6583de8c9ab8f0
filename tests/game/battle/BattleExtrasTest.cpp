// The finished battle's reaction times and rematch: what a tap records, what the panel shows, and the
// battle that starts again with the same characters and missions.
#include "support/BattleFixture.h"

#include "app/GameApp.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "battle/BattleEndPanel.h"
#include "battle/CharacterSelection.h"
#include "battle/MainGame.h"
#include "common/ReactionTimes.h"
#include "battle/Rematch.h"
#include "battle/TouchArea.h"
#include "battle/statements/Statement0.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace engine;

namespace zxtest {
namespace {

// A rule whose every question begins to hold half a second in, as a head flying into the zone does.
class LateStatement : public StatementBase {
public:
    explicit LateStatement(int n) : StatementBase(n) {}
    void advance(float) override
    {
        if (questionStartTime == 0.f || elapsedTime - questionStartTime > getQuestionTime()) {
            goNextQuestion();
            ++asked;
        }
        if (elapsedTime - questionStartTime >= 0.5f) {
            setHolding(true);
        }
    }
    void goNextQuestion() override
    {
        StatementBase::goNextQuestion();
        setHolding(false);
    }
    float getQuestionTime() override { return 2.f; }
    int getAiAction() override { return 0; }

    int asked = 0;
};

class BattleExtrasTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        FileUtils::getInstance()->setSearchResolutionsOrder({"2048/en", "2048", "."});
        for (const char* name : {"button_times.png", "button_rematch.png"}) {
            addFrame(name, 300, 120);
        }
        char name[32];
        for (int n = 1; n <= 12; ++n) {
            std::snprintf(name, sizeof name, "statement%d_icon.png", n);
            addFrame(name, 350, 350);
        }
        Rematch::cancel();
    }
    void TearDown() override
    {
        Rematch::cancel();
        BattleFixture::TearDown();
    }

    static void addFrame(const char* name, int width, int height)
    {
        SpriteFrame* frame = SpriteFrame::create(Texture2D::createEmpty(width, height),
                                                 Rect(0.f, 0.f, float(width), float(height)));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    // Taps the tutorial away and waits out the countdown until the rule is entered, before its first
    // question.
    void countdownInto(TimedStatement* rule)
    {
        tap(bottomTarget());  // a tap on the countdown is no judged tap
        for (int i = 0; i < 400 && game->getCurrentStatement() != rule; ++i) {
            frames(1);
        }
        ASSERT_EQ(game->getCurrentStatement(), rule);
        ASSERT_EQ(rule->asked, 0);
    }

    // Waits for the rule's next question; true when it began.
    bool nextQuestion(TimedStatement* rule, int limit = 400)
    {
        const int asked = rule->asked;
        for (int i = 0; i < limit && rule->asked == asked; ++i) {
            frames(1);
        }
        return rule->asked > asked;
    }

    // A tap whose finger lifts (and so is judged) in the frame after `wait` more frames and its own
    // down frame: wait + 1 frames after the question began.
    void tapAfter(int wait, const Vec2& target)
    {
        frames(wait);
        tap(target);
    }

    BattleEndPanel* endPanel() const
    {
        return game ? dynamic_cast<BattleEndPanel*>(game->getChildByTag(BattleEndPanel::kTag)) : nullptr;
    }

    // Ends a battle that is being played with one more right tap of the bottom player.
    void winWithBottom(TimedStatement* rule)
    {
        game->getBottomArea()->updateScore(MainGame::kWinningScore - 1);
        rule->script.assign(rule->asked + 10, true);
        ASSERT_TRUE(nextQuestion(rule));
        tapAfter(5, bottomTarget());
        ASSERT_EQ(game->getBattleState(), MainGame::kOver);
    }

    Vec2 worldOf(Node* node) const { return node->getParent()->convertToWorldSpace(node->getPosition()); }
};

TEST_F(BattleExtrasTest, JudgedTapsKeepTheirPlayerAnswerAndStatementClockTime)
{
    startBattle();
    auto* rule = new TimedStatement(4);
    rule->script = {true, true, false, false};
    game->setStatement(4, rule);
    GameData::statementLock[4] = kStatementSelected;
    chooseCharacters();
    countdownInto(rule);
    EXPECT_TRUE(game->getReactionTimes().empty());

    // Question 1 holds: the bottom player lifts 30 frames in, half a second.
    ASSERT_TRUE(nextQuestion(rule));
    tapAfter(29, bottomTarget());
    // A second tap on the answered question is ignored and not recorded.
    tap(topTarget());
    // Question 2 (after the rest) holds: the top player, 15 frames in.
    ASSERT_TRUE(nextQuestion(rule));
    tapAfter(14, topTarget());
    // Question 3 does not hold: the bottom player taps 6 frames in.
    ASSERT_TRUE(nextQuestion(rule));
    tapAfter(5, bottomTarget());

    const std::vector<ReactionTimes::Tap>& taps = game->getReactionTimes().taps();
    ASSERT_EQ(taps.size(), 3u);
    struct Expected {
        int player;
        bool right;
        float ms;
    } expected[] = {{TouchArea::kBottom, true, 500.f}, {TouchArea::kTop, true, 250.f}, {TouchArea::kBottom, false, 100.f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(taps[i].player, expected[i].player) << i;
        EXPECT_EQ(taps[i].rule, 4) << i;
        EXPECT_EQ(taps[i].right, expected[i].right) << i;
        EXPECT_NEAR(taps[i].ms, expected[i].ms, 0.5f) << i;
    }
    const ReactionTimes::Figures bottom = game->getReactionTimes().figures(ReactionTimes::kBottom);
    EXPECT_EQ(bottom.right, 1);
    EXPECT_EQ(bottom.wrong, 1);
    EXPECT_NEAR(bottom.meanMs, 500.0, 0.5);
    EXPECT_NEAR(bottom.fastestMs, 500.f, 0.5f);
    EXPECT_EQ(game->getReactionTimes().fasterOn(4), ReactionTimes::kTop);
    // The scores followed the same taps.
    EXPECT_EQ(game->getBottomArea()->getScore(), 0);
    EXPECT_EQ(game->getTopArea()->getScore(), 1);
}

TEST_F(BattleExtrasTest, ARuleThatHoldsPartwayCountsTheReactionFromTheMomentItHolds)
{
    startBattle();
    auto* rule = new LateStatement(7);
    game->setStatement(7, rule);
    GameData::statementLock[7] = kStatementSelected;
    chooseCharacters();
    tap(bottomTarget());
    for (int i = 0; i < 400 && game->getCurrentStatement() != rule; ++i) {
        frames(1);
    }
    ASSERT_EQ(game->getCurrentStatement(), rule);
    for (int i = 0; i < 100 && !rule->isHolding(); ++i) {
        frames(1);
    }
    ASSERT_TRUE(rule->isHolding());
    // Lifted 12 frames after the rule began to hold, 42 after its question began.
    tapAfter(11, bottomTarget());
    const std::vector<ReactionTimes::Tap>& taps = game->getReactionTimes().taps();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_TRUE(taps[0].right);
    EXPECT_NEAR(taps[0].ms, 200.f, 0.5f);
}

TEST_F(BattleExtrasTest, FinishedBattleShowsEachPlayerTheirTimesFirst)
{
    startBattle();
    auto* rule = new TimedStatement(4);
    rule->script = {true, true};
    game->setStatement(4, rule);
    GameData::statementLock[4] = kStatementSelected;
    chooseCharacters();
    countdownInto(rule);
    ASSERT_TRUE(nextQuestion(rule));
    tapAfter(11, topTarget());  // 200 ms
    EXPECT_EQ(endPanel(), nullptr) << "no panel while the battle runs";
    winWithBottom(rule);        // 100 ms, and the battle is over

    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    MenuItem* bottomPanel = panel->getItem(ReactionTimes::kBottom, BattleEndPanel::kPanelTag);
    MenuItem* times = panel->getItem(ReactionTimes::kBottom, BattleEndPanel::kTimesTag);
    ASSERT_NE(bottomPanel, nullptr);
    ASSERT_NE(times, nullptr);
    EXPECT_FALSE(bottomPanel->isVisible());
    EXPECT_TRUE(panel->getItem(ReactionTimes::kTop, BattleEndPanel::kRematchTag)->isVisible());

    // The top player's button, turned with his half, opens both copies.
    tap(worldOf(panel->getItem(ReactionTimes::kTop, BattleEndPanel::kTimesTag)));
    EXPECT_TRUE(panel->isPanelOpen());
    EXPECT_TRUE(bottomPanel->isVisible());
    EXPECT_FALSE(times->isVisible());
    EXPECT_EQ(game->getBattleState(), MainGame::kOver) << "the tap did not reach the battle";

    // Rows: right, wrong, mean, fastest, with "you" first; then who was faster on the rule.
    const std::string bottomText = panel->panelText(ReactionTimes::kBottom);
    const std::string topText = panel->panelText(ReactionTimes::kTop);
    EXPECT_NE(bottomText.find("Right taps | 1 | 1 | Wrong taps | 0 | 0 | Mean | 100 ms | 200 ms | Fastest | 100 ms | 200 ms"),
              std::string::npos)
        << bottomText;
    EXPECT_NE(topText.find("Mean | 200 ms | 100 ms"), std::string::npos) << topText;
    EXPECT_NE(bottomText.find("Faster on average | You"), std::string::npos) << bottomText;
    EXPECT_NE(topText.find("Faster on average | Rival"), std::string::npos) << topText;

    // A tap on the open panel closes it and leaves the finished battle where it is.
    tap(worldOf(bottomPanel));
    EXPECT_FALSE(panel->isPanelOpen());
    EXPECT_TRUE(times->isVisible());
    EXPECT_EQ(runningScene()->getChildByTag(Common::kMainLayerTag), game);
}

TEST_F(BattleExtrasTest, RematchKeepsCharactersAndMissionsAndSkipsToTheCountdown)
{
    startBattle();
    auto* rule = new TimedStatement(4);
    game->setStatement(4, rule);
    GameData::statementLock[4] = kStatementSelected;
    // The bottom player turns his carousel once: the two choose different characters.
    game->getBottomSelection()->goNext(true);
    seconds(0.4f);
    const int bottomCharacter = game->getBottomSelection()->getUnlocked(game->getBottomSelection()->getSelectedcurrId());
    const int topCharacter = game->getTopSelection()->getUnlocked(game->getTopSelection()->getSelectedcurrId());
    ASSERT_NE(topCharacter, bottomCharacter);
    chooseCharacters();
    countdownInto(rule);
    winWithBottom(rule);
    // The missions as a menu could have left them: the rematch must not touch them.
    GameData::statementLock[7] = kStatementFreeSelected;
    GameData::statementLock[9] = kStatementDeselected;
    int locks[GameData::kEntries];
    std::copy(GameData::statementLock, GameData::statementLock + GameData::kEntries, locks);

    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    tap(worldOf(panel->getItem(ReactionTimes::kBottom, BattleEndPanel::kRematchTag)));
    frames(1);
    auto* again = dynamic_cast<MainGame*>(runningScene()->getChildByTag(Common::kMainLayerTag));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, game);
    game = again;
    EXPECT_TRUE(again->isQuickStart());
    EXPECT_FALSE(Rematch::pending());
    EXPECT_EQ(again->getBattleState(), MainGame::kPlaying);
    EXPECT_EQ(again->getCurrentStatement(), again->getStatement(0));
    EXPECT_EQ(again->getTopSelection(), nullptr);
    EXPECT_EQ(again->getBottomSelection(), nullptr);
    EXPECT_EQ(again->getTopArea()->getScore(), 0);
    EXPECT_TRUE(again->getReactionTimes().empty());
    for (int n = 1; n <= GameData::kStatements; ++n) {
        EXPECT_EQ(GameData::statementLock[n], locks[n]) << n;
    }
    // Each half shows the character it played with.
    auto shows = [](TouchArea* area, int character) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "select_char_%db.png", character + 1);
        SpriteFrame* wanted = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        for (Node* child : area->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && wanted && sprite->getSpriteFrame() == wanted) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(shows(again->getTopArea(), topCharacter));
    EXPECT_TRUE(shows(again->getBottomArea(), bottomCharacter));
    EXPECT_FALSE(shows(again->getBottomArea(), topCharacter));
    // No tutorial to tap away: the lights are counting down already and the rules follow.
    auto* countdown = static_cast<Statement0*>(again->getStatement(0));
    ASSERT_NE(countdown->getTutorial(), nullptr);
    EXPECT_FALSE(countdown->getTutorial()->isVisible());
    seconds(3.1f);
    EXPECT_NE(again->getCurrentStatement(), again->getStatement(0));
    EXPECT_TRUE(GameData::isPlayed(GameData::statementLock[again->getCurrentStatement()->getId()]));
}

TEST_F(BattleExtrasTest, OnlineEndOffersTimesOnlyWithThePeersCountsFromItsScores)
{
    startBattle(false, 1);
    auto* rule = new TimedStatement(4);
    rule->script = {true};
    game->setStatement(4, rule);
    GameData::statementLock[4] = kStatementSelected;
    tap(bottomConfirm());
    game->handleMessage("SR0");
    seconds(0.6f);
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
    seconds(0.2f);
    ASSERT_TRUE(nextQuestion(rule));
    tapAfter(8, bottomTarget());  // 150 ms
    // The other device's player: right, ignored, wrong, right.
    for (const char* message : {"GS1", "GS1", "GS0", "GS1"}) {
        game->handleMessage(message);
    }
    game->handleMessage("EW900");
    seconds(0.2f);

    BattleEndPanel* panel = endPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getItem(ReactionTimes::kBottom, BattleEndPanel::kRematchTag), nullptr);
    const ReactionTimes::Figures peer = game->getReactionTimes().figures(ReactionTimes::kTop);
    EXPECT_EQ(peer.right, 2);
    EXPECT_EQ(peer.wrong, 1);
    EXPECT_EQ(peer.timedRight, 0);
    EXPECT_EQ(game->getReactionTimes().fasterOn(4), ReactionTimes::kNoComparison);
    const std::string text = panel->panelText(ReactionTimes::kBottom);
    EXPECT_NE(text.find("Right taps | 1 | 2 | Wrong taps | 0 | 1 | Mean | 150 ms | - | Fastest | 150 ms | -"),
              std::string::npos)
        << text;
}

TEST_F(BattleExtrasTest, TimesPanelKeepsItsColumnsApartAndOnScreenOnANarrowPhone)
{
    // A tall phone: the design width shrinks to 946 while the height stays 2048.
    setFrameSize(473, 1024);
    const float width = Common::getVisibleSize().width;
    ASSERT_LT(width, 950.f);
    // Slow reactions, four digits in both columns, as a long rule gives them.
    ReactionTimes times;
    times.record(ReactionTimes::kTop, 4, true, 2566.7f);
    times.record(ReactionTimes::kTop, 5, true, 1888.3f);
    times.record(ReactionTimes::kBottom, 4, true, 1616.7f);
    times.record(ReactionTimes::kBottom, 5, true, 2999.f);
    BattleEndPanel* panel = BattleEndPanel::create(times, true, Rematch::Setup());
    ASSERT_NE(panel, nullptr);

    struct Box {
        std::string text;
        float left, right, middle;
    };
    for (int player : {ReactionTimes::kTop, ReactionTimes::kBottom}) {
        SCOPED_TRACE(player);
        MenuItem* item = panel->getItem(player, BattleEndPanel::kPanelTag);
        ASSERT_NE(item, nullptr);
        ASSERT_FALSE(item->getChildren().empty());
        std::vector<Box> boxes;
        for (Node* child : item->getChildren().front()->getChildren()) {
            auto* label = dynamic_cast<Label*>(child);
            if (!label) {
                continue;
            }
            // World corners; the top half is turned, so either may be the left one.
            const Vec2 a = label->convertToWorldSpace(Vec2(0.f, 0.f));
            const Vec2 b = label->convertToWorldSpace(Vec2(label->getContentSize().width, label->getContentSize().height));
            boxes.push_back({label->getString(), std::min(a.x, b.x), std::max(a.x, b.x), (a.y + b.y) / 2});
        }
        ASSERT_GE(boxes.size(), 15u);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].left, 0.f) << boxes[i].text;
            EXPECT_LE(boxes[i].right, width) << boxes[i].text;
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const bool sameRow = std::fabs(boxes[i].middle - boxes[j].middle) < 5.f;
                const bool apart = boxes[i].right < boxes[j].left || boxes[j].right < boxes[i].left;
                EXPECT_TRUE(!sameRow || apart) << "\"" << boxes[i].text << "\" runs into \"" << boxes[j].text << "\"";
            }
        }
    }
}

TEST(ReactionTimes, FiguresPerPlayerAndRule)
{
    ReactionTimes times;
    times.record(ReactionTimes::kTop, 3, true, 400.f);
    times.record(ReactionTimes::kTop, 3, true, 300.f);
    times.record(ReactionTimes::kBottom, 3, true, 320.f);
    times.record(ReactionTimes::kBottom, 5, false, 90.f);
    times.record(ReactionTimes::kBottom, 5, true, 600.f);
    times.record(ReactionTimes::kTop, 5, true, 600.f);
    times.record(ReactionTimes::kTop, 8, false, 200.f);

    const ReactionTimes::Figures top = times.figures(ReactionTimes::kTop);
    EXPECT_EQ(top.right, 3);
    EXPECT_EQ(top.wrong, 1);
    EXPECT_NEAR(top.meanMs, (400.0 + 300.0 + 600.0) / 3, 1e-3);  // wrong taps have no say in the mean
    EXPECT_FLOAT_EQ(top.fastestMs, 300.f);
    EXPECT_EQ(times.rules(), (std::vector<int>{3, 5, 8}));
    struct Case {
        int rule;
        int faster;
    } cases[] = {{3, ReactionTimes::kBottom}, {5, ReactionTimes::kEven}, {8, ReactionTimes::kNoComparison},
                 {11, ReactionTimes::kNoComparison}};
    for (const Case& c : cases) {
        EXPECT_EQ(times.fasterOn(c.rule), c.faster) << c.rule;
    }
    const ReactionTimes::Figures none = times.figures(ReactionTimes::kBottom, 8);
    EXPECT_EQ(none.right + none.wrong, 0);
    EXPECT_LT(none.meanMs, 0.0);
    EXPECT_LT(none.fastestMs, 0.f);

    // The other device's scores: a jump of two after a lost message is two taps.
    ReactionTimes peer;
    for (int score : {1, 0, 0, 2, -1}) {
        peer.recordPeerScore(ReactionTimes::kTop, score);
    }
    EXPECT_EQ(peer.figures(ReactionTimes::kTop).right, 3);
    EXPECT_EQ(peer.figures(ReactionTimes::kTop).wrong, 4);
    EXPECT_TRUE(peer.rules().empty());
    // Whatever number the other device sends, at most ten taps come of it.
    peer.recordPeerScore(ReactionTimes::kTop, 2147483647);
    peer.recordPeerScore(ReactionTimes::kTop, -2147483647 - 1);
    EXPECT_EQ(peer.taps().size(), 7u + 20u);
}

} // namespace
} // namespace zxtest
