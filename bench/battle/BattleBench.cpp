// CPU cost of battle frames with no renderer: the statement clock and question logic, then the engine's
// frame (input, timers, actions, pool drain). Run by hand; figures only.
#include <benchmark/benchmark.h>

#include "app/GameApp.h"
#include "battle/statements/DrawLayer.h"
#include "battle/MainGame.h"
#include "battle/statements/Statement10.h"
#include "battle/statements/Statement11.h"
#include "battle/statements/Statement12.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One process-wide set-up: resources, silent audio, a quiet log and a phone-sized headless director.
void setUpProcess()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    engine::setLogSink([](const std::string&) {});
    auto* files = engine::FileUtils::getInstance();
    const std::string writable = (std::filesystem::temp_directory_path() / "zx-bench-battle/").string();
    std::filesystem::create_directories(writable);
    files->setWritablePath(writable);
    files->setSearchPaths({ZX_RESOURCE_DIR});
    engine::AudioEngine::getInstance()->setBackend(engine::AudioEngine::Backend::Silent);
    engine::Clock::setFixed(1.8e9);
}

void frame()
{
    engine::Clock::advance(kFrame);
    engine::Director::getInstance()->mainLoop(kFrame);
}

// A scene with the battle layer's four drawing layers, as the battle builds them, and one statement.
template <typename S>
struct StatementStage {
    std::unique_ptr<S> statement;
    engine::Layer* battle = nullptr;

    StatementStage()
    {
        setUpProcess();
        auto* director = engine::Director::getInstance();
        director->resetForTests();
        director->setFrameSize(engine::Size(1080, 1920));
        GameData::reset();
        Common::setupLanguage();
        engine::Scene* scene = engine::Scene::create();
        battle = engine::Layer::create();
        scene->addChild(battle, 0, Common::kMainLayerTag);
        battle->addChild(DrawLayerTop::create(), 4, StatementBase::kUpperTopTag);
        battle->addChild(DrawLayerBottom::create(), 4, StatementBase::kUpperBottomTag);
        battle->addChild(DrawLayerTop::create(), 1, StatementBase::kLowerTopTag);
        battle->addChild(DrawLayerBottom::create(), 1, StatementBase::kLowerBottomTag);
        director->runWithScene(scene);
        frame();
        statement = std::make_unique<S>();
        statement->initWithTouchArea(battle);
        statement->enterPlay();
    }

    ~StatementStage()
    {
        statement.reset();
        engine::Director::getInstance()->resetForTests();
        engine::AutoreleasePool::instance().drain();
    }

    // Nodes on the two lower layers now: the statement's pictures (and the sheets' batch nodes).
    size_t drawnNodes() const
    {
        size_t n = 0;
        for (int tag : {StatementBase::kLowerTopTag, StatementBase::kLowerBottomTag}) {
            if (engine::Node* layer = battle ? battle->getChildByTag(tag) : nullptr) {
                n += layer->getChildrenCount();
            }
        }
        return n;
    }

    void step()
    {
        statement->tick(kFrame);
        frame();
    }
};

// Frames of one statement's turn with nobody tapping, over whole cycles of its questions.
template <typename S>
void BM_StatementFrame(benchmark::State& state)
{
    srand48(7);
    StatementStage<S> stage;
    long frames = 0;
    for (auto _ : state) {
        stage.step();
        // A turn of a minute at most, as in a battle; also keeps the float clock in its usual range.
        if (++frames % 3600 == 0) {
            state.PauseTiming();
            stage.statement->leavePlay();
            stage.statement->enterPlay();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["nodes"] = static_cast<double>(stage.drawnNodes());
}
BENCHMARK_TEMPLATE(BM_StatementFrame, Statement10)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StatementFrame, Statement11)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_StatementFrame, Statement12)->Unit(benchmark::kMicrosecond);

// The heaviest frame of the crowd: a growing question over a crowd of at least range(0) aliens (every
// alien walks to a new place), then the frame that starts all those moves.
void BM_CrowdQuestionFrame(benchmark::State& state)
{
    srand48(3);
    StatementStage<Statement12> stage;
    const int crowd = static_cast<int>(state.range(0));
    Statement12& s = *stage.statement;
    long aliens = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (s.crowdSize() < crowd) {
            s.goNextQuestion();
            frame();
        }
        aliens += s.crowdSize();
        state.ResumeTiming();
        s.goNextQuestion();
        frame();
        state.PauseTiming();
        if (s.crowdSize() > crowd + 2) {
            // Back to a fresh count, so every timed question grows from the same size.
            s.isCorrect();
            s.goNextQuestion();
            for (int i = 0; i < 31; ++i) {
                frame();
            }
        }
        state.ResumeTiming();
    }
    state.counters["crowd"] = static_cast<double>(aliens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdQuestionFrame)->Arg(10)->Arg(30)->Unit(benchmark::kMicrosecond);

// A whole practice battle: built, both characters chosen, the countdown, then the statements in the
// seed's order until one side reaches +5 or -5. The bottom player taps now and then at random; the
// computer plays the top half. Argument 1: every frame also visited and batched by the renderer's counting
// backend (the CPU side of drawing, no GL).
// Every repetition plays the same battle from the same state: the same seeds, the same clock, and the pictures
// already in the texture cache (an untimed battle first loads them, as the splash does in the game), so the
// first repetition costs what the others do and every one plays the same frames.
struct PracticeBattle {
    std::unique_ptr<GameApp> app;
    MainGame* game = nullptr;
    engine::Scene* scene = nullptr;

    // Everything a battle starts from, the same each time.
    void setUp(engine::Renderer* renderer)
    {
        auto* director = engine::Director::getInstance();
        director->resetForTests();
        director->setFrameSize(engine::Size(1080, 1920));
        director->setRenderer(renderer);
        engine::Clock::setFixed(1.8e9);
        app = std::make_unique<GameApp>();
        GameData::reset();
        Common::setupLanguage();
        for (int c : {1, 2, 4, 5, 14, 15}) {
            GameData::charLock[c] = 1;
        }
        for (int n = 1; n <= 12; ++n) {
            GameData::statementLock[n] = 1;  // every statement takes part
        }
        GameData::bParctice = true;
        GameData::bMultiplayerMode = 0;
        srand48(1);
    }

    // Plays to the end; the frames played, or -1 when the scene was not built.
    long play()
    {
        auto* director = engine::Director::getInstance();
        scene = MainGame::scene();
        if (!scene) {
            return -1;
        }
        director->runWithScene(scene);
        game = dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag));
        frame();
        const engine::Size visible = Common::getVisibleSize();
        const engine::Vec2 confirm(visible.width / 2, 450.f);
        const engine::Vec2 target(visible.width / 2, 300.f);
        director->queueTouchBegan(0, confirm);
        frame();
        director->queueTouchEnded(0, confirm);
        frame();
        long frames = 2;
        std::minstd_rand player(11);
        // Tutorial away, countdown, then play: a tap about every three seconds.
        bool down = false;
        while (game && game->getBattleState() != MainGame::kOver && frames < 60L * 60 * 30) {
            if (down) {
                director->queueTouchEnded(0, target);
                down = false;
            } else if (frames == 40 || player() % 180 == 0) {
                director->queueTouchBegan(0, target);
                down = true;
            }
            frame();
            ++frames;
        }
        return frames;
    }

    // Lets go of the battle and of what it built; the texture cache keeps its pictures.
    void tearDown()
    {
        engine::Director::getInstance()->resetForTests();
        engine::AutoreleasePool::instance().drain();
        app.reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        StaticData::purge();
        game = nullptr;
        scene = nullptr;
    }
};

void BM_PracticeBattle(benchmark::State& state)
{
    setUpProcess();
    engine::Renderer counting(false);
    engine::Renderer* renderer = state.range(0) != 0 ? &counting : nullptr;
    PracticeBattle battle;
    battle.setUp(renderer);
    const long expected = battle.play();
    battle.tearDown();
    if (expected < 0) {
        state.SkipWithError("battle scene not built");
        return;
    }
    long totalFrames = 0;
    long battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        battle.setUp(renderer);
        state.ResumeTiming();
        const long frames = battle.play();
        state.PauseTiming();
        battle.tearDown();
        state.ResumeTiming();
        if (frames != expected) {
            state.SkipWithError("a repetition played other frames than the first battle");
            break;
        }
        totalFrames += frames;
        ++battles;
    }
    if (battles > 0) {
        state.counters["frames"] = static_cast<double>(totalFrames) / static_cast<double>(battles);
        state.counters["per_frame"] = benchmark::Counter(static_cast<double>(totalFrames),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(BM_PracticeBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
