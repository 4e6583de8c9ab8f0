#include "SpriteTestSupport.h"

#include "engine/actions/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/GLContext.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

using namespace engine;
using namespace zxtest;

// Logic tests build the same scenes with no GL context at all: pictures have their sizes, every node type
// draws into the counting renderer, and actions run to the end.
TEST(NoGLScene, SpritesPanelsClipsAndCanvasesRunTheirActions)
{
    ASSERT_FALSE(GLContext::isCurrent());
    ResourceFolder folder;
    writeTestSheet(folder);
    Director* director = Director::getInstance();
    director->resetForTests();
    Renderer renderer(false);
    director->setRenderer(&renderer);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));

    Scene* scene = Scene::create();
    Sprite* mover = Sprite::createWithSpriteFrameName("quad.png");
    ASSERT_NE(mover, nullptr);
    mover->runAction(MoveTo::create(1.f, Vec2(300, 400)));
    scene->addChild(mover);

    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("nine.png", Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(300, 100));
    int called = 0;
    panel->runAction(Sequence::create({ScaleTo::create(0.5f, 2.f), CallFunc::create([&called]() { ++called; })}));
    scene->addChild(panel);

    DrawNode* window = DrawNode::create();
    const Vec2 corners[] = {{-400, -400}, {400, -400}, {400, 400}, {-400, 400}};
    window->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0.f, Color4F(0, 0, 0, 0));
    ClippingNode* clip = ClippingNode::create(window);
    Sprite* clipped = Sprite::createWithSpriteFrameName("red.png");
    clipped->runAction(FadeOut::create(0.5f));
    clip->addChild(clipped);
    // The stencil is on stage with its clipping node, so its own actions run too.
    window->runAction(RotateBy::create(0.5f, 90.f));
    scene->addChild(clip);

    RenderTexture* canvas = RenderTexture::create(500, 200);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getSprite()->getContentSize(), Size(500, 200));
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(0, 0), Vec2(500, 200), Color4F(1, 0, 0, 1));
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visitNode(shapes);
    canvas->end();
    EXPECT_FALSE(canvas->isDrawing());
    EXPECT_TRUE(canvas->readPixels().empty());
    scene->addChild(canvas);

    director->runWithScene(scene);
    for (int i = 0; i < 70; ++i) director->mainLoop(1.f / 60.f);

    EXPECT_EQ(mover->getPosition(), Vec2(300, 400));
    EXPECT_FLOAT_EQ(panel->getScale(), 2.f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(clipped->getOpacity(), 0);
    EXPECT_FLOAT_EQ(window->getRotation(), 90.f);
    // Sheet sprite and panel share a batch; the stencil and the canvas each break it. The faded-out clipped
    // sprite and the five panel quads left of or below the view's origin cannot show, so they are not drawn.
    EXPECT_EQ(renderer.drawCalls(), 3);
    EXPECT_EQ(renderer.quadsDrawn(), 1 + 4 + 2 + 1);

    director->resetForTests();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::instance().drain();
}
