/*
 * Sets up a battle scene for statements and adds help for two special checks: destroying one
 * statement in the middle of a test, and comparing AI decisions with a predicted random sequence.
 * SetUp creates the blank frames and tagged layers, and tick advances statement and engine
 * together. Statements live in owned_ until destroy or TearDown removes them.
 */
#include "StatementsCFixture.h"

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

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace zxtest {

namespace {

void addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, float(width), float(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

} // namespace

void StatementsCFixture::SetUp()
{
    GameFixture::SetUp();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    addFrame("warning_zone.png", 300, 1400);
    char name[32];
    for (int head = 1; head <= 6; ++head) {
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
    GameData::restTime = 0.f;
}

void StatementsCFixture::TearDown()
{
    // Statements are destroyed while battle_ and the base fixture are still up.
    owned_.clear();
    battle_ = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    // Reset here too, so a value set by a statement doesn't carry over into later tests.
    GameData::restTime = 0.f;
}

// Finds the statement by address, and erasing its unique_ptr deletes it, so the caller's reference
// is dangling afterwards. A statement that isn't in owned_ is left alone.
void StatementsCFixture::destroy(StatementBase& statement)
{
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                                [&](const std::unique_ptr<StatementBase>& s) { return s.get() == &statement; }),
                 owned_.end());
}

void StatementsCFixture::tick(StatementBase& statement, int count)
{
    for (int i = 0; i < count; ++i) {
        statement.tick(kFrame);
        frames(1);
    }
}

// Checks that getAiAction taps exactly when the predicate accepts the raw random value. Both loops
// start from the same seed, so the comparison holds only if one getAiAction call uses one lrand48
// value. If taps accepts the first and third of three draws, expected is {1, 0, 1} and the result
// is 2.
int StatementsCFixture::expectAiDraws(StatementBase& statement, const std::function<bool(long)>& taps, int n)
{
    srand48(4242);
    std::vector<int> expected;
    for (int i = 0; i < n; ++i) {
        expected.push_back(taps(lrand48()) ? 1 : 0);
    }
    srand48(4242);
    std::vector<int> actual;
    for (int i = 0; i < n; ++i) {
        // Any positive action counts as a tap; zero and negative ones don't.
        actual.push_back(statement.getAiAction() > 0 ? 1 : 0);
    }
    EXPECT_EQ(actual, expected);
    const int count = static_cast<int>(std::count(actual.begin(), actual.end(), 1));
    // Without a tap in the sample, a statement that does nothing would match as well.
    EXPECT_GT(count, 0) << "the sample should contain taps";
    return count;
}

Node* StatementsCFixture::battleLayer() const
{
    return battle_;
}

DrawLayer* StatementsCFixture::layer(int tag) const
{
    return battle_ ? dynamic_cast<DrawLayer*>(battle_->getChildByTag(tag)) : nullptr;
}

float StatementsCFixture::w() const
{
    return Common::getVisibleSize().width;
}

float StatementsCFixture::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest
