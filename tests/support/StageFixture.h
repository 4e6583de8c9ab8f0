#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace uitest {

constexpr float kFrame = 1.f / 60.f;

// A headless director (1536 x 2048 design units) with a running scene, one fixed frame at a time, and
// touches injected at design coordinates.
class StageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        director()->resetForTests();
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        frames(1);
    }
    void TearDown() override { director()->resetForTests(); }

    static engine::Director* director() { return engine::Director::getInstance(); }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }
    static void tap(const engine::Vec2& at, int id = 1) { drag(at, at, id); }
    // Began at `from`, one move, ended at `to`; the frames in between deliver them.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int id = 1)
    {
        director()->queueTouchBegan(id, from);
        frames(1);
        director()->queueTouchMoved(id, to);
        frames(1);
        director()->queueTouchEnded(id, to);
        frames(1);
    }

    engine::Scene* scene() const { return scene_; }

private:
    engine::Scene* scene_ = nullptr;  // the director holds it
};

} // namespace uitest
