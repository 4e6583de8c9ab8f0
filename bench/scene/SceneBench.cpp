// Frame cost of the scene core with many moving nodes: each node runs a spawn of a move and a
// rotation, repeated forever so every measured frame does the same work. No renderer: this is
// the update side of a frame (input, timers, actions, pool drain).
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

Scene* populate(int nodes)
{
    Director* director = Director::getInstance();
    director->resetForTests();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 40) * 30.f, static_cast<float>(i / 40) * 30.f);
        scene->addChild(node);
        auto* spawn = Spawn::create({MoveBy::create(1.f, Vec2(100, 50)), RotateBy::create(1.f, 360.f)});
        node->runAction(RepeatForever::create(spawn));
    }
    director->mainLoop(kFrame);  // the scene enters
    return scene;
}

void BM_FrameWithMovingNodes(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    populate(nodes);
    Director* director = Director::getInstance();
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    state.counters["nodes"] = nodes;
    // Per node: the frame time divided by the number of nodes.
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    director->resetForTests();
}
BENCHMARK(BM_FrameWithMovingNodes)->Arg(2000)->Arg(500)->Unit(benchmark::kMicrosecond);

// Only the action manager's step, without the rest of the frame.
void BM_ActionUpdateOnly(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    populate(nodes);
    ActionManager* actions = Director::getInstance()->getActionManager();
    for (auto _ : state) {
        actions->update(kFrame);
    }
    state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * nodes,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Director::getInstance()->resetForTests();
}
BENCHMARK(BM_ActionUpdateOnly)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
