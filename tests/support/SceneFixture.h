#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/ProcessState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.f / 60.f;

// A headless director at 1536 x 2048 with a running scene, driven one fixed frame at a time.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::ProcessState::resetAll();
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        frames(1);
    }

    void TearDown() override { engine::ProcessState::resetAll(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) director()->mainLoop(kFrame);
    }

    engine::Scene* scene() const { return scene_; }

private:
    engine::Scene* scene_ = nullptr;  // the director keeps it
};

} // namespace enginetest
