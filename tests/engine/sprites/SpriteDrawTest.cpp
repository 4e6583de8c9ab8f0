#include "SpriteTestSupport.h"

#include "engine/scene/LayerColor.h"
#include "engine/sprites/ClippingNode.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/RenderTexture.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"

using namespace engine;
using namespace zxtest;

namespace {

class SpriteDrawing : public DrawingTest {};

// The "quad.png" frame (16 x 16) scaled 4 times: a 64 x 64 square; probes sit 8 units inside each corner
// of it as seen on screen.
struct Placement {
    const char* name;
    bool turnedParent;  // the parent is turned 180 degrees and placed at the frame's far corner
    bool flipX;
    float rotationY;
    // Colours expected at the screen's top-left, top-right, bottom-left and bottom-right probes.
    Color4B tl, tr, bl, br;
};

}  // namespace

TEST_F(SpriteDrawing, SpriteLandsWhereItsNodeSaysUprightTurnedAndMirrored)
{
    ZX_NEED_GL();
    const std::vector<Placement> cases = {
        {"upright", false, false, 0.f, kRed, kGreen, kBlue, kWhite},
        {"under a turned parent", true, false, 0.f, kWhite, kBlue, kGreen, kRed},
        {"flipped in x", false, true, 0.f, kGreen, kRed, kWhite, kBlue},
        {"turned about y", false, false, 180.f, kGreen, kRed, kWhite, kBlue},
    };
    for (const Placement& c : cases) {
        Node* root = Node::create();
        Node* parent = Node::create();
        if (c.turnedParent) {
            parent->setRotation(180.f);
            parent->setPosition(kW, kH);
        }
        root->addChild(parent);
        Sprite* sprite = Sprite::createWithSpriteFrameName("quad.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(4.f);
        sprite->setPosition(50, 100);
        sprite->setFlippedX(c.flipX);
        sprite->setRotationY(c.rotationY);
        parent->addChild(sprite);
        show(root);
        // A local point (x, y) under the turned parent shows at (w - x, h - y).
        float cx = c.turnedParent ? kW - 50 : 50, cy = c.turnedParent ? kH - 100 : 100;
        int l = int(cx - 24), r = int(cx + 24), t = int(cy + 24), b = int(cy - 24);
        EXPECT_TRUE(colorNear(at(l, t), c.tl)) << c.name;
        EXPECT_TRUE(colorNear(at(r, t), c.tr)) << c.name;
        EXPECT_TRUE(colorNear(at(l, b), c.bl)) << c.name;
        EXPECT_TRUE(colorNear(at(r, b), c.br)) << c.name;
        EXPECT_TRUE(colorNear(at(int(cx - 40), int(cy)), kBlack)) << c.name;
        EXPECT_TRUE(colorNear(at(int(cx), int(cy + 40)), kBlack)) << c.name;
    }
}

TEST_F(SpriteDrawing, RotatedFramesColourOpacityAndOneBatchPerSheet)
{
    ZX_NEED_GL();
    Node* root = Node::create();
    // Stored turned in the sheet, shown upright: 16 x 8 scaled by 4 is 64 x 32 centred at (60, 300).
    Sprite* rotated = Sprite::createWithSpriteFrameName("rot.png");
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->getContentSize(), Size(16, 8));
    rotated->setScale(4.f);
    rotated->setPosition(60, 300);
    root->addChild(rotated);
    // The node colour multiplies the texels; opacity fades them over black.
    Sprite* tinted = Sprite::createWithSpriteFrameName("quad.png");
    tinted->setAnchorPoint(Vec2(0, 0));
    tinted->setPosition(120, 20);
    tinted->setScale(4.f);
    tinted->setColor(Color3B(0, 255, 255));
    root->addChild(tinted);
    Sprite* faded = Sprite::createWithSpriteFrameName("red.png");
    faded->setAnchorPoint(Vec2(0, 0));
    faded->setPosition(20, 20);
    faded->setScale(2.f);
    faded->setOpacity(128);
    root->addChild(faded);
    show(root);

    EXPECT_TRUE(colorNear(at(60 - 24, 300 + 8), kRed));
    EXPECT_TRUE(colorNear(at(60 + 24, 300 + 8), kGreen));
    EXPECT_TRUE(colorNear(at(60 - 24, 300 - 8), kBlue));
    EXPECT_TRUE(colorNear(at(60 + 24, 300 - 8), kWhite));
    EXPECT_TRUE(colorNear(at(128, 28), Color4B(0, 0, 255, 255)));     // blue under cyan
    EXPECT_TRUE(colorNear(at(176, 28), Color4B(0, 255, 255, 255)));   // white under cyan
    EXPECT_TRUE(colorNear(at(128, 76), Color4B(0, 0, 0, 255)));       // red under cyan
    EXPECT_TRUE(colorNear(at(30, 30), Color4B(128, 0, 0, 255)));
    // Three sprites of one sheet with the default program and blend: one draw call.
    EXPECT_EQ(renderer_->drawCalls(), 1);
}

// Drawing takes the colour and opacity the ancestors pass down, and follows them when they change back.
TEST_F(SpriteDrawing, AncestorsTintAndFadeWhatTheirSpritesDraw)
{
    ZX_NEED_GL();
    Node* root = Node::create();
    Node* group = Node::create();
    Node* inner = Node::create();
    root->addChild(group);
    group->addChild(inner);
    Sprite* plain = Sprite::createWithSpriteFrameName("quad.png");
    Sprite* deep = Sprite::createWithSpriteFrameName("quad.png");
    for (Sprite* s : {plain, deep}) {
        s->setAnchorPoint(Vec2(0, 0));
        s->setScale(4.f);
    }
    plain->setPosition(20, 20);
    deep->setPosition(120, 20);
    root->addChild(plain);
    inner->addChild(deep);
    group->setColor(Color3B(0, 255, 255));
    inner->setOpacity(128);
    show(root);
    EXPECT_TRUE(colorNear(at(76, 28), kWhite));                    // outside the group: untouched
    EXPECT_TRUE(colorNear(at(176, 28), Color4B(0, 128, 128, 255)));  // white, cyan, half faded over black
    EXPECT_TRUE(colorNear(at(128, 76), Color4B(0, 0, 0, 255)));      // red under cyan

    group->setColor(Color3B(255, 255, 255));
    inner->setOpacity(255);
    frame();
    EXPECT_TRUE(colorNear(at(176, 28), kWhite));
    EXPECT_TRUE(colorNear(at(128, 76), kRed));

    // A colour that does not cascade stays on its node.
    group->setColor(Color3B(0, 0, 255));
    group->setCascadeColorEnabled(false);
    frame();
    EXPECT_TRUE(colorNear(at(128, 76), kRed));
}

TEST_F(SpriteDrawing, SpriteWithoutPictureIsABlockOfItsColour)
{
    ZX_NEED_GL();
    Node* root = Node::create();
    Sprite* block = Sprite::create();
    ASSERT_NE(block, nullptr);
    Sprite* empty = Sprite::create();  // no rectangle either: nothing to draw
    block->setTextureRect(Rect(0, 0, 2, 2));
    block->setScale(20.f);
    block->setPosition(100, 100);
    block->setColor(Color3B(255, 255, 0));
    root->addChild(block);
    root->addChild(empty);
    show(root);
    EXPECT_EQ(block->getContentSize(), Size(2, 2));
    EXPECT_TRUE(colorNear(at(100, 100), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(colorNear(at(85, 115), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(colorNear(at(75, 100), kBlack));
    EXPECT_EQ(renderer_->quadsDrawn(), 1);
}

TEST_F(SpriteDrawing, ShaderProgramOnASpriteReplacesTheDefaultOne)
{
    ZX_NEED_GL();
    const char* grey = R"(#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    vec4 c = texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.3, 0.59, 0.11));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";
    RefPtr<GLProgram> program = GLProgram::createWithSources(GLProgram::positionTextureColorVertexSource(), grey);
    ASSERT_TRUE(program);
    Node* root = Node::create();
    Sprite* plain = Sprite::createWithSpriteFrameName("red.png");
    Sprite* greyed = Sprite::createWithSpriteFrameName("red.png");
    greyed->setGLProgram(program.get());
    EXPECT_EQ(greyed->getGLProgram(), program.get());
    plain->setPosition(50, 50);
    greyed->setPosition(150, 50);
    root->addChild(plain);
    root->addChild(greyed);
    show(root);
    EXPECT_TRUE(colorNear(at(50, 50), kRed));
    EXPECT_TRUE(colorNear(at(150, 50), Color4B(77, 77, 77, 255)));
    EXPECT_EQ(renderer_->drawCalls(), 2);
}

TEST_F(SpriteDrawing, ClippingNodeShowsContentOnlyWhereTheStencilDraws)
{
    ZX_NEED_GL();
    struct Case {
        const char* name;
        bool spriteStencil;  // a picture with transparent parts instead of a drawn square
        float threshold;
        bool inverted;
        Color4B inside, outside, transparentPart;
    };
    const Color4B none(0, 0, 0, 0);
    const std::vector<Case> cases = {
        {"square", false, 1.f, false, kRed, kBlack, none},
        {"square inverted", false, 1.f, true, kBlack, kRed, none},
        {"picture, every drawn pixel", true, 1.f, false, kRed, kBlack, kRed},
        {"picture, alpha above threshold", true, 0.05f, false, kRed, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        Node* root = Node::create();
        Node* stencil = nullptr;
        if (c.spriteStencil) {
            // sheet.png's lower right is transparent: a 64 x 64 picture whose top-left 58 x 46 has colour.
            Sprite* picture = Sprite::create("sheet.png");
            ASSERT_NE(picture, nullptr);
            picture->setAnchorPoint(Vec2(0, 0));
            picture->setPosition(-32, -32);
            picture->setScale(1.f);
            stencil = picture;
        } else {
            DrawNode* square = DrawNode::create();
            const Vec2 corners[] = {{-40, -40}, {40, -40}, {40, 40}, {-40, 40}};
            square->drawPolygon(corners, 4, Color4F(1, 1, 1, 1), 0.f, Color4F(0, 0, 0, 0));
            stencil = square;
        }
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->setPosition(100, 200);
        clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255), kW, kH));
        // The content is in the clipping node's space: cover the whole frame.
        clip->getChildren()[0]->setPosition(-100, -200);
        root->addChild(clip);
        show(root);
        EXPECT_TRUE(colorNear(at(100 - 28, 200 + 28), c.inside)) << c.name;
        EXPECT_TRUE(colorNear(at(100, 300), c.outside)) << c.name;
        if (c.spriteStencil) {
            EXPECT_TRUE(colorNear(at(100 + 29, 200 - 29), c.transparentPart)) << c.name;
        }
        EXPECT_EQ(renderer_->stencilDepth(), 0);
    }
}

TEST_F(SpriteDrawing, RenderTextureHoldsWhatWasDrawnAndShowsItUpright)
{
    ZX_NEED_GL();
    RenderTexture* canvas = RenderTexture::create(100, 40);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(100, 200);
    // A frame in one colour, a black band, a box in another; plus a marker in the canvas's top-left.
    DrawNode* shapes = DrawNode::create();
    shapes->drawSolidRect(Vec2(0, 0), Vec2(100, 40), Color4F(1, 0, 0, 1));
    shapes->drawSolidRect(Vec2(5, 5), Vec2(95, 35), Color4F(0, 0, 0, 1));
    shapes->drawSolidRect(Vec2(20, 10), Vec2(80, 30), Color4F(0, 1, 0, 1));
    shapes->drawSolidRect(Vec2(6, 26), Vec2(14, 34), Color4F(0, 0, 1, 1));
    canvas->beginWithClear(0, 0, 0, 0);
    canvas->visitNode(shapes);
    canvas->end();

    std::vector<unsigned char> pixels = canvas->readPixels();
    ASSERT_EQ(pixels.size(), 100u * 40u * 4u);
    auto canvasAt = [&](int x, int yFromTop) {
        const unsigned char* p = &pixels[(size_t(yFromTop) * 100 + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(colorNear(canvasAt(2, 20), kRed));
    EXPECT_TRUE(colorNear(canvasAt(50, 20), kGreen));
    EXPECT_TRUE(colorNear(canvasAt(10, 10), kBlue));  // top-left marker, top row first
    EXPECT_TRUE(colorNear(canvasAt(17, 20), kBlack));

    Node* root = Node::create();
    root->addChild(LayerColor::create(Color4B(255, 255, 255, 255), kW, kH));
    root->addChild(canvas);
    show(root);
    EXPECT_TRUE(colorNear(at(100, 200), kGreen));
    EXPECT_TRUE(colorNear(at(52, 200), kRed));
    EXPECT_TRUE(colorNear(at(60, 210), kBlue));  // the marker sits at the top-left on screen too
    EXPECT_TRUE(colorNear(at(100, 230), kWhite));

    // Cleared to transparent, it lets the white through.
    canvas->clear(0, 0, 0, 0);
    frame();
    EXPECT_TRUE(colorNear(at(100, 200), kWhite));
}

TEST_F(SpriteDrawing, NineSliceKeepsItsCornersAndStretchesTheRest)
{
    ZX_NEED_GL();
    struct Case {
        const char* name;
        bool insetsBySide;
    };
    for (const Case& c : {Case{"centre rectangle", false}, Case{"inset on every side", true}}) {
        Scale9Sprite* panel = c.insetsBySide ? Scale9Sprite::createWithSpriteFrameName("nine.png")
                                             : Scale9Sprite::createWithSpriteFrameName("nine.png", Rect(10, 10, 10, 10));
        ASSERT_NE(panel, nullptr);
        if (c.insetsBySide) {
            panel->setInsetLeft(10);
            panel->setInsetRight(10);
            panel->setInsetTop(10);
            panel->setInsetBottom(10);
        }
        EXPECT_EQ(panel->getFrameName(), "nine.png");
        panel->setAnchorPoint(Vec2(0, 0));
        panel->setPosition(20, 20);
        panel->setPreferredSize(Size(160, 80));
        Node* root = Node::create();
        root->addChild(panel);
        show(root);
        // Corners stay 10 units: red 8 units in, edge colour further in (away from the stretched seams,
        // which linear filtering blends).
        for (Vec2 corner : {Vec2(20, 20), Vec2(180, 20), Vec2(20, 100), Vec2(180, 100)}) {
            int dx = corner.x < 100 ? 1 : -1, dy = corner.y < 60 ? 1 : -1;
            EXPECT_TRUE(colorNear(at(int(corner.x) + dx * 3, int(corner.y) + dy * 3), kRed)) << c.name;
            EXPECT_TRUE(colorNear(at(int(corner.x) + dx * 8, int(corner.y) + dy * 8), kRed)) << c.name;
            EXPECT_TRUE(colorNear(at(int(corner.x) + dx * 30, int(corner.y) + dy * 3), kGreen)) << c.name;
            EXPECT_TRUE(colorNear(at(int(corner.x) + dx * 3, int(corner.y) + dy * 25), kGreen)) << c.name;
        }
        EXPECT_TRUE(colorNear(at(100, 25), kGreen)) << c.name;
        EXPECT_TRUE(colorNear(at(100, 60), kBlue)) << c.name;
        EXPECT_TRUE(colorNear(at(60, 60), kBlue)) << c.name;
        EXPECT_TRUE(colorNear(at(185, 60), kBlack)) << c.name;
    }
}
