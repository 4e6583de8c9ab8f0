/*
 * Prepares a battle scene with the language data loaded, for statements that show text as well as
 * sprites. SetUp loads the language, registers blank frames, builds the four draw layers and runs
 * one frame. Tests step a statement with tick, predict its random choices with draws and look up
 * expected names with name. Statements in owned_ are released before the base teardown, and the
 * caches are emptied last.
 */
#include "StatementFixture.h"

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

// Indexed by character number minus one. The key numbers don't follow the characters: character 2
// uses "name_7", while character 5 uses "name_5".
const char* const kNameKeys[6] = {"name_1", "name_7", "name_8", "name_9", "name_5", "name_6"};

void addFrame(const std::string& name, int width, int height)
{
    Texture2D* texture = Texture2D::createEmpty(width, height);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(0.f, 0.f, float(width), float(height)));
    ASSERT_NE(frame, nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

} // namespace

void StatementFixture::SetUp()
{
    GameFixture::SetUp();
    // Resource folders and the English text table, as at launch.
    Common::setupLanguage();
    // Both caches are emptied before the blank frames go in, so lookups of the names below find
    // these sizes and not leftovers from an earlier test.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    addFrame("mglass.png", 900, 900);
    addFrame("wall.png", 600, 900);
    char name[32];
    for (int c = 1; c <= 6; ++c) {
        // The buffer is reused for both names; c = 3 gives "head_03b.png" and then "body_03a.png".
        std::snprintf(name, sizeof name, "head_%02db.png", c);
        addFrame(name, 300, 300);
        std::snprintf(name, sizeof name, "body_%02da.png", c);
        addFrame(name, 400, 600);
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

void StatementFixture::TearDown()
{
    owned_.clear();
    battle_ = nullptr;
    GameFixture::TearDown();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

void StatementFixture::tick(StatementBase& statement, int count)
{
    // The statement moves first and the engine frame follows, so changes made by the statement are
    // in place when that frame runs.
    for (int i = 0; i < count; ++i) {
        statement.tick(kFrame);
        frames(1);
    }
}

// Seeds the generator, records n values and seeds it again, so the next n lrand48 calls return the
// same values. Call it right before the code under test: any other lrand48 call in between shifts
// the sequence.
std::vector<long> StatementFixture::draws(long seed, int n)
{
    srand48(seed);
    std::vector<long> values;
    for (int i = 0; i < n; ++i) {
        values.push_back(lrand48());
    }
    srand48(seed);
    return values;
}

// Valid for characters 1 to 6, the range of the key table.
std::string StatementFixture::name(int character)
{
    return StaticData::sharedStaticData()->stringFromKey(kNameKeys[character - 1]);
}

Node* StatementFixture::battleLayer() const
{
    return battle_;
}

DrawLayer* StatementFixture::layer(int tag) const
{
    return battle_ ? dynamic_cast<DrawLayer*>(battle_->getChildByTag(tag)) : nullptr;
}

float StatementFixture::w() const
{
    return Common::getVisibleSize().width;
}

float StatementFixture::h() const
{
    return Common::getVisibleSize().height;
}

} // namespace zxtest
