// The three rules inside a real practice battle: the computer player taps only while a rule holds, so it
// wins, and the battle's end takes down whatever the last rule showed.
#include "support/GameFixture.h"

#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdio>
#include <map>
#include <set>

using namespace engine;

namespace {

// A failed ASSERT leaves only this helper, so SetUp carries on. The failure is still fatal for the
// test, and GoogleTest then skips its body.
void addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, float(width), float(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

class PracticeBattle : public zxtest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        // Both caches are emptied first, so the names below stand for the generated frames and not
        // for pictures left by an earlier test.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        // The battle's own pictures as small generated frames, so the test does not wait on sheet files.
        addFrame("redpixel.png", 1, 1);
        addFrame("transpixel.png", 32, 32);
        for (const char* name :
             {"battle_bg.png", "effect_correct.png", "effect_wrong.png", "ans_box.png", "ingame_left.png", "win.png",
              "lose.png", "click.png", "correct.png", "time_bar.png", "alert_bg.png", "button_close_sm.png",
              "button_pointer.png", "button_pointer_sm.png", "button_pointer_grey.png", "red_light.png",
              "red_light_dark.png", "yellow_light.png", "yellow_light_dark.png", "green_light.png",
              "green_light_dark.png", "morvik.png"}) {
            addFrame(name, 60, 60);
        }
        // The longest name, select_char_18b.png, has 19 characters and its terminator, so 32 bytes
        // are enough.
        char name[32];
        for (int s = -5; s <= 5; ++s) {
            std::snprintf(name, sizeof name, "score_%d.png", s);
            addFrame(name, 40, 40);
        }
        for (int c = 1; c <= 18; ++c) {
            std::snprintf(name, sizeof name, "select_char_%db.png", c);
            addFrame(name, 100, 100);
            // The head names are padded to two digits and the selection names are not: character 3
            // gives head_03b.png but select_char_3b.png.
            std::snprintf(name, sizeof name, "head_%02db.png", c);
            addFrame(name, 100, 100);
        }
        TextureCache::getInstance()->addTexture("tutorial.png", Texture2D::createEmpty(200, 200));

        createApp();
        // The reset comes before the locks and mode flags, so it cannot undo the values this test
        // chooses.
        GameData::reset();
        for (int c : {1, 2, 4, 5, 14, 15}) {
            GameData::charLock[c] = 1;
        }
        // Statements 1 to 3 get the value 1 and 4 to 12 get 0. The check at the end that no other
        // rule was played rests on this.
        for (int n = 1; n <= 12; ++n) {
            GameData::statementLock[n] = n <= 3 ? 1 : 0;
        }
        GameData::bParctice = true;
        GameData::bMultiplayerMode = 0;
    }

    void TearDown() override
    {
        // The base fixture is taken down before the caches are emptied, the reverse of the order
        // in SetUp.
        GameFixture::TearDown();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    // The loop needs the drawing layers' tags to be consecutive. A layer that is not there counts
    // as 0, so two results have the same length and can be compared directly.
    std::vector<size_t> drawingLayerCounts(MainGame* game) const
    {
        std::vector<size_t> counts;
        for (int tag = MainGame::kUpperTopTag; tag <= MainGame::kLowerBottomTag; ++tag) {
            Node* layer = game->getChildByTag(tag);
            counts.push_back(layer ? layer->getChildrenCount() : 0);
        }
        return counts;
    }
};

TEST_F(PracticeBattle, ComputerWinsOnTheThreeRulesAndTheEndTakesDownTheLastOne)
{
    // A fixed seed makes the random questions and the computer's taps repeat from run to run.
    srand48(2026);
    Scene* scene = MainGame::scene();
    ASSERT_NE(scene, nullptr);
    Director::getInstance()->runWithScene(scene);
    auto* game = dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag));
    ASSERT_NE(game, nullptr);
    frames(1);
    // This is the baseline for the end of the test: what the layers hold before a character is
    // chosen or a rule has drawn.
    const std::vector<size_t> prepared = drawingLayerCounts(game);
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(game->getStatement(n), nullptr) << "statement " << n << " is part of the battle";
        EXPECT_EQ(game->getStatement(n)->getId(), n);
    }

    const float w = Common::getVisibleSize().width;
    tap(Vec2(w / 2, 450.f));  // the bottom player's character
    seconds(0.5f);
    tap(Vec2(w / 2, 300.f));  // the tutorial goes
    seconds(3.1f);
    ASSERT_EQ(game->getBattleState(), MainGame::kPlaying);

    std::set<int> played;
    std::map<int, bool> timeBarSeen;
    auto* bar = dynamic_cast<Scale9Sprite*>(game->getChildByTag(MainGame::kTimeBarTag));
    // The limit of 14400 frames, four minutes at 60 a second, stops a battle without a winner from
    // hanging the test. The state check after the loop then fails.
    for (int frame = 0; frame < 60 * 240 && game->getBattleState() != MainGame::kOver; ++frame) {
        frames(1);
        StatementBase* current = game->getCurrentStatement();
        // Ids below 1 are not rules, and a finished statement may already have put the time bar
        // away, so neither is recorded.
        if (current && current->getId() >= 1 && !current->isFinish()) {
            played.insert(current->getId());
            if (bar && bar->isVisible()) {
                timeBarSeen[current->getId()] = true;
            }
        }
    }
    ASSERT_EQ(game->getBattleState(), MainGame::kOver);
    // Five right taps need at least two turns: a turn ends at its third counted tap.
    EXPECT_GE(played.size(), 2u);
    for (int n : played) {
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        // If the bar was not found or never showed for a rule, the map has no entry for it. The
        // lookup then creates one with false, and the check fails.
        EXPECT_TRUE(timeBarSeen[n]) << "statement " << n;
    }
    auto* top = dynamic_cast<TouchArea*>(game->getChildByTag(MainGame::kTopAreaTag));
    auto* bottom = dynamic_cast<TouchArea*>(game->getChildByTag(MainGame::kBottomAreaTag));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->getScore(), MainGame::kWinningScore) << "the computer only taps while a rule holds";
    // Nobody taps for the bottom player once play begins, so a point here would have been counted
    // on the wrong side.
    EXPECT_EQ(bottom->getScore(), 0);

    EXPECT_TRUE(game->getCurrentStatement()->isFinish());
    EXPECT_EQ(drawingLayerCounts(game), prepared);
    // The battle may leave the finished rule again; nothing more comes down and nothing breaks.
    game->getCurrentStatement()->leavePlay();
    seconds(1.f);
    EXPECT_EQ(drawingLayerCounts(game), prepared);
}

} // namespace
