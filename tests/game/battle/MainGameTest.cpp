/*
 * Plays whole battles through the fixture with taps, the back key and advanced frames, then reads
 * state, scores and visibility from the game node. A battle runs through selection, countdown and
 * scripted statements to its end, and playing() takes a test straight past the countdown. A
 * scripted statement's answer decides whether a tap adds a point, costs one or leaves the score
 * alone, while judged counts the taps that reached it. Scene changes need a frame to take effect,
 * so tests run frames(1) before looking at the running scene.
 */
#include "support/BattleFixture.h"

#include "app/GameApp.h"
#include "app/SceneHandler.h"
#include "app/SceneManager.h"
#include "battle/CharacterSelection.h"
#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "battle/statements/Statement0.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"

#include <algorithm>
#include <map>
#include <typeinfo>

using namespace engine;

namespace zxtest {
namespace {

// Stands in for the main menu so that leaving the battle has somewhere to go.
class OtherScene : public Layer {
public:
    // The layer goes in under tag 8 because the tests that leave a battle look up child 8 of the
    // running scene.
    static Scene* scene()
    {
        Scene* scene = Scene::create();
        scene->addChild(createAutoreleased<OtherScene>(), 0, 8);
        return scene;
    }
};

class MainGameTest : public BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        if (!GameApp::sceneManager->hasScene(3)) {
            GameApp::sceneManager->registerScene(new SceneHandler<OtherScene>(3));
        }
    }

    // A battle in the playing state with the given scripted statements selected.
    std::vector<ScriptedStatement*> playing(const std::vector<int>& numbers, bool practice = false,
                                            std::vector<int>* turns = nullptr)
    {
        // The statements must be in place before the characters are chosen, since the second
        // choice starts the battle at once. When turns is given, it collects the numbers of the
        // statements in the order they get their turn.
        startBattle(practice);
        auto made = useStatements(numbers, turns);
        chooseCharacters();
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one. A failure here is recorded and the test carries on.
        EXPECT_EQ(game->getBattleState(), MainGame::kPlaying);
        playCountdown();
        return made;
    }

    Node* badge() const { return game->getChildByTag(MainGame::kBadgeTag); }
    // A missing child counts as not shown, so a false result alone does not prove that the picture
    // exists.
    bool shows(TouchArea* area, int tag) const
    {
        Node* node = area->getChildByTag(tag);
        return node && node->isVisible();
    }
};

TEST_F(MainGameTest, SeedGivesTheKnownStatementOrders)
{
    // The exact tables are pinned because an online battle takes a bare seed from the other device
    // and rebuilds the order from it. Two devices with different tables would play different
    // statements.
    const std::map<int, std::vector<int>> expected = {
        {1, {11, 6, 7, 8, 9, 10, 12, 1, 2, 3, 4, 5}},
        {6, {12, 4, 5, 6, 1, 8, 9, 10, 11, 7, 2, 3}},
    };
    for (const auto& [seed, order] : expected) {
        int table[MainGame::kOrderSize];
        MainGame::fillStatementOrder(seed, table);
        EXPECT_EQ(std::vector<int>(table, table + 12), order) << "seed " << seed;
    }
    // Every seed orders 1..12 and leaves the unused entries alone.
    for (int seed = 1; seed <= 6; ++seed) {
        int table[MainGame::kOrderSize];
        MainGame::fillStatementOrder(seed, table);
        // Sorting a copy and comparing entry i with i + 1 shows that each number from 1 to 12
        // occurs exactly once, with no duplicate and no gap.
        std::vector<int> sorted(table, table + 12);
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(sorted[i], i + 1) << "seed " << seed;
        }
        // An unused entry holds its index plus one, so index 12 holds 13 and index 49 holds 50.
        // kOrderSize must be at least 50 for these reads.
        EXPECT_EQ(table[12], 13);
        EXPECT_EQ(table[49], 50);
    }
}

TEST_F(MainGameTest, BuildsChildrenWithTheirTagsAndStartsSelecting)
{
    startBattle();
    ASSERT_NE(game, nullptr);
    for (int tag : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113}) {
        EXPECT_NE(game->getChildByTag(tag), nullptr) << "tag " << tag;
    }
    EXPECT_FALSE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());
    EXPECT_FALSE(game->getChildByTag(MainGame::kTimeBarTag)->isVisible());
    EXPECT_FALSE(badge()->isVisible());
    ASSERT_NE(game->getQuitPanel(), nullptr);
    EXPECT_FALSE(game->getQuitPanel()->isVisible());
    EXPECT_EQ(game->getBattleState(), MainGame::kSelecting);
    EXPECT_EQ(game->getCurrentStatement(), nullptr);
    // The top half is turned about the far corner.
    Node* top = game->getChildByTag(MainGame::kTopAreaTag);
    EXPECT_FLOAT_EQ(top->getRotation(), 180.f);
    // A half turn takes the local point (100, 200) to (w - 100, h - 200), which puts the area's
    // local origin at the world point (w, h).
    Vec2 shown = top->convertToWorldSpace(Vec2(100.f, 200.f));
    EXPECT_NEAR(shown.x, w() - 100.f, 0.01f);
    EXPECT_NEAR(shown.y, h() - 200.f, 0.01f);
}

TEST_F(MainGameTest, BothChoicesStartTheCountdownWithAnOrderFromTheSeed)
{
    startBattle();
    chooseCharacters();
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);
    // Slot 0 holds the countdown, which is the current statement before any numbered one gets its
    // turn.
    EXPECT_EQ(game->getCurrentStatement(), game->getStatement(0));
    EXPECT_EQ(game->getTopSelection(), nullptr);
    // The selection nodes must be gone from the tree, not just hidden, so the lookup by tag has to
    // return null.
    EXPECT_EQ(game->getChildByTag(MainGame::kTopSelectionTag), nullptr);
    EXPECT_EQ(game->getChildByTag(MainGame::kBottomSelectionTag), nullptr);
    EXPECT_TRUE(game->getTopArea()->isEnabled());
    EXPECT_TRUE(game->getBottomArea()->isEnabled());

    // The test sets no seed, so the battle picks its own. The range is asserted first because the
    // comparison below means something only for a seed from 1 to 6.
    const int seed = game->getOrderSeed();
    ASSERT_GE(seed, 1);
    ASSERT_LE(seed, 6);
    int table[MainGame::kOrderSize];
    MainGame::fillStatementOrder(seed, table);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(game->getStatementOrder(i), table[i]);
    }
}

TEST_F(MainGameTest, TapsDuringTheCountdownNeverScore)
{
    startBattle();
    useStatements({3});
    chooseCharacters();
    auto* countdown = dynamic_cast<Statement0*>(game->getStatement(0));
    ASSERT_NE(countdown, nullptr);
    ASSERT_NE(countdown->getTutorial(), nullptr);
    EXPECT_TRUE(countdown->getTutorial()->isVisible());
    // Four taps on each half are enough to dismiss the tutorial, yet both scores stay at 0 and the
    // countdown remains the current statement.
    for (int i = 0; i < 4; ++i) {
        tap(bottomTarget());
        tap(topTarget());
    }
    EXPECT_FALSE(countdown->getTutorial()->isVisible());
    EXPECT_EQ(game->getTopArea()->getScore(), 0);
    EXPECT_EQ(game->getBottomArea()->getScore(), 0);
    EXPECT_EQ(game->getCurrentStatement(), countdown);
}

TEST_F(MainGameTest, RightTapsWinAtFiveWithTheBadgeOnlyBefore)
{
    auto made = playing({4});
    ASSERT_EQ(game->getCurrentStatement(), made[0]);
    // Scores 1 to 4 each bring the badge up on the next frame, and it must be gone again 1.1
    // seconds later. The fifth point is left out because it ends the battle and must show no
    // badge.
    for (int expected = 1; expected <= 4; ++expected) {
        tap(bottomTarget());
        EXPECT_EQ(game->getBottomArea()->getScore(), expected);
        frames(1);
        EXPECT_TRUE(badge()->isVisible()) << "score " << expected;
        seconds(1.1f);
        EXPECT_FALSE(badge()->isVisible());
    }
    tap(bottomTarget());
    frames(1);
    EXPECT_EQ(game->getBottomArea()->getScore(), 5);
    EXPECT_FALSE(badge()->isVisible());
    // An action still running could bring the badge up later, over the result, so being hidden at
    // this moment is not enough.
    EXPECT_EQ(badge()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(game->getBattleState(), MainGame::kOver);
    EXPECT_TRUE(made[0]->isFinish());
    EXPECT_TRUE(shows(game->getBottomArea(), TouchArea::kWinTag));
    EXPECT_TRUE(shows(game->getTopArea(), TouchArea::kLoseTag));
    EXPECT_FALSE(shows(game->getBottomArea(), TouchArea::kLoseTag));

    // Over: further taps change nothing.
    const int judged = made[0]->judged;
    tap(bottomTarget());
    EXPECT_EQ(made[0]->judged, judged);
    EXPECT_EQ(game->getBottomArea()->getScore(), 5);
}

TEST_F(MainGameTest, AWrongTapEndsTheBattleOnlyAtMinusFive)
{
    // The two cases sit on either side of the limit: from -4 a wrong tap gives -5 and ends the
    // battle, from -3 it gives -4 and play goes on.
    struct Case {
        int startScore;
        bool ends;
    };
    for (const Case c : {Case{-4, true}, Case{-3, false}}) {
        auto made = playing({4});
        made[0]->answer = -1;
        // updateScore sets the score directly, which saves tapping down to the starting value.
        game->getTopArea()->updateScore(c.startScore);
        tap(topTarget());
        frames(1);
        EXPECT_EQ(game->getTopArea()->getScore(), c.startScore - 1);
        // Comparing with c.ends checks both outcomes in one line: the end and its pictures must
        // appear in the first case and stay away in the second.
        EXPECT_EQ(game->getBattleState() == MainGame::kOver, c.ends) << "from " << c.startScore;
        EXPECT_EQ(shows(game->getTopArea(), TouchArea::kLoseTag), c.ends);
        EXPECT_EQ(shows(game->getBottomArea(), TouchArea::kWinTag), c.ends);
    }
}

TEST_F(MainGameTest, AnIgnoredTapChangesNoScore)
{
    auto made = playing({4});
    made[0]->answer = 0;
    tap(bottomTarget());
    // One judged tap with the score still at 0 shows that the tap arrived and was ignored, not
    // lost on the way.
    EXPECT_EQ(made[0]->judged, 1);
    EXPECT_EQ(game->getBottomArea()->getScore(), 0);
    EXPECT_EQ(game->getBattleState(), MainGame::kPlaying);
}

TEST_F(MainGameTest, PracticeComputerTapsThroughTheBattleAndCanLose)
{
    auto made = playing({4}, /*practice=*/true);
    made[0]->answer = -1;
    // The computer plays the top half, so with every answer wrong its own score falls while the
    // bottom half stays at 0 and still wins.
    made[0]->aiAction = 1;
    frames(1);
    EXPECT_EQ(game->getTopArea()->getScore(), -1);
    // Ten frames are more than the four wrong taps still needed from -1. The score must stop at
    // -5, which shows that the computer no longer taps once the battle is over.
    frames(10);
    EXPECT_EQ(game->getTopArea()->getScore(), -5);
    EXPECT_EQ(game->getBattleState(), MainGame::kOver);
    EXPECT_TRUE(shows(game->getTopArea(), TouchArea::kLoseTag));
    EXPECT_TRUE(shows(game->getBottomArea(), TouchArea::kWinTag));
    EXPECT_EQ(game->getBottomArea()->getScore(), 0);
}

TEST_F(MainGameTest, TopHalfIgnoresFingersInPracticeButThePauseTargetWorks)
{
    auto made = playing({4}, /*practice=*/true);
    tap(topTarget());
    // Zero judged taps means the finger was dropped before the statement saw it. The bottom tap
    // below proves that the same statement does accept taps.
    EXPECT_EQ(made[0]->judged, 0);
    EXPECT_EQ(game->getTopArea()->getScore(), 0);
    tap(bottomTarget());
    EXPECT_EQ(made[0]->judged, 1);

    tap(pauseTarget());
    EXPECT_TRUE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());
}

TEST_F(MainGameTest, TopHalfTapsCountInALocalBattle)
{
    auto made = playing({4});
    tap(topTarget());
    EXPECT_EQ(made[0]->judged, 1);
    EXPECT_EQ(game->getTopArea()->getScore(), 1);
    EXPECT_EQ(game->getBottomArea()->getScore(), 0);
}

TEST_F(MainGameTest, TwoPlayableStatementsAlternateInTheOrderOfTheSeed)
{
    // In the table of seed 1, number 2 sits at index 8 and 5 at index 11. In that of seed 6, 5
    // sits at index 2 and 2 at index 10. Numbers without a selected statement are passed over and
    // the order starts again after its end, which gives the alternating turns.
    struct Case {
        int seed;
        std::vector<int> turns;
    };
    // Seed 1 puts 2 before 5; seed 6 puts 5 before 2.
    for (const Case& c : {Case{1, {2, 5, 2, 5, 2}}, Case{6, {5, 2, 5, 2, 5}}}) {
        std::vector<int> turns;
        startBattle();
        // The seed is set before the characters are chosen, and the check after chooseCharacters()
        // makes sure that the choice does not replace it.
        game->setOrderSeed(c.seed);
        auto made = useStatements({2, 5}, &turns);
        for (auto* statement : made) {
            statement->turnFrames = 10;
        }
        chooseCharacters();
        EXPECT_EQ(game->getOrderSeed(), c.seed);
        playCountdown();
        // Five turns of 10 frames take 50 frames, which leaves 10 for the changes between them.
        // Turns beyond the fifth are cut off before comparing.
        frames(60);
        ASSERT_GE(turns.size(), c.turns.size()) << "seed " << c.seed;
        turns.resize(c.turns.size());
        EXPECT_EQ(turns, c.turns) << "seed " << c.seed;
        EXPECT_GT(made[0]->leaves, 0);
    }
}

TEST_F(MainGameTest, NothingPlayableEndsTheBattleAfterTheCountdown)
{
    // An empty selection still enters the playing state and runs its countdown; the battle ends
    // only when the first real statement is due.
    playing({});
    frames(2);
    EXPECT_EQ(game->getBattleState(), MainGame::kOver);
    // The current statement stays non-null after such an end, so code that asks it whether it is
    // finished needs no special case.
    ASSERT_NE(game->getCurrentStatement(), nullptr);
    EXPECT_TRUE(game->getCurrentStatement()->isFinish());
    EXPECT_TRUE(logged("MainGame: no statement is selected for this battle"));
    // The way out still works.
    backKey();
    frames(1);
    EXPECT_EQ(dynamic_cast<MainGame*>(runningScene()->getChildByTag(8)), nullptr);
}

TEST_F(MainGameTest, BackKeyLeavesDuringSelectionAndWaitsDuringTheCountdown)
{
    startBattle();
    chooseCharacters();
    ASSERT_EQ(game->getCurrentStatement(), game->getStatement(0));
    Scene* battle = runningScene();
    // During the countdown the key must do neither of its other jobs: the scene stays and the
    // pause panel stays hidden.
    backKey();
    frames(1);
    EXPECT_EQ(runningScene(), battle);
    EXPECT_FALSE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());

    startBattle();
    battle = runningScene();
    backKey();
    frames(1);
    EXPECT_NE(runningScene(), battle);
    // Leaving goes to scene 3: the real main menu once it is in the game, the stand-in before.
    engine::Node* left = runningScene()->getChildByTag(8);
    ASSERT_NE(left, nullptr);
    // The RefPtr keeps this second menu scene alive while its child is compared.
    RefPtr<Scene> menu = GameApp::sceneManager->createScene(3);
    ASSERT_TRUE(menu);
    ASSERT_NE(menu->getChildByTag(8), nullptr);
    EXPECT_EQ(typeid(*left), typeid(*menu->getChildByTag(8)));
}

TEST_F(MainGameTest, PausingTwiceRestoresEveryVisibility)
{
    auto made = playing({4});
    // The time bar appears only on a frame after the countdown, so one frame must pass before the
    // snapshot.
    frames(1);
    const std::vector<int> tags = {MainGame::kTopAreaTag,   MainGame::kBottomAreaTag, MainGame::kUpperTopTag,
                                   MainGame::kUpperBottomTag, MainGame::kLowerTopTag,   MainGame::kLowerBottomTag,
                                   MainGame::kTimeBarTag,   MainGame::kPausePanelTag};
    auto snapshot = [&] {
        std::vector<bool> shown;
        for (int tag : tags) {
            shown.push_back(game->getChildByTag(tag)->isVisible());
        }
        return shown;
    };
    const std::vector<bool> before = snapshot();
    EXPECT_EQ(before, (std::vector<bool>{true, true, true, true, true, true, true, false}));

    // The second round catches a pause that saves wrong values, for example one that records the
    // hidden nodes of the first pause as the state to restore.
    for (int round = 0; round < 2; ++round) {
        backKey();
        EXPECT_EQ(snapshot(), (std::vector<bool>{false, false, false, false, false, false, false, true}));
        const int counted = game->getFrameCounter();
        frames(5);
        EXPECT_EQ(game->getFrameCounter(), counted) << "the battle clock stops while paused";
        backKey();
        EXPECT_EQ(snapshot(), before);
        frames(2);
        EXPECT_GT(game->getFrameCounter(), counted);
    }
    EXPECT_EQ(made[0]->judged, 0);
}

TEST_F(MainGameTest, ResumeLabelAndBackKeyAfterTheEnd)
{
    auto made = playing({4});
    backKey();
    ASSERT_TRUE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());
    // Called directly with a null sender, so resuming must not depend on which node triggered it.
    game->resumeCallback(nullptr);
    EXPECT_FALSE(game->getChildByTag(MainGame::kPausePanelTag)->isVisible());
    EXPECT_TRUE(game->getTopArea()->isVisible());

    // Starting from 4, a single right tap reaches 5 and ends the battle. From then on the back key
    // leaves the scene instead of pausing.
    game->getBottomArea()->updateScore(4);
    tap(bottomTarget());
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);
    Scene* battle = runningScene();
    backKey();
    frames(1);
    EXPECT_NE(runningScene(), battle);
}

TEST_F(MainGameTest, GoingToTheBackgroundPausesAndKeepsAPausedBattlePaused)
{
    auto made = playing({4});
    Node* panel = game->getChildByTag(MainGame::kPausePanelTag);
    Common::handleOnPause();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(game->getTopArea()->isVisible());
    // The back key toggles the pause, but going to the background may only ever set it, so a
    // second call must leave the panel up.
    Common::handleOnPause();
    EXPECT_TRUE(panel->isVisible()) << "a second trip to the background does not resume";
    Common::handleOnResume();
    EXPECT_TRUE(panel->isVisible()) << "coming back leaves the battle paused";
    backKey();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MainGameTest, QuittingAnOnlineBattleLeavesBeforeTheDroppedConnectionIsShown)
{
    startBattle(false, /*online=*/1);
    auto made = useStatements({4});
    // In an online battle only the bottom half is confirmed by touch; the other side's part
    // arrives as a message.
    tap(bottomConfirm());
    game->handleMessage("SR0");
    // This wait covers the countdown, as the assertion below confirms, so the quit happens in the
    // middle of a statement.
    seconds(3.8f);
    ASSERT_EQ(game->getCurrentStatement(), made[0]);
    Scene* battle = runningScene();
    game->quitCallback(nullptr);
    // The connection's delayed step dies with the battle scene: nothing of the battle runs afterwards.
    seconds(0.3f);
    EXPECT_NE(runningScene(), battle);
    EXPECT_EQ(dynamic_cast<MainGame*>(runningScene()->getChildByTag(Common::kMainLayerTag)), nullptr);
}

TEST_F(MainGameTest, TimeBarFollowsTheStatement)
{
    startBattle();
    auto made = useStatements({4});
    chooseCharacters();
    frames(1);
    Node* bar = game->getChildByTag(MainGame::kTimeBarTag);
    EXPECT_FALSE(bar->isVisible()) << "the countdown has no time bar";
    playCountdown();
    frames(1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 650.f);
    EXPECT_FLOAT_EQ(bar->getContentSize().width, 20.f);
}

TEST_F(MainGameTest, LeavingTheStageStopsObservingAndLeavesTheRoom)
{
    startBattle();
    EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(game, "multiplayer_Ready"));
    EXPECT_TRUE(NotificationCenter::getInstance()->hasObserver(game, "multiplayer_GameDisconnect"));
    MainGame* first = game;
    // The extra reference keeps the old battle alive after its scene is replaced, so its pointer
    // can still be used to ask for observers. The release at the end balances it.
    first->retain();
    startBattle();
    frames(1);
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(first, "multiplayer_Ready"));
    EXPECT_FALSE(NotificationCenter::getInstance()->hasObserver(first, "multiplayer_GameDisconnect"));
    first->release();
}

TEST_F(MainGameTest, EveryTouchFlashesAndStillReachesTheButtons)
{
    auto made = playing({4});
    Node* effect = game->getChildByTag(MainGame::kTouchEffectTag);
    const size_t before = effect->getChildrenCount();
    // The tap is split into down and up so that the flash can be examined while the finger still
    // rests on the button.
    touchDown(0, bottomTarget());
    frames(1);
    // This must be an ASSERT, since back() on an empty list is undefined.
    ASSERT_EQ(effect->getChildrenCount(), before + 1);
    // The effect layer itself is clear; its flash is not.
    EXPECT_EQ(effect->getChildren().back()->getDisplayedOpacity(), 255);
    touchUp(0, bottomTarget());
    frames(1);
    EXPECT_EQ(made[0]->judged, 1);
    seconds(0.7f);
    EXPECT_EQ(effect->getChildrenCount(), before);
}

} // namespace
} // namespace zxtest
