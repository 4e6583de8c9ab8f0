#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLProgram.h"
#include "support/GLTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>

using namespace engine;
using zxtest::colorNear;

namespace {

constexpr int kW = 100;
constexpr int kH = 200;

Quad quadFor(const Rect& r, Color4B color)
{
    Quad q;
    q.bl = {Vec2(r.getMinX(), r.getMinY()), color, Vec2(0, 1)};
    q.br = {Vec2(r.getMaxX(), r.getMinY()), color, Vec2(1, 1)};
    q.tl = {Vec2(r.getMinX(), r.getMaxY()), color, Vec2(0, 0)};
    q.tr = {Vec2(r.getMaxX(), r.getMaxY()), color, Vec2(1, 0)};
    return q;
}

void begin(Renderer& renderer, Color4F clear = {0, 0, 0, 1})
{
    renderer.beginFrame(Size(kW, kH), Rect(0, 0, kW, kH), clear);
}

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

}  // namespace

// Draw-call counting must not depend on whether GL is there: logic tests and benchmarks read it without GL.
class RendererBatching : public ::testing::TestWithParam<bool> {};

TEST_P(RendererBatching, OneDrawCallPerRunOfEqualState)
{
    std::unique_ptr<HeadlessGLContext> gl;
    if (GetParam()) {
        gl = zxtest::makeGL(kW, kH);
        if (!gl) GTEST_SKIP() << "no EGL context: " << zxtest::glFailureReason();
    }
    RefPtr<Texture2D> a = Texture2D::createEmpty(4, 4);
    RefPtr<Texture2D> b = Texture2D::createEmpty(4, 4);
    RefPtr<GLProgram> p = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(),
                                                       GLProgram::positionTextureColorFragmentSource());
    ASSERT_TRUE(a && b && p);
    const BlendFunc pm = BlendFunc::alphaPremultiplied();
    const BlendFunc add = BlendFunc::additive();
    struct Item {
        Texture2D* texture;
        GLProgram* program;
        BlendFunc blend;
    };
    struct Case {
        const char* name;
        std::vector<Item> items;
        int drawCalls;
    };
    const std::vector<Case> cases = {
        {"empty frame", {}, 0},
        {"same texture", {{a.get(), nullptr, pm}, {a.get(), nullptr, pm}, {a.get(), nullptr, pm}}, 1},
        {"texture switch and back", {{a.get(), nullptr, pm}, {b.get(), nullptr, pm}, {a.get(), nullptr, pm}}, 3},
        {"program switch", {{a.get(), nullptr, pm}, {a.get(), p.get(), pm}}, 2},
        {"blend switch", {{a.get(), nullptr, pm}, {a.get(), nullptr, add}, {a.get(), nullptr, add}}, 2},
        {"plain colour between textures", {{a.get(), nullptr, pm}, {nullptr, nullptr, pm}, {a.get(), nullptr, pm}}, 3},
    };
    Renderer renderer(GetParam());
    for (const Case& c : cases) {
        begin(renderer);
        for (const Item& item : c.items) renderer.addQuad(item.texture, item.program, item.blend, quadFor(Rect(0, 0, 10, 10), kRed));
        renderer.endFrame();
        EXPECT_EQ(renderer.drawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer.quadsDrawn(), int(c.items.size())) << c.name;
    }

    // A run joins the nearest earlier one of its state across runs it does not overlap, and only those: the third
    // quad covers the second and keeps its own call; the fourth joins the second, the fifth the third.
    begin(renderer);
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(0, 0, 10, 10), kRed));
    renderer.addQuad(b.get(), nullptr, pm, quadFor(Rect(20, 0, 10, 10), kRed));
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(25, 5, 10, 10), kRed));
    renderer.addQuad(b.get(), nullptr, pm, quadFor(Rect(40, 0, 10, 10), kRed));
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(0, 40, 10, 10), kRed));
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 3);
    EXPECT_EQ(renderer.quadsDrawn(), 5);

    // Quads that cannot change a pixel are not drawn: wholly outside the view, or transparent under a blend that
    // then keeps the framebuffer. A premultiplied colour with alpha 0 still adds light, and a stencil shape counts
    // every pixel it covers, so those stay.
    const Color4B clear(0, 0, 0, 0), glow(200, 100, 0, 0);
    begin(renderer);
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(-30, 0, 20, 10), kRed));
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(0, 0, 10, 10), clear));
    renderer.addQuad(a.get(), nullptr, BlendFunc::alphaNonPremultiplied(), quadFor(Rect(0, 0, 10, 10), Color4B(255, 0, 0, 0)));
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 0);
    EXPECT_EQ(renderer.quadsDrawn(), 0);
    begin(renderer);
    renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(0, 0, 10, 10), glow));
    renderer.addQuad(a.get(), p.get(), pm, quadFor(Rect(0, 0, 10, 10), clear));
    renderer.beginStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(0, 0, 10, 10), clear));
    renderer.beginClippedContent();
    renderer.endStencil();
    renderer.endFrame();
    EXPECT_EQ(renderer.quadsDrawn(), 3);

    // A convex polygon rides in the quad batches: a pentagon is three triangles, one call.
    begin(renderer);
    const Vec2 pentagon[] = {{10, 10}, {30, 10}, {40, 30}, {20, 45}, {0, 30}};
    renderer.addConvexPolygon(pentagon, 5, kRed, pm);
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(0, 0, 5, 5), kRed));
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.quadsDrawn(), 4);

    // Batches larger than 16-bit indices can address are split the same way in both backends.
    begin(renderer);
    for (int i = 0; i < 20000; ++i) renderer.addQuad(a.get(), nullptr, pm, quadFor(Rect(0, 0, 1, 1), kRed));
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCalls(), 2);
    AutoreleasePool::instance().drain();
}

INSTANTIATE_TEST_SUITE_P(Backends, RendererBatching, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "GL" : "Null"; });

TEST(RendererPixels, QuadsLandWhereTheirCornersSayWithTextureOrientationAndOpacity)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    std::vector<unsigned char> png = zxtest::quadrantsPNG(8, 8, kRed, kGreen, kBlue, Color4B(255, 255, 255, 255));
    RefPtr<Texture2D> texture = Texture2D::createWithData(png.data(), png.size());
    ASSERT_TRUE(texture);
    ASSERT_NE(texture->getName(), 0u);

    begin(renderer, {0, 0, 0, 1});
    // Plain colour in the lower left.
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(10, 10, 20, 30), kGreen));
    // The picture at (50..90, 100..180): its top rows (red, green) belong at the top.
    renderer.addQuad(texture.get(), nullptr, BlendFunc::alphaPremultiplied(),
                     quadFor(Rect(50, 100, 40, 80), Color4B(255, 255, 255, 255)));
    // Half-opaque red, premultiplied, over black.
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(),
                     quadFor(Rect(10, 150, 20, 20), Renderer::vertexColor(Color3B(255, 0, 0), 128, true)));
    renderer.endFrame();

    EXPECT_TRUE(colorNear(gl->pixelAt(20, 25), kGreen));
    EXPECT_TRUE(colorNear(gl->pixelAt(5, 25), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(35, 25), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(60, 170), kRed));    // top left of the picture
    EXPECT_TRUE(colorNear(gl->pixelAt(80, 170), kGreen));  // top right
    EXPECT_TRUE(colorNear(gl->pixelAt(60, 110), kBlue));   // bottom left
    EXPECT_TRUE(colorNear(gl->pixelAt(80, 110), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(gl->pixelAt(20, 160), Color4B(128, 0, 0, 255)));
    // The two plain quads cover nothing of the picture, so they share one call.
    EXPECT_EQ(renderer.drawCalls(), 2);
    AutoreleasePool::instance().drain();
}

// A picture laid texel for texel on the pixel grid is sampled nearest (the same colours, less work); scaled,
// shifted by part of a pixel or turned, it keeps the texture's linear filtering.
TEST(RendererPixels, OneToOneQuadsOnThePixelGridSampleNearest)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    std::vector<unsigned char> png = zxtest::quadrantsPNG(8, 8, kRed, kGreen, kBlue, Color4B(255, 255, 255, 255));
    RefPtr<Texture2D> texture = Texture2D::createWithData(png.data(), png.size());
    ASSERT_TRUE(texture);
    const Color4B white(255, 255, 255, 255);
    struct Case {
        const char* name;
        Rect rect;
        bool mirrored;
        GLint filter;
    };
    const Case cases[] = {
        {"one to one on whole pixels", Rect(20, 30, 8, 8), false, GL_NEAREST},
        {"mirrored, still one to one", Rect(20, 30, 8, 8), true, GL_NEAREST},
        {"half a pixel off the grid", Rect(20.5f, 30, 8, 8), false, GL_LINEAR},
        {"scaled up", Rect(20, 30, 16, 16), false, GL_LINEAR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        begin(renderer);
        Quad q = quadFor(c.rect, white);
        if (c.mirrored) {
            std::swap(q.bl.texCoord, q.br.texCoord);
            std::swap(q.tl.texCoord, q.tr.texCoord);
        }
        renderer.addQuad(texture.get(), nullptr, BlendFunc::alphaPremultiplied(), q);
        renderer.endFrame();
        GLint filter = 0;
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, c.filter);
    }
    // Nearest on the grid shows exactly the texels linear filtering would: each pixel keeps its quadrant.
    begin(renderer);
    renderer.addQuad(texture.get(), nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(20, 30, 8, 8), white));
    renderer.endFrame();
    EXPECT_EQ(gl->pixelAt(23, 37), kRed);
    EXPECT_EQ(gl->pixelAt(24, 37), kGreen);
    EXPECT_EQ(gl->pixelAt(23, 30), kBlue);
    EXPECT_EQ(gl->pixelAt(24, 30), white);
    // A texture asked to be aliased stays nearest wherever it is drawn.
    texture->setAliasTexParameters();
    begin(renderer);
    renderer.addQuad(texture.get(), nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(20, 30, 16, 16), white));
    renderer.endFrame();
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(renderer.textureBytesDrawn(), size_t(8 * 8 * 4));
    AutoreleasePool::instance().drain();
}

TEST(RendererPixels, ScreenshotIsThePictureOfTheFrameTopRowFirst)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    begin(renderer, {0, 0, 0, 1});
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(0, 100, 100, 100), kGreen));
    renderer.endFrame();
    zxtest::ResourceFolder folder;
    std::string path = folder.file("shot.png");
    ASSERT_TRUE(gl->saveScreenshotPNG(path));
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    Image image;
    ASSERT_TRUE(Image::decode(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.width, kW);
    ASSERT_EQ(image.height, kH);
    // The upper half of the frame is green: the first rows of the picture.
    EXPECT_EQ(image.rgba[(10 * kW + 50) * 4 + 1], 255);
    EXPECT_EQ(image.rgba[(190 * kW + 50) * 4 + 1], 0);
    EXPECT_FALSE(gl->saveScreenshotPNG(folder.file("no/such/folder/shot.png")));
}

TEST(RendererPixels, DesignRectMapsOntoTheViewport)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    // The frame shows design space 0..1000 x 0..2000 at a tenth of the size.
    renderer.beginFrame(Size(kW, kH), Rect(0, 0, 1000, 2000), {0, 0, 0, 1});
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(500, 1000, 500, 1000), kBlue));
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(75, 150), kBlue));
    EXPECT_TRUE(colorNear(gl->pixelAt(25, 150), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(75, 50), kBlack));
}

TEST(RendererPixels, AViewportRectPlacesTheFrameWithBarsAroundIt)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    // A 100 x 200 framebuffer showing a 50 x 50 frame in its middle: bars above, below and at the sides.
    renderer.setViewportRect(Rect(25, 75, 50, 50));
    renderer.beginFrame(Size(kW, kH), Rect(0, 0, 1000, 1000), {0, 0, 0, 1});
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(0, 0, 1000, 1000), kBlue));
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(500, 500, 500, 500), kRed));
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(27, 77), kBlue));     // the frame's bottom left
    EXPECT_TRUE(colorNear(gl->pixelAt(72, 122), kRed));     // its top right quarter
    EXPECT_TRUE(colorNear(gl->pixelAt(10, 100), kBlack));   // side bar
    EXPECT_TRUE(colorNear(gl->pixelAt(50, 190), kBlack));   // bar above
    EXPECT_TRUE(colorNear(gl->pixelAt(50, 10), kBlack));    // bar below

    // Back to the whole framebuffer.
    renderer.setViewportRect(Rect());
    renderer.beginFrame(Size(kW, kH), Rect(0, 0, 1000, 1000), {0, 0, 0, 1});
    renderer.addQuad(nullptr, nullptr, BlendFunc::alphaPremultiplied(), quadFor(Rect(0, 0, 1000, 1000), kBlue));
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(2, 2), kBlue));
    EXPECT_TRUE(colorNear(gl->pixelAt(97, 197), kBlue));
}

TEST(RendererPixels, StencilClipsPlainInvertedNestedAndByAlpha)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    Renderer renderer(true);
    const BlendFunc pm = BlendFunc::alphaPremultiplied();
    const Rect full(0, 0, kW, kH);

    // Plain: content only inside the stencil square.
    begin(renderer);
    renderer.beginStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(20, 20, 40, 40), kGreen));
    renderer.beginClippedContent();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(full, kRed));
    renderer.endStencil();
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(40, 40), kRed));     // the stencil itself leaves no colour
    EXPECT_TRUE(colorNear(gl->pixelAt(10, 10), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(70, 150), kBlack));

    // Inverted: content everywhere but the stencil; after endStencil drawing is unclipped again.
    begin(renderer);
    renderer.beginStencil(1.f, true);
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(20, 20, 40, 40), kGreen));
    renderer.beginClippedContent();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(full, kRed));
    renderer.endStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(0, 190, 10, 10), kBlue));
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(40, 40), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(10, 10), kRed));
    EXPECT_TRUE(colorNear(gl->pixelAt(5, 195), kBlue));

    // Nested: the inner clip intersects the outer one.
    begin(renderer);
    renderer.beginStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(0, 0, 60, 200), kGreen));
    renderer.beginClippedContent();
    renderer.beginStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(40, 0, 60, 200), kGreen));
    renderer.beginClippedContent();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(full, kRed));
    renderer.endStencil();
    renderer.addQuad(nullptr, nullptr, pm, quadFor(Rect(0, 0, 100, 10), kBlue));  // only the outer clip
    renderer.endStencil();
    EXPECT_EQ(renderer.stencilDepth(), 0);
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(50, 100), kRed));
    EXPECT_TRUE(colorNear(gl->pixelAt(20, 100), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(80, 100), kBlack));
    EXPECT_TRUE(colorNear(gl->pixelAt(20, 5), kBlue));
    EXPECT_TRUE(colorNear(gl->pixelAt(80, 5), kBlack));

    // Alpha threshold: a picture whose left half is transparent only clips with its opaque half.
    std::vector<unsigned char> png = zxtest::quadrantsPNG(8, 8, Color4B(0, 0, 0, 0), kGreen, Color4B(0, 0, 0, 0), kGreen);
    RefPtr<Texture2D> half = Texture2D::createWithData(png.data(), png.size());
    ASSERT_TRUE(half);
    for (float threshold : {1.f, 0.5f}) {
        begin(renderer);
        renderer.beginStencil(threshold, false);
        renderer.addQuad(half.get(), nullptr, pm, quadFor(full, Color4B(255, 255, 255, 255)));
        renderer.beginClippedContent();
        renderer.addQuad(nullptr, nullptr, pm, quadFor(full, kRed));
        renderer.endStencil();
        renderer.endFrame();
        EXPECT_TRUE(colorNear(gl->pixelAt(75, 100), kRed)) << threshold;
        EXPECT_TRUE(colorNear(gl->pixelAt(25, 100), threshold < 1.f ? kBlack : kRed)) << threshold;
    }
    AutoreleasePool::instance().drain();
}

TEST(RendererPixels, CustomProgramWithUniformsDrawsAndBadSourcesFail)
{
    ZX_REQUIRE_GL(gl, kW, kH);
    const char* tint = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() { gl_FragColor = texture2D(u_texture, v_texCoord) * u_tint; }
)";
    RefPtr<GLProgram> program = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), tint);
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isLinked());
    EXPECT_GE(program->getUniformLocation("u_tint"), 0);
    EXPECT_EQ(program->getUniformLocation("u_missing"), -1);
    program->setUniform("u_tint", 0.f, 0.f, 1.f, 1.f);
    EXPECT_EQ(program->getUniformValue("u_tint"), (std::vector<float>{0.f, 0.f, 1.f, 1.f}));

    Renderer renderer(true);
    begin(renderer);
    // The vertex colour says red; the program ignores it and tints white texels blue.
    renderer.addQuad(nullptr, program.get(), BlendFunc::alphaPremultiplied(), quadFor(Rect(0, 0, 50, 50), kRed));
    renderer.endFrame();
    EXPECT_TRUE(colorNear(gl->pixelAt(25, 25), kBlue));

    EXPECT_EQ(GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), "void main() { oops }"), nullptr);
    EXPECT_EQ(GLProgram::createWithSources("", tint), nullptr);
    AutoreleasePool::instance().drain();
}

TEST(RendererNull, ProgramsKeepSourcesAndValuesWithoutGL)
{
    RefPtr<GLProgram> program = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(),
                                                             GLProgram::positionTextureColorFragmentSource());
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getProgram(), 0u);
    program->setUniform("pixel_size", 0.25f, 0.5f);
    EXPECT_EQ(program->getUniformValue("pixel_size"), (std::vector<float>{0.25f, 0.5f}));
    EXPECT_EQ(program->getUniformValue(GLProgram::kUniformTexture), (std::vector<float>{0.f}));
    AutoreleasePool::instance().drain();
}
