// Frame cost of a busy scene: 2,000 sprites cut from one sheet, each running its own action.
// Counters: draw_calls and quads of the last frame (one sheet, one program, one blend: one call expected).
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kFrames = 16;  // frames cut from the sheet, in a 4 x 4 grid of 64-pixel cells

void loadSheet()
{
    const int size = 256;
    std::vector<unsigned char> rgba(size * size * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = static_cast<unsigned char>(i / 4 % size);
        rgba[i + 1] = static_cast<unsigned char>(i / 4 / size);
        rgba[i + 2] = 128;
        rgba[i + 3] = 255;
    }
    Texture2D* sheet = Texture2D::createWithPixels(rgba.data(), size, size);
    for (int f = 0; f < kFrames; ++f) {
        Rect rect(float(f % 4 * 64), float(f / 4 * 64), 64, 64);
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(sheet, rect),
                                                        "cell_" + std::to_string(f) + ".png");
    }
}

Scene* buildScene()
{
    Scene* scene = Scene::create();
    Size visible = Director::getInstance()->getVisibleSize();
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName("cell_" + std::to_string(i % kFrames) + ".png");
        sprite->setPosition(float(i * 37 % int(visible.width)), float(i * 53 % int(visible.height)));
        // A mix of the actions scenes run: moves, turns, fades, scales.
        ActionInterval* step = nullptr;
        switch (i % 4) {
        case 0: step = Sequence::create({MoveBy::create(1.f, Vec2(40, 0)), MoveBy::create(1.f, Vec2(-40, 0))}); break;
        case 1: step = RotateBy::create(2.f, 360.f); break;
        case 2: step = Sequence::create({FadeTo::create(1.f, 64), FadeTo::create(1.f, 255)}); break;
        default: step = Sequence::create({ScaleTo::create(1.f, 1.5f), ScaleTo::create(1.f, 1.f)}); break;
        }
        sprite->runAction(RepeatForever::create(step));
        scene->addChild(sprite);
    }
    return scene;
}

void runFrames(benchmark::State& state, Renderer* renderer)
{
    Director* director = Director::getInstance();
    director->resetForTests();
    director->setFrameSize(Size(1080, 1920));
    loadSheet();
    director->runWithScene(buildScene());
    director->setRenderer(renderer);
    director->mainLoop(1.f / 60.f);  // the scene enters
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    if (renderer) {
        state.counters["draw_calls"] = renderer->drawCalls();
        state.counters["quads"] = renderer->quadsDrawn();
    }
    state.counters["sprites"] = kSprites;
    director->resetForTests();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    AutoreleasePool::instance().drain();
}

// Scheduler and actions only: what every frame costs before drawing.
void BM_Frame2000Sprites_UpdateOnly(benchmark::State& state) { runFrames(state, nullptr); }

// Update plus the whole visit and batching, with the counting backend (no GL): the CPU side of a frame.
void BM_Frame2000Sprites_UpdateAndBatching(benchmark::State& state)
{
    Renderer renderer(false);
    runFrames(state, &renderer);
}

// The same through real GL (EGL surfaceless; Mesa's software rasteriser also runs on the CPU here).
void BM_Frame2000Sprites_HeadlessGL(benchmark::State& state)
{
    auto gl = HeadlessGLContext::create(540, 960);
    if (!gl) {
        state.SkipWithError("no EGL context");
        return;
    }
    Renderer renderer(true);
    runFrames(state, &renderer);
}

// The bunnymark's CPU side: 10,000 sprites of one 32 x 37 picture bouncing in 800 x 600, each moved by a
// per-frame update and submitted through the scene graph to the counting backend (no GL). per_sprite is the
// frame's cost divided by the sprites: update, visit, transforms and quads.
class Bunnies : public Layer {
public:
    explicit Bunnies(int count)
    {
        Layer::init();
        std::vector<unsigned char> rgba(32 * 37 * 4, 255);
        Texture2D* picture = Texture2D::createWithPixels(rgba.data(), 32, 37);
        std::srand(1);
        bunnies_.resize(size_t(count));
        for (Bunny& b : bunnies_) {
            b.x = float(std::rand() % 800);
            b.y = float(std::rand() % 600);
            b.vx = float(std::rand() % 1000) / 100.f - 5;
            b.vy = float(std::rand() % 1000) / 100.f - 5;
            b.sprite = Sprite::createWithTexture(picture);
            b.sprite->setAnchorPoint(Vec2(0, 1));
            addChild(b.sprite);
        }
    }
    void update(float) override
    {
        for (Bunny& q : bunnies_) {
            q.x += q.vx;
            q.y += q.vy;
            q.vy += 0.75f;
            if (q.x < 0) { q.x = 0; q.vx = -q.vx; }
            if (q.x > 800 - 32) { q.x = 800 - 32; q.vx = -q.vx; }
            if (q.y > 600 - 37) { q.y = 600 - 37; q.vy *= -0.85f; }
            if (q.y < 0) { q.y = 0; q.vy = 0; }
            q.sprite->setPosition(q.x, 600 - q.y);
        }
    }
    void onEnter() override
    {
        Layer::onEnter();
        scheduleUpdate();
    }

private:
    struct Bunny {
        float x, y, vx, vy;
        Sprite* sprite;
    };
    std::vector<Bunny> bunnies_;
};

void BM_Bunnies_Submit(benchmark::State& state)
{
    const int count = int(state.range(0));
    Director* director = Director::getInstance();
    director->resetForTests();
    director->setFrameSize(Size(800, 600));
    director->setDesignResolutionSize(800, 600);
    Renderer renderer(false);
    director->setRenderer(&renderer);
    Scene* scene = Scene::create();
    auto* bunnies = new Bunnies(count);
    scene->addChild(bunnies);
    bunnies->release();
    director->runWithScene(scene);
    director->mainLoop(1.f / 60.f);  // the scene enters
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.counters["quads"] = renderer.quadsDrawn();
    state.counters["per_sprite"] = benchmark::Counter(double(state.iterations()) * count,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->setRenderer(nullptr);
    director->resetForTests();
    AutoreleasePool::instance().drain();
}

}  // namespace

BENCHMARK(BM_Bunnies_Submit)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000Sprites_UpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000Sprites_UpdateAndBatching)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame2000Sprites_HeadlessGL)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
