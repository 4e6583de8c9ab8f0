/*
 * Puts up a small scene in which one statement can run without a battle, on top of the state
 * GameFixture prepares. The drawing layers hang under one battle layer and are found again by tag.
 * tick() moves the statement and the engine in step, and draws() lets a test foresee the random
 * values a statement will get.
 */
#include "support/StatementStage.h"

#include <algorithm>
#include <cstdlib>

#include "battle/statements/DrawLayer.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

using namespace engine;

namespace zxtest {

void StatementStage::SetUp()
{
    GameFixture::SetUp();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();

    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    battle_ = Layer::create();
    ASSERT_NE(battle_, nullptr);
    scene->addChild(battle_, 0, Common::kMainLayerTag);
    battle_->addChild(DrawLayerTop::create(), 4, StatementBase::kUpperTopTag);
    battle_->addChild(DrawLayerBottom::create(), 4, StatementBase::kUpperBottomTag);
    battle_->addChild(DrawLayerTop::create(), 1, StatementBase::kLowerTopTag);
    battle_->addChild(DrawLayerBottom::create(), 1, StatementBase::kLowerBottomTag);
    Director::getInstance()->runWithScene(scene);
    frames(1);
    // Cleared after the first frame, so nothing that frame did to the rest time reaches the test.
    GameData::restTime = 0.f;
}

void StatementStage::TearDown()
{
    // Statements were handed the battle layer, so they are destroyed while it still exists. The
    // base class then drops the scene, and the raw pointer is cleared before that.
    owned_.clear();
    battle_ = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    GameData::restTime = 0.f;
}

void StatementStage::destroy(StatementBase& statement)
{
    // Matches by address. The reference is dangling afterwards, and a statement that own() never
    // took leaves the list unchanged.
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                                [&](const std::unique_ptr<StatementBase>& s) { return s.get() == &statement; }),
                 owned_.end());
}

void StatementStage::addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, float(width), float(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

std::vector<long> StatementStage::draws(long seed, int n)
{
    srand48(seed);
    std::vector<long> values;
    for (int i = 0; i < n; ++i) {
        values.push_back(lrand48());
    }
    // Seeding again rewinds the sequence, so the next lrand48 call returns values[0] again.
    srand48(seed);
    return values;
}

void StatementStage::tick(StatementBase& statement, int count)
{
    for (int i = 0; i < count; ++i) {
        // The statement goes first, so whatever it changes is in place for the same frame of the
        // engine.
        statement.tick(kFrame);
        frames(1);
    }
}

Node* StatementStage::battleLayer() const
{
    return battle_;
}

DrawLayer* StatementStage::layer(int tag) const
{
    // Null when there is no stage, no child with the tag, or a child of another type.
    return battle_ ? dynamic_cast<DrawLayer*>(battle_->getChildByTag(tag)) : nullptr;
}

float StatementStage::w() const
{
    return Common::getVisibleSize().width;
}

float StatementStage::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest
