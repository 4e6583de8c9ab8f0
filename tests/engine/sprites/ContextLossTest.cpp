// A GL context lost and a new one made: every GL object the engine owns is made again in the new context
// (programs from their sources, textures from their files or kept bytes, label pages, render textures from
// the pixels they kept), so the frame after is the frame before, and nothing is left behind or made twice.
#include "SpriteTestSupport.h"

#include "engine/render/GLContext.h"
#include "engine/render/GLObjects.h"
#include "engine/render/GLProgram.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"

#include <GLES2/gl2.h>

#include <functional>
#include <thread>

using namespace engine;
using namespace zxtest;

namespace {

// Swaps red and blue: a program of the game's own kind, kept by a sprite.
const char* kSwapFragment = R"(#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = (v_color * texture2D(u_texture, v_texCoord)).bgra;
}
)";

// What the driver itself holds in the current context, by kind, whoever made it: the names it knows.
GLObjects::Counts driverObjects()
{
    GLObjects::Counts counts;
    const std::pair<GLObjects::Kind, std::function<bool(GLuint)>> kinds[] = {
        {GLObjects::Texture, [](GLuint n) { return glIsTexture(n) == GL_TRUE; }},
        {GLObjects::Buffer, [](GLuint n) { return glIsBuffer(n) == GL_TRUE; }},
        {GLObjects::Program, [](GLuint n) { return glIsProgram(n) == GL_TRUE; }},
        {GLObjects::Shader, [](GLuint n) { return glIsShader(n) == GL_TRUE; }},
        {GLObjects::Framebuffer, [](GLuint n) { return glIsFramebuffer(n) == GL_TRUE; }},
        {GLObjects::Renderbuffer, [](GLuint n) { return glIsRenderbuffer(n) == GL_TRUE; }},
    };
    for (const auto& [kind, has] : kinds) {
        for (GLuint name = 1; name < 2048; ++name) counts.of[kind] += has(name) ? 1 : 0;
    }
    return counts;
}

std::string describe(const GLObjects::Counts& counts)
{
    std::string text;
    for (int k = 0; k < GLObjects::kKinds; ++k) {
        text += std::string(GLObjects::kindName(GLObjects::Kind(k))) + " " + std::to_string(counts.of[k]) + " ";
    }
    return text;
}

class ContextLoss : public DrawingTest {
protected:
    // The frame's own colour texture, framebuffer and stencil, which the engine did not make.
    static GLObjects::Counts withFrame(GLObjects::Counts counts)
    {
        counts.of[GLObjects::Texture] += 1;
        counts.of[GLObjects::Framebuffer] += 1;
        counts.of[GLObjects::Renderbuffer] += 1;
        return counts;
    }

    // The context goes away with everything in it; a new one is made current and the engine makes its
    // objects again.
    void loseContext()
    {
        gl_.reset();
        ASSERT_FALSE(GLContext::isCurrent());
        gl_ = makeGL(kW, kH);
        ASSERT_NE(gl_, nullptr);
        GLObjects::restoreAll();
    }

    // Everything the engine draws from: a sheet's frame and a picture read from files, a picture made from
    // bytes, a picture loaded in the background, labels (in an atlas page and one too large for it), a canvas
    // drawn once, and a sprite with a program of its own.
    Node* content()
    {
        writeFile(folder_.file("tile.png"), quadrantsPNG(8, 8, kRed, kGreen, kBlue, kWhite));
        writeFile(folder_.file("later.png"), solidPNG(12, 12, Color4B(255, 128, 0, 255)));
        Node* root = Node::create();
        auto place = [root](Node* node, float x, float y) {
            node->setPosition(x, y);
            root->addChild(node);
        };
        place(Sprite::createWithSpriteFrameName("quad.png"), 20, 20);
        place(Sprite::create("tile.png"), 50, 20);
        const std::vector<unsigned char> bytes = solidPNG(10, 10, Color4B(0, 200, 200, 255));
        place(Sprite::createWithImageData(bytes.data(), bytes.size()), 80, 20);
        TextureCache::getInstance()->addImageAsync("later.png", root, [root](Texture2D* texture) {
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setPosition(110, 20);
            root->addChild(sprite);
        });
        place(Label::createWithTTF("Lost and found", "Helvetica", 24), 100, 80);
        place(Label::createWithTTF(std::string(60, 'W'), "Helvetica", 40), 100, 140);
        RenderTexture* canvas = RenderTexture::create(60, 40);
        DrawNode* shapes = DrawNode::create();
        shapes->drawSolidRect(Vec2(0, 0), Vec2(60, 40), Color4F(1, 1, 0, 1));
        shapes->drawSolidRect(Vec2(10, 10), Vec2(30, 30), Color4F(0, 0, 1, 1));
        canvas->beginWithClear(0, 0, 0, 0);
        canvas->visitNode(shapes);
        canvas->end();
        place(canvas, 60, 250);
        Sprite* swapped = Sprite::create("tile.png");
        swapped->setGLProgram(GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), kSwapFragment));
        swapped->setScale(3);
        place(swapped, 150, 250);
        return root;
    }
};

TEST_F(ContextLoss, TheFrameAfterANewContextIsTheFrameBeforeAndNothingIsMadeTwice)
{
    ZX_NEED_GL();
    if (FontLibrary::systemSansPath().empty()) GTEST_SKIP() << "no system sans-serif font (run scripts/setup.sh)";
    show(content());
    TextureCache::getInstance()->waitForAsyncDecodes();
    for (int i = 0; i < 3; ++i) frame();  // the background picture arrives and shows
    const std::vector<unsigned char> before = gl_->readPixels();
    const GLObjects::Counts made = GLObjects::live();
    EXPECT_EQ(withFrame(made), driverObjects()) << describe(made) << "| driver: " << describe(driverObjects());
    EXPECT_GT(made.of[GLObjects::Program], 1);
    EXPECT_GT(made.of[GLObjects::Framebuffer], 0);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(loseContext());
        frame();
        const std::vector<unsigned char> after = gl_->readPixels();
        ASSERT_EQ(after.size(), before.size());
        size_t differing = 0;
        for (size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i] ? 1 : 0;
        EXPECT_EQ(differing, 0u) << "of " << before.size() << " channels";
        EXPECT_EQ(GLObjects::live(), made) << describe(GLObjects::live()) << "| before: " << describe(made);
        EXPECT_EQ(withFrame(GLObjects::live()), driverObjects()) << "driver: " << describe(driverObjects());
    }
    EXPECT_TRUE(colorNear(at(20 - 4, 20 - 4), kBlue)) << "the sheet's quadrants, bottom left";
}

// While GL is suspended (the host's surface is away) nothing touches GL: a picture loaded then is drawn once GL
// is back, and a texture let go then is deleted at the next chance rather than left in the context.
TEST_F(ContextLoss, WhileSuspendedNothingTouchesGLAndWhatWasMissedIsMadeUpAfter)
{
    ZX_NEED_GL();
    writeFile(folder_.file("away.png"), solidPNG(16, 16, kGreen));
    Node* root = Node::create();
    show(root);
    const GLObjects::Counts start = GLObjects::live();

    GLContext::suspendGL();
    EXPECT_FALSE(GLContext::isCurrent());
    EXPECT_TRUE(GLContext::hasCurrentEGLContext());
    Sprite* sprite = Sprite::create("away.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture()->getName(), 0u) << "no GL call while suspended";
    sprite->setPosition(100, 100);
    root->addChild(sprite);
    {
        RefPtr<Texture2D> gone(Texture2D::createWithData(solidPNG(4, 4, kRed).data(), solidPNG(4, 4, kRed).size()));
        EXPECT_EQ(gone->getName(), 0u);
    }
    frame();
    EXPECT_EQ(GLObjects::live(), start) << "a suspended frame makes nothing";
    GLContext::resumeGL();

    // A texture made before and let go while suspended.
    RefPtr<Texture2D> early(Texture2D::createWithData(solidPNG(4, 4, kRed).data(), solidPNG(4, 4, kRed).size()));
    ASSERT_NE(early->getName(), 0u);
    GLContext::suspendGL();
    early.reset();
    GLContext::resumeGL();
    EXPECT_EQ(GLObjects::live().of[GLObjects::Texture], start.of[GLObjects::Texture] + 1) << "not deleted yet";

    GLObjects::restoreAll();
    EXPECT_NE(sprite->getTexture()->getName(), 0u);
    frame();
    EXPECT_TRUE(colorNear(at(100, 100), kGreen));
    EXPECT_EQ(GLObjects::live().of[GLObjects::Texture], start.of[GLObjects::Texture] + 1) << "the sprite's, only";
    EXPECT_EQ(withFrame(GLObjects::live()), driverObjects()) << describe(GLObjects::live());
}

// A context is current on the thread that made it (or was told so), never on another because of it.
TEST_F(ContextLoss, TheContextIsCurrentOnlyOnItsOwnThread)
{
    ZX_NEED_GL();
    ASSERT_TRUE(GLContext::isCurrent());
    bool elsewhere = true, marked = false;
    std::thread other([&] {
        elsewhere = GLContext::isCurrent();
        GLContext::markCurrent(true);
        marked = GLContext::isCurrent();
    });
    other.join();
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(marked) << "an owner's word counts on its own thread";
    EXPECT_TRUE(GLContext::hasCurrentEGLContext()) << "this thread's context is untouched";
}

} // namespace
