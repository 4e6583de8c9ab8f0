// Pictures with ETC1 siblings: read instead of the PNG where the context takes ETC1, checked before use (a damaged
// sibling falls back to the picture), and drawn with their alpha plane.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLContext.h"
#include "support/GLTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureSource.h"

#include <cstdint>
#include <cstring>

using namespace engine;
using zxtest::colorNear;

namespace {

// ETC1 blocks of one colour whose channels are all 255 or all 0 come out exact: each pixel is the base colour
// moved by +2 (white) or -2 (black), clamped.
const unsigned char kWhiteBlock[8] = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};
const unsigned char kBlackBlock[8] = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), b, b + 4);
}

std::vector<unsigned char> ktx(uint32_t width, uint32_t height, const std::vector<unsigned char>& blocks,
                               uint32_t format = 0x8D64, uint32_t imageSize = 0)
{
    static const unsigned char id[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> out(id, id + 12);
    put32(out, 0x04030201);
    for (uint32_t v : {0u, 1u, 0u, format, 0x1907u, width, height, 0u, 0u, 1u, 1u, 0u}) put32(out, v);
    put32(out, imageSize ? imageSize : uint32_t(blocks.size()));
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

// 8 x 4: the left block opaque white, the right one transparent (colour premultiplied, so black).
std::vector<unsigned char> colourBlocks()
{
    std::vector<unsigned char> b(kWhiteBlock, kWhiteBlock + 8);
    b.insert(b.end(), kBlackBlock, kBlackBlock + 8);
    return b;
}

// The whole texture over a 16 x 16 frame cleared blue; the path the renderer took.
std::string drawWhole(Texture2D* picture)
{
    Renderer renderer(true);
    renderer.beginFrame(Size(16, 16), Rect(0, 0, 16, 16), {0, 0, 1, 1});
    Quad q;
    const Color4B white(255, 255, 255, 255);
    q.bl = {Vec2(0, 0), white, Vec2(0, 1)};
    q.br = {Vec2(16, 0), white, Vec2(1, 1)};
    q.tl = {Vec2(0, 16), white, Vec2(0, 0)};
    q.tr = {Vec2(16, 16), white, Vec2(1, 0)};
    renderer.addQuad(picture, nullptr, BlendFunc::alphaPremultiplied(), q);
    renderer.endFrame();
    return renderer.lastPath();
}

class CompressedTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture itself is plain red: what it draws tells which file was read.
        zxtest::writeFile(folder_.file("pic.png"), zxtest::solidPNG(8, 4, Color4B(255, 0, 0, 255)));
        zxtest::writeFile(folder_.file("pic.ktx"), ktx(8, 4, colourBlocks()));
        zxtest::writeFile(folder_.file("pic.alpha.ktx"), ktx(8, 4, colourBlocks()));
    }
    void TearDown() override
    {
        setTextureCompressionAllowed(true);
        TextureCache::getInstance()->waitForAsyncDecodes();
        MainThreadQueue::instance().drain();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    zxtest::ResourceFolder folder_;
};

}  // namespace

TEST(CompressedTextureFiles, SiblingNamesAndDamagedContainersAreRefused)
{
    EXPECT_EQ(compressedSiblingPath("d/x.png", false), "d/x.ktx");
    EXPECT_EQ(compressedSiblingPath("d/x.jpg", true), "d/x.alpha.ktx");
    EXPECT_EQ(compressedSiblingPath("d.e/x", false), "d.e/x.ktx");

    int w = 0, h = 0;
    std::vector<unsigned char> blocks;
    const std::vector<unsigned char> good = ktx(8, 4, colourBlocks());
    ASSERT_TRUE(parseEtc1Ktx(good.data(), good.size(), w, h, blocks));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(blocks, colourBlocks());

    std::vector<unsigned char> badMagic = good;
    badMagic[1] = 'X';
    std::vector<unsigned char> truncated(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"bad magic", badMagic},
        {"truncated blocks", truncated},
        {"another format", ktx(8, 4, colourBlocks(), 0x9278)},
        {"image size not that of the picture", ktx(8, 4, colourBlocks(), 0x8D64, 24)},
        {"blocks for a smaller picture", ktx(12, 4, colourBlocks())},
        {"no picture at all", ktx(0, 4, {})},
        {"header only", std::vector<unsigned char>(good.begin(), good.begin() + 40)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(parseEtc1Ktx(c.bytes.data(), c.bytes.size(), w, h, blocks)) << c.what;
    }
}

TEST_F(CompressedTexture, SiblingsAreReadWhenAskedAndTheirDamageFallsBackToThePicture)
{
    TextureSource source;
    std::string error;
    ASSERT_TRUE(loadTextureSource(folder_.file("pic.png"), TextureCompression::Etc1, 4096, source, &error)) << error;
    EXPECT_EQ(source.compression, TextureCompression::Etc1);
    EXPECT_EQ(source.width, 8);
    EXPECT_EQ(source.colour.blocks.size(), 16u);
    EXPECT_EQ(source.alpha.blocks.size(), 16u);
    EXPECT_TRUE(source.image.rgba.empty());  // nothing decoded

    ASSERT_TRUE(loadTextureSource(folder_.file("pic.png"), TextureCompression::None, 4096, source, &error));
    EXPECT_EQ(source.compression, TextureCompression::None);
    ASSERT_EQ(source.image.rgba.size(), 8u * 4 * 4);
    EXPECT_EQ(source.image.rgba[0], 255);

    // Siblings that do not fit the picture, or too large for the device: the picture itself.
    zxtest::writeFile(folder_.file("pic.alpha.ktx"), ktx(4, 4, std::vector<unsigned char>(kWhiteBlock, kWhiteBlock + 8)));
    ASSERT_TRUE(loadTextureSource(folder_.file("pic.png"), TextureCompression::Etc1, 4096, source, &error));
    EXPECT_EQ(source.compression, TextureCompression::None);
    zxtest::writeFile(folder_.file("pic.alpha.ktx"), ktx(8, 4, colourBlocks()));
    EXPECT_FALSE(loadTextureSource(folder_.file("pic.png"), TextureCompression::Etc1, 4, source, &error));
    zxtest::writeFile(folder_.file("pic.ktx"), std::string("damaged"));
    ASSERT_TRUE(loadTextureSource(folder_.file("pic.png"), TextureCompression::Etc1, 4096, source, &error));
    EXPECT_EQ(source.compression, TextureCompression::None);
    EXPECT_EQ(source.width, 8);
}

// Through the cache on an ES context: stored as ETC1 with an alpha plane, counted by its blocks, and drawn with the
// alpha of its own plane over what is behind; turned off, the PNG is drawn.
TEST_F(CompressedTexture, AnEsContextDrawsTheCompressedPictureWithItsAlpha)
{
    ZX_REQUIRE_GL(gl, 16, 16);
    if (GLContext::isDesktop() || pickTextureCompression() != TextureCompression::Etc1)
        GTEST_SKIP() << "this context takes no ETC1";
    const size_t before = Texture2D::compressedResidentBytes();
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Texture2D> texture = cache->addImage("pic.png");
    ASSERT_TRUE(texture);
    EXPECT_STREQ(texture->storageName(), "etc1");
    EXPECT_NE(texture->getAlphaName(), 0u);
    EXPECT_EQ(texture->residentBytesOfTexture(), 32u);
    EXPECT_EQ(Texture2D::compressedResidentBytes(), before + 32);

    EXPECT_EQ(drawWhole(texture.get()), "tris tex etc1");
    EXPECT_TRUE(colorNear(gl->pixelAt(3, 8), Color4B(255, 255, 255, 255)));  // the opaque half
    EXPECT_TRUE(colorNear(gl->pixelAt(12, 8), Color4B(0, 0, 255, 255)));     // the clear colour through the other

    // Asynchronously the same, delivered whole in the frame its blocks arrive.
    cache->removeAllTextures();
    RefPtr<Texture2D> async;
    RefPtr<Ref> target(new Ref());
    target->release();
    cache->addImageAsync("pic.png", target.get(), [&](Texture2D* t) { async = t; });
    cache->waitForAsyncDecodes();
    MainThreadQueue::instance().drain();
    ASSERT_TRUE(async);
    EXPECT_STREQ(async->storageName(), "etc1");

    cache->removeAllTextures();
    setTextureCompressionAllowed(false);
    RefPtr<Texture2D> plain = cache->addImage("pic.png");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getAlphaName(), 0u);
    EXPECT_STRNE(plain->storageName(), "etc1");
    EXPECT_EQ(drawWhole(plain.get()), "tris tex rgba");
    EXPECT_TRUE(colorNear(gl->pixelAt(12, 8), Color4B(255, 0, 0, 255)));
}
