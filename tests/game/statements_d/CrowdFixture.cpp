/*
 * Provides a battle scene for statements that draw characters and aliens and show localized text.
 * SetUp loads the language data, registers blank head, body and alien frames through frame(), and
 * starts a scene with four tagged draw layers. Tests advance with tick, foresee random values with
 * draws and compare strings through text. TearDown releases the statements first and clears the
 * caches at the end.
 */
#include "CrowdFixture.h"

#include "battle/DrawLayer.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <cstdio>
#include <cstdlib>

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

void CrowdFixture::SetUp()
{
    GameFixture::SetUp();
    // Resource folders and the English text table, as at launch.
    Common::setupLanguage();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    for (int c = 1; c <= 6; ++c) {
        // Heads, bodies and aliens have different sizes, so a measured size tells which kind of
        // frame was used.
        addFrame(frame("head_%02db.png", c), 300, 300);
        addFrame(frame("body_%02da.png", c), 400, 600);
    }
    for (int a = 1; a <= 5; ++a) {
        addFrame(frame("alien_%02da.png", a), 300, 400);
    }

    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    battle_ = Layer::create();
    ASSERT_NE(battle_, nullptr);
    scene->addChild(battle_, 0, Common::kMainLayerTag);
    // The upper pair has z-order 4 and the lower pair 1, so the upper layers are drawn over the
    // lower ones.
    battle_->addChild(DrawLayerTop::create(), 4, StatementBase::kUpperTopTag);
    battle_->addChild(DrawLayerBottom::create(), 4, StatementBase::kUpperBottomTag);
    battle_->addChild(DrawLayerTop::create(), 1, StatementBase::kLowerTopTag);
    battle_->addChild(DrawLayerBottom::create(), 1, StatementBase::kLowerBottomTag);
    Director::getInstance()->runWithScene(scene);
    frames(1);
    GameData::restTime = 0.f;
}

void CrowdFixture::TearDown()
{
    // Must come before the base teardown, so the statements go while the scene fixture still
    // exists.
    owned_.clear();
    battle_ = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

void CrowdFixture::tick(StatementBase& statement, int count)
{
    for (int i = 0; i < count; ++i) {
        statement.tick(kFrame);
        frames(1);
    }
}

// Returns the n values that lrand48 will produce next, because the generator is seeded again after
// they are recorded. With n = 0 the list is empty, but the seed is still set.
std::vector<long> CrowdFixture::draws(long seed, int n)
{
    srand48(seed);
    std::vector<long> values;
    for (int i = 0; i < n; ++i) {
        values.push_back(lrand48());
    }
    srand48(seed);
    return values;
}

std::string CrowdFixture::text(const std::string& key)
{
    return StaticData::sharedStaticData()->stringFromKey(key);
}

// The format must take exactly one int: "alien_%02da.png" with 3 gives "alien_03a.png". Results
// longer than 31 characters are cut to fit the buffer, and the returned string is a copy that
// outlives it.
std::string CrowdFixture::frame(const char* format, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

Node* CrowdFixture::battleLayer() const
{
    return battle_;
}

DrawLayer* CrowdFixture::layer(int tag) const
{
    // The cast gives null when the tag is absent or belongs to something other than a DrawLayer.
    return battle_ ? dynamic_cast<DrawLayer*>(battle_->getChildByTag(tag)) : nullptr;
}

float CrowdFixture::w() const
{
    return Common::getVisibleSize().width;
}

float CrowdFixture::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest
