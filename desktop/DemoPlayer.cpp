/*
 * Plays the demo's battle through the same touch queue a real finger would use. Runner calls start
 * once, then step before each frame, so a touch queued in a step is handled by the frame that
 * follows. Each step looks the battle up again, reports changes of state and score, and then picks
 * a tap to suit the state. What step records also decides when the run ends and what the closing
 * summary says.
 */
#include "DemoPlayer.h"

#include "battle/CharacterSelection.h"
#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kBattleScene = 2;
constexpr int kDemoTouch = 7;
// Chance per frame, in 1000, of a careless tap while the rule does not hold.
constexpr int kCarelessChance = 3;

// The initialiser is here for its side effect: it hands Runner the factory during static
// initialisation. Runner keeps the factory in a function-local static, so the order in which the
// files are initialised does not matter.
const bool kRegistered = registerDemoDriver([] { return std::make_unique<DemoPlayer>(); });

} // namespace

void DemoPlayer::start(Runner& runner)
{
    // A scene given in the options is left alone; Runner applies it together with the mode.
    // Practice is the default only when neither was chosen.
    if (runner.options().scene < 0) {
        if (runner.options().mode.empty()) {
            Runner::applyMode("practice");
        }
        Common::changeScene(kBattleScene);
    }
    std::printf("demo: %s battle, the demo player taps the bottom half\n",
                GameData::bParctice ? "practice" : (GameData::bMultiplayerMode ? "online" : "local"));
}

bool DemoPlayer::finished() const
{
    return overAt_ >= 0 && frame_ >= overAt_ + 120;
}

std::string DemoPlayer::summary() const
{
    char line[160];
    if (overAt_ >= 0) {
        // A side wins by reaching 5 or by the other side falling to -5, so top 2, bottom -5 is a
        // win for the top.
        const bool topWins = topScore_ >= 5 || bottomScore_ <= -5;
        std::snprintf(line, sizeof line, "the %s player won after %.2f s of play, top %d, bottom %d",
                      topWins ? "top" : "bottom", overAt_ / 60.0, topScore_, bottomScore_);
    } else if (lastState_ == MainGame::kPlaying) {
        std::snprintf(line, sizeof line, "no result in the demo's time: the battle stands at top %d, bottom %d",
                      topScore_, bottomScore_);
    } else {
        // Runner prints no demo line for an empty summary.
        return std::string();
    }
    return line;
}

MainGame* DemoPlayer::battle() const
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag)) : nullptr;
}

void DemoPlayer::tap(Runner& runner)
{
    // One touch id serves every tap, so a new one must wait until the last is released.
    if (fingerDown_) {
        return;
    }
    fingerAt_ = runner.tapPoint(Runner::kBottomPlayer);
    runner.touchDown(kDemoTouch, fingerAt_);
    fingerDown_ = true;
}

void DemoPlayer::shoot(Runner& runner, const std::string& moment)
{
    if (!runner.hasRenderer()) {
        if (!announcedNoRenderer_) {
            std::printf("demo: no renderer, no screenshots (run with --draw to write them)\n");
            announcedNoRenderer_ = true;
        }
        return;
    }
    // The run's writable folder (chosen or default), never the folder the runner was started from.
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    char name[64];
    // The number goes up even if writing then fails, but not in a run without a renderer.
    std::snprintf(name, sizeof name, "demo-%d-%s.png", ++shots_, moment.c_str());
    std::string error;
    if (runner.screenshot(folder + name, error)) {
        std::printf("demo: screenshot %s%s\n", folder.c_str(), name);
    } else {
        std::printf("demo: screenshot failed: %s\n", error.c_str());
    }
}

void DemoPlayer::step(Runner& runner)
{
    ++frame_;
    // A tap lasts one frame: the finger goes down in one step and up in the next.
    if (fingerDown_) {
        runner.touchUp(kDemoTouch, fingerAt_);
        fingerDown_ = false;
        // Nothing else is looked at in a release step; a change of state or score is picked up by
        // the next one.
        return;
    }
    MainGame* game = battle();
    if (!game) {
        return;
    }
    const double now = frame_ / 60.0;
    const int state = game->getBattleState();
    // lastState_ starts at -1, so the first state seen is always reported.
    if (state != lastState_) {
        static const char* const names[] = {"not started", "choosing characters", "playing", "over"};
        std::printf("%.2f s: battle %s\n", now, state >= 0 && state <= 3 ? names[state] : "?");
        lastState_ = state;
        if (state == MainGame::kOver && overAt_ < 0) {
            overAt_ = frame_;
        }
        if (state == MainGame::kSelecting) {
            shoot(runner, "select");
        }
    }

    TouchArea* top = game->getTopArea();
    TouchArea* bottom = game->getBottomArea();
    if (top && bottom && (top->getScore() != topScore_ || bottom->getScore() != bottomScore_)) {
        topScore_ = top->getScore();
        bottomScore_ = bottom->getScore();
        std::printf("%.2f s: score top %d, bottom %d\n", now, topScore_, bottomScore_);
        if (state == MainGame::kOver) {
            std::printf("%.2f s: the %s player wins\n", now, (topScore_ >= 5 || bottomScore_ <= -5) ? "top" : "bottom");
            // select and countdown normally take the first two pictures, which leaves one for a
            // score; the end picture ignores this limit.
            shoot(runner, "end");
        } else if (shots_ < 3) {
            shoot(runner, "score");
        }
    }

    switch (state) {
    case MainGame::kSelecting: {
        CharacterSelection* choice = game->getBottomSelection();
        // Look at the carousel for half a second, then take the middle character.
        if (choice && !confirmed_ && frame_ > 30) {
            fingerAt_ = runner.tapPoint(Runner::kBottomPlayer);
            // Same column as the tap target, but at the height of the carousel's confirm zone.
            fingerAt_.y = 450.f;
            runner.touchDown(kDemoTouch, fingerAt_);
            fingerDown_ = true;
            confirmed_ = true;
        }
        break;
    }
    case MainGame::kPlaying: {
        StatementBase* current = game->getCurrentStatement();
        if (!current || current->isFinish()) {
            break;
        }
        if (current == game->getStatement(0)) {
            if (!tutorialTapped_) {
                tap(runner);
                tutorialTapped_ = true;
                shoot(runner, "countdown");
            }
            break;
        }
        // Reacts like the computer does, with the odd careless tap.
        if (current->getAiAction() > 0 || lrand48() % 1000 < kCarelessChance) {
            tap(runner);
        }
        break;
    }
    default:
        break;
    }
}
