/*
 * Builds a small battle scene in which tests can run statements without real artwork. SetUp fills
 * the emptied sprite cache with blank frames, hangs four tagged draw layers under battle_ and runs
 * the scene for one frame. Tests then advance time with tick and look at the layers by tag or by
 * child count. TearDown drops the statements before the base fixture shuts down.
 */
#include "StatementsFixture.h"

#include "battle/DrawLayer.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdio>

using namespace engine;

namespace zxtest {

namespace {

// A failed ASSERT leaves just this helper, so SetUp carries on with the next frame name.
void addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, float(width), float(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

} // namespace

void StatementsFixture::SetUp()
{
    GameFixture::SetUp();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    addFrame("morvik.png", 300, 300);
    char name[32];
    for (int head = 1; head <= 9; ++head) {
        // The number is padded to two digits, so head 1 becomes "head_01b.png".
        std::snprintf(name, sizeof name, "head_%02db.png", head);
        addFrame(name, 300, 300);
    }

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
    // Zeroed after the first frame, so that nothing this frame does to the value reaches the test.
    GameData::restTime = 0.f;
}

void StatementsFixture::TearDown()
{
    owned_.clear();
    battle_ = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

void StatementsFixture::tick(StatementBase& statement, int count)
{
    for (int i = 0; i < count; ++i) {
        statement.tick(kFrame);
        frames(1);
    }
}

Node* StatementsFixture::battleLayer() const
{
    return battle_;
}

DrawLayer* StatementsFixture::layer(int tag) const
{
    // A missing tag and a child of another type both give null, as does a call after TearDown has
    // cleared battle_.
    return battle_ ? dynamic_cast<DrawLayer*>(battle_->getChildByTag(tag)) : nullptr;
}

std::vector<size_t> StatementsFixture::childCounts() const
{
    std::vector<size_t> counts;
    // Walks the tag values as a range, so the four tags must stay consecutive from kUpperTopTag to
    // kLowerBottomTag. An absent layer counts as 0, which keeps the positions fixed.
    for (int tag = StatementBase::kUpperTopTag; tag <= StatementBase::kLowerBottomTag; ++tag) {
        DrawLayer* drawLayer = layer(tag);
        counts.push_back(drawLayer ? drawLayer->getChildrenCount() : 0);
    }
    return counts;
}

float StatementsFixture::w() const
{
    return Common::getVisibleSize().width;
}

float StatementsFixture::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest
