/*
 * Sets up a battle without image files or audible sound and drives it through taps and simulated
 * time. SetUp fills the frame and texture caches with blank images, creates the app and puts the
 * game data in a known state. A test then calls startBattle, which stores the running layer in
 * game, and usually goes on with chooseCharacters and playCountdown. The tap points are computed
 * from the visible size, and the sounds are read back from the audio engine's play records.
 */
#include "support/BattleFixture.h"

#include "app/GameApp.h"
#include "battle/MainGame.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdio>

using namespace engine;

namespace zxtest {

namespace {

// The image is blank; only its name and size count. A failed assertion leaves just this helper, so
// SetUp carries on with the next frame while the test is already marked as failed.
void addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, static_cast<float>(width), static_cast<float>(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

} // namespace

void BattleFixture::SetUp()
{
    GameFixture::SetUp();
    // The caches are shared singletons, so frames left by another test are dropped before the
    // generated ones go in under their names.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();

    // Tap targets are one pixel stretched by their scale; the confirm zone by its own width.
    addFrame("redpixel.png", 1, 1);
    addFrame("transpixel.png", 32, 32);
    for (const char* name :
         {"battle_bg.png", "effect_correct.png", "effect_wrong.png", "ans_box.png", "ingame_left.png", "win.png",
          "lose.png", "click.png", "correct.png", "time_bar.png", "alert_bg.png", "button_close_sm.png",
          "button_pointer.png", "button_pointer_sm.png", "button_pointer_grey.png", "red_light.png",
          "red_light_dark.png", "yellow_light.png", "yellow_light_dark.png", "green_light.png",
          "green_light_dark.png", "shop_cocoa.png", "tobo_daypass.png", "button_video.png"}) {
        addFrame(name, 60, 60);
    }
    addFrame("alert_yes.png", 200, 100);
    addFrame("alert_no.png", 200, 100);
    char name[32];
    // Negative scores keep their sign in the name, so the frames run from score_-5.png to
    // score_5.png, eleven in all.
    for (int s = -5; s <= 5; ++s) {
        std::snprintf(name, sizeof name, "score_%d.png", s);
        addFrame(name, 40, 40);
    }
    for (int c = 1; c <= 18; ++c) {
        std::snprintf(name, sizeof name, "select_char_%db.png", c);
        addFrame(name, 100, 100);
    }
    TextureCache::getInstance()->addTexture("tutorial.png", Texture2D::createEmpty(200, 200));
    TextureCache::getInstance()->addTexture("main_menu_bg.jpg", Texture2D::createEmpty(64, 64));

    createApp();
    GameData::reset();
    // Written after the reset, so that it cannot undo these values.
    for (int c : {1, 2, 4, 5, 14, 15}) {
        GameData::charLock[c] = 1;
    }
    // Every statement starts deselected; useStatements sets the entries a test wants back to 1.
    for (int n = 1; n <= 12; ++n) {
        GameData::statementLock[n] = 0;
    }
    AudioEngine::getInstance()->setBackend(AudioEngine::Backend::Silent);
    // Comes last so that nothing recorded during setup shows up in a test's lists.
    clearSounds();
}

void BattleFixture::TearDown()
{
    game = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

// Both mode flags are set before the scene is built. The result is null if there is no scene, or
// if the child with the main layer tag is not a MainGame, so check it before use.
MainGame* BattleFixture::startBattle(bool practice, int online)
{
    GameData::bParctice = practice;
    GameData::bMultiplayerMode = online;
    Scene* scene = MainGame::scene();
    // An ASSERT cannot be used in a function that returns a value, hence the separate null check
    // below.
    EXPECT_NE(scene, nullptr);
    if (!scene) {
        return nullptr;
    }
    Director::getInstance()->runWithScene(scene);
    game = dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag));
    frames(1);
    return game;
}

void BattleFixture::chooseCharacters()
{
    tap(bottomConfirm());
    // In practice or online play the top side has no local player, so only the bottom choice is
    // confirmed.
    if (!GameData::bParctice && GameData::bMultiplayerMode == 0) {
        tap(topConfirm());
    }
    seconds(0.5f);
}

void BattleFixture::playCountdown()
{
    tap(bottomTarget());
    seconds(3.1f);
}

// Needs a started battle, since it goes through game. The returned pointers have the order of the
// given numbers and let a test script the answers. All the statements share the turns list, which
// must outlive them. Selections add up over calls, because no entry is cleared here.
std::vector<ScriptedStatement*> BattleFixture::useStatements(const std::vector<int>& numbers, std::vector<int>* turns)
{
    std::vector<ScriptedStatement*> made;
    for (int n : numbers) {
        auto* statement = new ScriptedStatement(n, turns);
        game->setStatement(n, statement);
        GameData::statementLock[n] = 1;
        made.push_back(statement);
    }
    return made;
}

float BattleFixture::w() const
{
    return Common::getVisibleSize().width;
}

float BattleFixture::h() const
{
    return Common::getVisibleSize().height;
}

// The top half is turned: its local (x, y) is on screen at (w - x, h - y).
Vec2 BattleFixture::bottomTarget() const { return Vec2(w() / 2, 300.f); }
// The same local point as bottomTarget, turned: on a screen 1920 high, a local y of 300 is at
// 1620.
Vec2 BattleFixture::topTarget() const { return Vec2(w() / 2, h() - 300.f); }
// The centre is the one point the turn leaves in place.
Vec2 BattleFixture::pauseTarget() const { return Vec2(w() / 2, h() / 2); }
Vec2 BattleFixture::bottomConfirm() const { return Vec2(w() / 2, 450.f); }
Vec2 BattleFixture::topConfirm() const { return Vec2(w() / 2, h() - 450.f); }

// Repeated effects stay in the list, so a test can count them.
std::vector<std::string> BattleFixture::effects() const
{
    std::vector<std::string> files;
    for (const auto& record : AudioEngine::getInstance()->getPlayRecords()) {
        if (record.kind == AudioEngine::PlayRecord::Kind::Effect) {
            files.push_back(record.file);
        }
    }
    return files;
}

std::vector<std::string> BattleFixture::music() const
{
    std::vector<std::string> files;
    for (const auto& record : AudioEngine::getInstance()->getPlayRecords()) {
        if (record.kind == AudioEngine::PlayRecord::Kind::Music) {
            files.push_back(record.file);
        }
    }
    return files;
}

// Music and effects share one record list, so this empties both.
void BattleFixture::clearSounds()
{
    AudioEngine::getInstance()->clearPlayRecords();
}

} // namespace zxtest
