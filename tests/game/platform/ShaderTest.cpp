/*
 * Checks the shader programs at three levels: which program is cached under which key, which
 * uniform values it carries, and which pixels it draws. The programs live in a cache shared by the
 * whole process, so the fixture removes the four keys before and after each test. The first two
 * tests compare program pointers and uniforms; the last needs a GL target, draws full quads into
 * it and reads single pixels back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "support/GLTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/sprites/Sprite.h"
#include "platform/Shader.h"

using Tessaly::Shader;
using engine::Color4B;
using engine::RefPtr;

namespace {

// Makes the next request build its program anew. Without this a test could find a program left by
// an earlier one, with uniforms that were set for another texture.
void dropShaders()
{
    auto* cache = engine::GLProgramCache::getInstance();
    for (const char* key : {"tessaly_grayscale", "tessaly_multitexture", "tessaly_lightmap", "tessaly_outline"}) {
        cache->removeProgram(key);
    }
}

class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override { dropShaders(); }
    void TearDown() override
    {
        dropShaders();
        // No frame runs in these tests to empty the pool, so autoreleased objects are freed here
        // and do not pile up across tests.
        engine::AutoreleasePool::instance().drain();
    }
};

// Texels are given row by row from the top, and there must be w x h of them: the texture is told
// the size but not the length of the buffer.
RefPtr<engine::Texture2D> picture(int w, int h, const std::vector<Color4B>& texels)
{
    std::vector<unsigned char> rgba;
    for (const Color4B& c : texels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return engine::Texture2D::createWithPixels(rgba.data(), w, h);
}

// Positions grow upwards while texture rows grow downwards, so the bottom corners take v = 1 and
// the top corners v = 0. The first texel row then lands at the top of the quad.
engine::Quad fullQuad(float size)
{
    const Color4B white(255, 255, 255, 255);
    engine::Quad q;
    q.bl = {engine::Vec2(0, 0), white, engine::Vec2(0, 1)};
    q.br = {engine::Vec2(size, 0), white, engine::Vec2(1, 1)};
    q.tl = {engine::Vec2(0, size), white, engine::Vec2(0, 0)};
    q.tr = {engine::Vec2(size, size), white, engine::Vec2(1, 0)};
    return q;
}

TEST_F(ShaderTest, EachKindIsBuiltOnceUnderItsKeyAndOtherValuesGiveNothing)
{
    auto* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* gray = Shader::getShader(Shader::GRAYSCALE);
    engine::GLProgram* multi = Shader::getShader(Shader::MULTITEXTURE);
    engine::GLProgram* outline = Shader::getShader(Shader::OUTLINE);
    ASSERT_TRUE(gray && multi && outline);
    EXPECT_EQ(cache->getProgram("tessaly_grayscale"), gray);
    EXPECT_EQ(cache->getProgram("tessaly_multitexture"), multi);
    EXPECT_EQ(cache->getProgram("tessaly_outline"), outline);
    // A second request returns the cached program and does not build another.
    EXPECT_EQ(Shader::getShader(Shader::GRAYSCALE), gray);
    // Values outside the enumeration give null, not some default program.
    EXPECT_EQ(Shader::getShader(static_cast<Shader::SHADER>(3)), nullptr);
    EXPECT_EQ(Shader::getShader(static_cast<Shader::SHADER>(-1)), nullptr);
    // The multitexture program reads its second picture from unit 1.
    EXPECT_EQ(multi->getUniformValue("u_texture"), (std::vector<float>{0.f}));
    EXPECT_EQ(multi->getUniformValue("u_texture2"), (std::vector<float>{1.f}));

    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(picture(1, 1, {Color4B(1, 2, 3, 255)}).get());
    // setShader does not use the program that getShader returns for the same kind: a sprite asked
    // to be MULTITEXTURE gets the one cached as "tessaly_lightmap".
    Shader::setShader(sprite.get(), Shader::MULTITEXTURE);
    ASSERT_NE(sprite->getGLProgram(), nullptr);
    EXPECT_EQ(sprite->getGLProgram(), cache->getProgram("tessaly_lightmap"));
    EXPECT_NE(sprite->getGLProgram(), multi);
    Shader::setShader(sprite.get(), Shader::GRAYSCALE);
    EXPECT_EQ(sprite->getGLProgram(), gray);
    // An unknown kind leaves the sprite's current program in place.
    Shader::setShader(sprite.get(), static_cast<Shader::SHADER>(7));
    EXPECT_EQ(sprite->getGLProgram(), gray);
    // There is nothing to compare for a null sprite; the check is that the call returns.
    Shader::setShader(nullptr, Shader::OUTLINE);
}

// pixel_size is one texel in texture coordinates: 1/4 and 1/2 for the 4 x 2 picture, 1/5 and 1/10
// for the 5 x 10 one. The value belongs to the program, not to the sprite, so different sizes need
// separate programs, or the sprite set last would change the outline of the others. Equal sizes
// share one.
TEST_F(ShaderTest, OutlineTexelSizeFollowsEachSpritesTexture)
{
    RefPtr<engine::Sprite> wide = engine::Sprite::createWithTexture(picture(4, 2, std::vector<Color4B>(8)).get());
    RefPtr<engine::Sprite> tall = engine::Sprite::createWithTexture(picture(5, 10, std::vector<Color4B>(50)).get());
    RefPtr<engine::Sprite> alike = engine::Sprite::createWithTexture(picture(4, 2, std::vector<Color4B>(8)).get());
    Shader::setShader(wide.get(), Shader::OUTLINE);
    Shader::setShader(tall.get(), Shader::OUTLINE);
    Shader::setShader(alike.get(), Shader::OUTLINE);
    ASSERT_TRUE(wide->getGLProgram() && tall->getGLProgram());
    EXPECT_EQ(wide->getGLProgram(), engine::GLProgramCache::getInstance()->getProgram("tessaly_outline"));
    EXPECT_EQ(wide->getGLProgram()->getUniformValue("pixel_size"), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(tall->getGLProgram()->getUniformValue("pixel_size"), (std::vector<float>{0.2f, 0.1f}));
    EXPECT_EQ(alike->getGLProgram(), wide->getGLProgram());
}

TEST_F(ShaderTest, OutlineBlackensTransparentTexelsNextToOpaqueOnesAndGrayscaleWeighsTheChannels)
{
    ZX_REQUIRE_GL(gl, 40, 40);
    const Color4B clear(0, 0, 0, 0);
    const Color4B red(255, 0, 0, 255);
    // 4 x 4 texels, one opaque red texel in the top row, second column.
    std::vector<Color4B> texels(16, clear);
    texels[1] = red;
    RefPtr<engine::Texture2D> texture = picture(4, 4, texels);
    ASSERT_TRUE(texture);
    // Nearest sampling keeps neighbouring texels from blending, so a pixel shows the colour of
    // exactly one.
    texture->setAliasTexParameters();
    RefPtr<engine::Sprite> sprite = engine::Sprite::createWithTexture(texture.get());
    Shader::setShader(sprite.get(), Shader::OUTLINE);
    ASSERT_NE(sprite->getGLProgram(), nullptr);
    ASSERT_TRUE(sprite->getGLProgram()->isLinked());

    engine::Renderer renderer(true);
    // The blue background tells the two cases apart: outlined texels come out black, while texels
    // left transparent let the blue through.
    renderer.beginFrame(engine::Size(40, 40), engine::Rect(0, 0, 40, 40), {0.f, 0.f, 1.f, 1.f});
    renderer.addQuad(texture.get(), sprite->getGLProgram(), engine::BlendFunc::alphaPremultiplied(), fullQuad(40));
    renderer.endFrame();
    // Each texel covers 10 x 10 pixels; pixelAt counts rows from the bottom, so the top texel row is y 30..40.
    const Color4B black(0, 0, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    // Samples sit in the middle of a texel. Pixel (15, 35) is column 1 of the top row, the red
    // texel; (25, 25) is column 2 one row down, so it touches red at a corner; (35, 25) is column
    // 3, two columns off and outside the outline.
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(15, 35), Color4B(255, 0, 0, 255)));  // the opaque texel itself
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(15, 25), black));                     // opaque texel above
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(5, 35), black));                      // beside it
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(25, 25), black));                     // diagonal neighbour
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(35, 25), blue));                      // two columns away
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(15, 15), blue));                      // two texels below

    // A single texel fills the whole quad, so one sample is enough. Its three channels differ, so
    // a plain average (about 117) would miss the expected grey even with the tolerance of 2, which
    // is there for rounding.
    RefPtr<engine::Texture2D> colour = picture(1, 1, {Color4B(200, 100, 50, 255)});
    renderer.beginFrame(engine::Size(40, 40), engine::Rect(0, 0, 40, 40), {0.f, 0.f, 0.f, 1.f});
    renderer.addQuad(colour.get(), Shader::getShader(Shader::GRAYSCALE), engine::BlendFunc::alphaPremultiplied(),
                     fullQuad(40));
    renderer.endFrame();
    // 0.3 x 200 + 0.59 x 100 + 0.11 x 50 = 124.5
    EXPECT_TRUE(zxtest::colorNear(gl->pixelAt(20, 20), Color4B(124, 124, 124, 255), 2));
}

} // namespace
