/*
 * Checks sprite sheets without drawing anything: the assertions read frame data, quads, log lines
 * and reference counts. Each test starts from a freshly written sheet, loads it through the frame
 * cache and builds sprites or batch nodes from the result. The frame and texture caches are
 * singletons shared by the whole process, so the fixture empties them after each test; otherwise
 * counts such as one loaded texture would depend on which test ran before.
 */
#include "SpriteTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"

using namespace engine;
using namespace zxtest;

namespace {

// Keeps the log lines written during a test, so that a test can check that a skipped entry was
// reported as well as left out.
class SpriteSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeTestSheet(folder_);
        // The sink captures this fixture, so it must not outlive it; TearDown unsets it for that
        // reason.
        setLogSink([this](const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override
    {
        // The sink goes first, so nothing logged while the caches empty reaches the fixture. The
        // pool is drained last to release the sprites and nodes that the test created and left to
        // it.
        setLogSink(nullptr);
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    bool logged(const std::string& part) const
    {
        // Matches a substring, so a test depends on the name appearing in a message and not on its
        // exact wording.
        for (const auto& line : logs_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    ResourceFolder folder_;
    std::vector<std::string> logs_;
};

}  // namespace

TEST_F(SpriteSheet, LoadsFramesByNameAndSkipsBadEntries)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(cache->isSheetLoaded("sheet.plist"));
    // The sheet lists six entries. The one called bad.png starts at 60 and is 16 wide, reaching 76
    // in a 64 pixel picture, so five remain; one bad entry does not fail the whole load.
    EXPECT_EQ(cache->frameCount(), 5u);
    EXPECT_FALSE(cache->hasSpriteFrame("bad.png"));
    EXPECT_TRUE(logged("bad.png"));

    SpriteFrame* rot = cache->getSpriteFrameByName("rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    // The rectangle gives the upright size, 16 x 8, although the turned block covers 8 x 16 pixels
    // in the picture.
    EXPECT_EQ(rot->getRect(), Rect(32, 0, 16, 8));
    EXPECT_EQ(rot->getName(), "rot.png");
    EXPECT_EQ(rot->getTexture()->getPixelsWide(), 64);
    SpriteFrame* trim = cache->getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trim->getOriginalSize(), Size(20, 20));
    // Every frame shares the one picture.
    EXPECT_EQ(trim->getTexture(), rot->getTexture());
    EXPECT_EQ(TextureCache::getInstance()->textureCount(), 1u);

    // Loading it again changes nothing.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    // Compares pointers: a second load must keep the existing frame object and not replace it with
    // an equal one.
    EXPECT_EQ(cache->getSpriteFrameByName("rot.png"), rot);

    EXPECT_EQ(cache->getSpriteFrameByName("nothing.png"), nullptr);
    cache->removeSpriteFramesFromFile("sheet.plist");
    EXPECT_EQ(cache->frameCount(), 0u);
    EXPECT_FALSE(cache->isSheetLoaded("sheet.plist"));
}

TEST_F(SpriteSheet, MissingOrMalformedSheetsFail)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    EXPECT_FALSE(cache->addSpriteFramesWithFile("missing.plist"));
    // Well-formed sheet whose picture does not exist, so the failure comes from the texture and
    // not from parsing.
    writeFile(folder_.file("nopicture.plist"),
              std::string("<plist><dict><key>frames</key><dict/><key>metadata</key><dict><key>textureFileName</key>"
                          "<string>gone.png</string></dict></dict></plist>"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("nopicture.plist"));
    writeFile(folder_.file("broken.plist"), std::string("<plist><dict><key>frames</key>"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("broken.plist"));
    // None of the failed loads may leave frames behind.
    EXPECT_EQ(cache->frameCount(), 0u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing.png"), nullptr);
    EXPECT_EQ(Sprite::create("gone.png"), nullptr);
}

TEST_F(SpriteSheet, SpritesTakeSizeNameAndPlacementFromTheirFrame)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("trim.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFrameName(), "trim.png");
    EXPECT_EQ(sprite->getContentSize(), Size(20, 20));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The trimmed 10 x 10 sits at its offset inside the untrimmed 20 x 20.
    Quad q = sprite->buildQuad(AffineTransform::identity());
    // Centring 10 in 20 leaves 5 on each side; the offset (3, -2) moves the corner to (5 + 3, 5 -
    // 2) = (8, 3).
    EXPECT_EQ(q.bl.position, Vec2(8, 3));
    EXPECT_EQ(q.tr.position, Vec2(18, 13));
    sprite->setFlippedX(true);
    q = sprite->buildQuad(AffineTransform::identity());
    // Flipping mirrors the offset along with the picture: 5 - 3 = 2 in x, while y stays 3.
    EXPECT_EQ(q.bl.position, Vec2(2, 3));

    sprite->setSpriteFrame("red.png");
    EXPECT_EQ(sprite->getFrameName(), "red.png");
    EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    // An unknown name leaves the current frame in place.
    sprite->setSpriteFrame("no-such-frame.png");
    EXPECT_EQ(sprite->getFrameName(), "red.png");

    // Half-size resources (the director's scale reaches the sprites): the same pixels cover twice the units.
    Director::getInstance()->setContentScaleFactor(0.5f);
    Sprite* half = Sprite::createWithSpriteFrameName("red.png");
    // Restored before the assertion, because a failing ASSERT returns at once and would leave the
    // shared director at half scale for later tests. The expected size is 16 / 0.5 = 32.
    Director::getInstance()->setContentScaleFactor(1.f);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->getContentSize(), Size(32, 32));

    Sprite* file = Sprite::create("sheet.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(64, 64));
    EXPECT_EQ(file->getFrameName(), "");
    EXPECT_EQ(file->getFileName(), "sheet.png");
    Sprite* part = Sprite::createWithTexture(file->getTexture(), Rect(16, 0, 16, 16));
    ASSERT_NE(part, nullptr);
    q = part->buildQuad(AffineTransform::identity());
    // Texture coordinates are pixels over the 64 pixel picture: 16 / 64 = 0.25 on the left, 32 /
    // 64 = 0.5 on the right. The y coordinate counts down from the picture's top, so the bottom
    // edge is 16 / 64 = 0.25.
    EXPECT_FLOAT_EQ(q.tl.texCoord.x, 0.25f);
    EXPECT_FLOAT_EQ(q.br.texCoord.x, 0.5f);
    EXPECT_FLOAT_EQ(q.br.texCoord.y, 0.25f);

    std::vector<unsigned char> png = solidPNG(6, 4, kRed);
    Sprite* bytes = Sprite::createWithImageData(png.data(), png.size());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->getContentSize(), Size(6, 4));
    const unsigned char junk[] = {1, 2, 3, 4};
    EXPECT_EQ(Sprite::createWithImageData(junk, sizeof(junk)), nullptr);
}

TEST_F(SpriteSheet, FramesAndBatchNodesKeepTheSheetTextureAlive)
{
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    RefPtr<SpriteBatchNode> batch = SpriteBatchNode::create("sheet.png");
    ASSERT_TRUE(batch);
    Texture2D* texture = batch->getTexture();
    EXPECT_EQ(texture, SpriteFrameCache::getInstance()->getSpriteFrameByName("red.png")->getTexture());
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::instance().drain();
    // Only the batch node holds it now.
    EXPECT_EQ(TextureCache::getInstance()->textureCount(), 0u);
    // The count reaches one only after the frames, the cache and the pool have all let go. The
    // batch is held in a RefPtr so that it survives the drain, which keeps the raw texture pointer
    // valid here.
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(SpriteBatchNode::create("gone.png"), nullptr);
}
