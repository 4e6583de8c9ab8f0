// Renders a still of the engine's drawing nodes (sprites, labels with stroke and shadow, a menu, a
// nine-slice panel, a filled polygon) off-screen and writes it as a PNG. Every picture is generated here,
// so the tool needs no resources; it needs EGL (Mesa's surfaceless platform works without a display).

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Builds one fixed scene, runs two frames of it into an off-screen framebuffer and saves the
// result. The picture functions describe each pixel by a formula and paint turns that into a
// texture; panel, text and buttonFace wrap textures and strings in nodes, which buildScene
// arranges. The order in main matters: the GL context comes before any texture, and the frame size
// before buildScene, which lays everything out from the director's visible size. The director is
// shared, so the local renderer is detached from it before main returns.
constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 1024;

// Calls shade once per pixel, row by row from the top, before it returns, so shade may refer to
// the caller's locals.
Texture2D* paint(int w, int h, const std::function<Color4B(float x, float y)>& shade)
{
    std::vector<unsigned char> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The half steps sample the pixel's centre, which keeps pictures symmetric: in a ball
            // 160 wide, pixels 79 and 80 lie at 79.5 and 80.5, equally far from the middle at 80.
            Color4B c = shade(float(x) + 0.5f, float(y) + 0.5f);
            unsigned char* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return Texture2D::createWithPixels(rgba.data(), w, h);
}

float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Signed distance to a rounded rectangle filling w x h with corner radius r (negative inside).
float roundedDistance(float x, float y, float w, float h, float r)
{
    // By symmetry one corner stands for all four: qx and qy measure from the centre of the
    // corner's circle, positive towards the outside. For a 96 square with radius 30, the point
    // (48, 0) gives qx = -18 and qy = 30.
    float qx = std::fabs(x - w / 2.f) - (w / 2.f - r);
    float qy = std::fabs(y - h / 2.f) - (h / 2.f - r);
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    // The root handles points beyond the circle's centre, the min term those inside both ranges.
    // In that 96 square, (48, 0) gives 30 + 0 - 30 = 0, on the edge; the centre gives 0 - 18 - 30
    // = -48; the corner (0, 0) gives about 12.4, outside.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

// A rounded panel: a vertical gradient fill inside a light border, anti-aliased at its edge.
Texture2D* panelPicture(int size, Color4B top, Color4B bottom, Color4B border, float radius, float borderWidth)
{
    return paint(size, size, [=](float x, float y) {
        float d = roundedDistance(x, y, float(size), float(size), radius);
        // A ramp one pixel wide across the outline: opaque from half a pixel inside, half covered
        // on the line, clear from half a pixel outside.
        float coverage = clamp01(0.5f - d);
        float t = y / float(size);
        // Worked in float because the bottom colour may be darker than the top: from 58 to 28,
        // halfway down gives 43.
        auto mixc = [t](uint8_t a, uint8_t b) { return uint8_t(float(a) + (float(b) - float(a)) * t); };
        Color4B fill(mixc(top.r, bottom.r), mixc(top.g, bottom.g), mixc(top.b, bottom.b), 255);
        // Runs from fill to border over one pixel: with a width of 5, a distance of -5.5 is pure
        // fill and -4.5 pure border.
        float edge = clamp01(d + borderWidth + 0.5f);
        // Coverage goes into alpha alone; the colour is not multiplied by it.
        Color4B c(uint8_t(fill.r + (border.r - fill.r) * edge), uint8_t(fill.g + (border.g - fill.g) * edge),
                  uint8_t(fill.b + (border.b - fill.b) * edge), uint8_t(255.f * coverage));
        return c;
    });
}

// A shaded ball with a highlight.
Texture2D* ballPicture(int size, Color4B color)
{
    return paint(size, size, [=](float x, float y) {
        float r = float(size) / 2.f;
        float dx = x - r, dy = y - r;
        float d = std::sqrt(dx * dx + dy * dy);
        // Fades over the last pixel inside the rim, so the ball stays within its square.
        float coverage = clamp01(r - d);
        // The highlight sits up and to the left of the middle, at (56, 56) for a size of 160. Its
        // light falls to zero 1.4 radii away, 112 pixels here.
        float hx = x - r * 0.7f, hy = y - r * 0.7f;
        float light = clamp01(1.f - std::sqrt(hx * hx + hy * hy) / (r * 1.4f));
        float shade = 0.55f + 0.45f * light;
        // Darkens by shade, then adds white near the highlight. At full light 60 becomes 150,
        // while 230 would reach 320; the min holds it at 255, since a larger value does not fit in
        // uint8_t.
        auto ch = [&](uint8_t v) { return uint8_t(std::min(255.f, float(v) * shade + 90.f * light * light)); };
        return Color4B(ch(color.r), ch(color.g), ch(color.b), uint8_t(255.f * coverage));
    });
}

// A five-pointed star, 4 x 4 samples per pixel for smooth edges.
Texture2D* starPicture(int size, Color4B color)
{
    const float r = float(size) / 2.f;
    std::vector<Vec2> points;
    // Ten corners 36 degrees apart, starting straight up, alternate between the tips and the
    // notches. For a size of 200 the tips lie 98 from the centre and the notches 42. The sine is
    // subtracted because y runs downwards.
    for (int i = 0; i < 10; ++i) {
        float a = float(M_PI) / 2.f + float(i) * float(M_PI) / 5.f;
        float reach = (i % 2 == 0) ? r * 0.98f : r * 0.42f;
        points.push_back(Vec2(r + reach * std::cos(a), r - reach * std::sin(a)));
    }
    // Even-odd test: each edge crossed to the right of the point flips the answer. j trails i by
    // one and starts at the last corner, which closes the outline.
    auto inside = [&points](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vec2& p = points[i];
            const Vec2& q = points[j];
            // The first comparison passes only for edges whose ends lie on different sides of y,
            // so q.y - p.y cannot be zero, and a corner exactly at y is not counted twice.
            if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) in = !in;
        }
        return in;
    };
    // The copied inside still refers to points, so this function must not be kept after
    // starPicture returns; paint finishes with it at once.
    return paint(size, size, [=](float x, float y) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                if (inside(x - 0.5f + (float(sx) + 0.5f) / 4.f, y - 0.5f + (float(sy) + 0.5f) / 4.f)) ++hits;
        // Multiplied before the integer division: 8 hits of 16 give 127, all 16 give 255. Dividing
        // first would leave only 0 or 255.
        return Color4B(color.r, color.g, color.b, uint8_t(255 * hits / 16));
    });
}

Scale9Sprite* panel(Texture2D* picture, const Size& size)
{
    // The width serves for both sides, so the picture must be square.
    float s = float(picture->getPixelsWide());
    // The middle third stretches and the outer thirds keep their size, so a corner radius must fit
    // in a third: 30 in 32 for the 96 picture, 24 in 24 for the 72 ones, 14 in 20 for the 60 one.
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(SpriteFrame::create(picture, Rect(0, 0, s, s)),
                                                               Rect(s / 3.f, s / 3.f, s / 3.f, s / 3.f));
    if (sprite) sprite->setPreferredSize(size);
    return sprite;
}

Label* text(const std::string& utf8, float size, Color4B fill)
{
    Label* label = Label::createWithTTF(utf8, "Arial", size);
    if (label) label->setTextColor(fill);
    return label;
}

// A button: a nine-slice face with a stroked caption.
Node* buttonFace(Texture2D* picture, const std::string& caption, const Size& size)
{
    Scale9Sprite* face = panel(picture, size);
    Label* label = text(caption, 64, Color4B(255, 255, 255, 255));
    // Without a label the bare face is returned; without a face the result is null.
    if (!face || !label) return face;
    label->enableOutline(Color4B(20, 30, 60, 255), 5);
    // Relative to the face, whose own origin is its lower left corner, so half its size is the
    // middle.
    label->setPosition(Vec2(size.width / 2.f, size.height / 2.f));
    face->addChild(label);
    return face;
}

Scene* buildScene()
{
    Director* director = Director::getInstance();
    const Size win = director->getVisibleSize();
    const float cx = win.width / 2.f;
    Scene* scene = Scene::create();

    scene->addChild(LayerColor::create(Color4B(18, 24, 48, 255)));
    // Light bands across the background.
    DrawNode* bands = DrawNode::create();
    for (int i = 0; i < 6; ++i) {
        // The first band starts 200 units left of the screen, the last 200 short of its right
        // edge. All of them lean to the right going up.
        float x = float(i) * win.width / 5.f - 200.f;
        // Corners in order round the outline; swapping the last two would make the sides cross.
        Vec2 beam[] = {Vec2(x, 0), Vec2(x + 160, 0), Vec2(x + 420, win.height), Vec2(x + 300, win.height)};
        bands->drawPolygon(beam, 4, Color4F{0.35f, 0.45f, 1.f, 0.07f});
    }
    scene->addChild(bands);

    Label* title = text("Engine showcase", 150, Color4B(255, 214, 64, 255));
    title->enableOutline(Color4B(120, 40, 0, 255), 10);
    // y points up in the scene, so the negative height drops the shadow below the text.
    title->enableShadow(Color4B(0, 0, 0, 200), Size(10, -12), 4);
    title->setPosition(Vec2(cx, win.height - 170));
    scene->addChild(title);

    // The nine-slice panel with its contents.
    Texture2D* panelPic = panelPicture(96, Color4B(58, 70, 128, 255), Color4B(28, 34, 74, 255),
                                       Color4B(170, 190, 255, 255), 30.f, 5.f);
    // Centred at y = 1270, the board spans 745 to 1795. The labels, balls and stars placed over it
    // are children of the scene or of the turned node, so moving the board does not move them.
    Scale9Sprite* board = panel(panelPic, Size(1300, 1050));
    board->setAnchorPoint(Vec2(0.5f, 0.5f));
    board->setPosition(Vec2(cx, 1270));
    scene->addChild(board);

    Label* stroke = text("Stroke", 130, Color4B(230, 40, 40, 255));
    stroke->enableOutline(Color4B(255, 255, 255, 255), 8);
    stroke->setPosition(Vec2(cx - 300, 1650));
    scene->addChild(stroke);

    Label* shadow = text("Shadow", 130, Color4B(120, 230, 255, 255));
    shadow->enableShadow(Color4B(0, 0, 0, 230), Size(12, -14), 6);
    shadow->setPosition(Vec2(cx + 300, 1650));
    scene->addChild(shadow);

    Label* thai = text("\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5  Hello  Bonjour", 80,
                       Color4B(255, 255, 255, 255));
    thai->enableOutline(Color4B(40, 20, 90, 255), 4);
    thai->setPosition(Vec2(cx, 1500));
    scene->addChild(thai);

    // Created directly, because text() offers neither a wrapping width nor an alignment.
    Label* wrapped = Label::createWithTTF(
        "Text areas wrap words inside their width and align each line: this paragraph is centred in a box "
        "1100 units wide.",
        "Arial", 58, Size(1100, 0), TextHAlign::Center, TextVAlign::Top);
    wrapped->setTextColor(Color4B(220, 226, 255, 255));
    wrapped->setPosition(Vec2(cx, 1290));
    scene->addChild(wrapped);

    // Sprites: tinted, faded, scaled and one under a parent turned 180 degrees.
    const Color4B ballColors[] = {{230, 60, 60, 255}, {60, 200, 90, 255}, {70, 120, 240, 255}, {250, 200, 50, 255}};
    for (int i = 0; i < 4; ++i) {
        Sprite* ball = Sprite::createWithTexture(ballPicture(160, ballColors[i]));
        ball->setPosition(Vec2(cx - 450 + float(i) * 300, 1030));
        // Scales run 0.8, 0.95, 1.1 and 1.25. The largest ball is 200 units wide, so the spacing
        // of 300 keeps them apart.
        ball->setScale(0.8f + 0.15f * float(i));
        // Gives 255, 215, 175 and 135. From an eighth ball on, the value would go below zero and
        // wrap round in uint8_t.
        ball->setOpacity(uint8_t(255 - i * 40));
        scene->addChild(ball);
    }
    Node* turned = Node::create();
    turned->setRotation(180.f);
    // Turned about the top right corner, its local axes point left and down, so children with
    // positive coordinates come back onto the screen.
    turned->setPosition(Vec2(win.width, win.height));
    scene->addChild(turned);
    // White, so that the tint set on each sprite shows as given; the three sprites share this one
    // texture.
    Texture2D* star = starPicture(200, Color4B(255, 255, 255, 255));
    // The stars show at cx - 300, cx and cx + 300, 850 units above the bottom edge.
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::createWithTexture(star);
        s->setColor(i == 0 ? Color3B(255, 120, 200) : i == 1 ? Color3B(255, 230, 90) : Color3B(120, 255, 200));
        // Local (x, y) under the turned parent shows at (w - x, h - y).
        s->setPosition(Vec2(win.width - (cx - 300 + float(i) * 300), win.height - 850));
        s->setRotation(float(i) * 12.f);
        turned->addChild(s);
    }
    Label* upside = text("turned for the player across the table", 50, Color4B(255, 255, 255, 255));
    upside->enableOutline(Color4B(0, 0, 0, 255), 3);
    // Shows upside down at y = 700; cx is half the width, so the turn maps it onto itself.
    upside->setPosition(Vec2(cx, win.height - 700));
    turned->addChild(upside);

    // A menu: normal, pressed and disabled buttons in a row, and a two-state toggle.
    Texture2D* blue = panelPicture(72, Color4B(80, 150, 255, 255), Color4B(30, 80, 200, 255),
                                   Color4B(220, 240, 255, 255), 24.f, 4.f);
    Texture2D* pressed = panelPicture(72, Color4B(40, 100, 210, 255), Color4B(20, 60, 160, 255),
                                      Color4B(255, 255, 255, 255), 24.f, 4.f);
    Texture2D* grey = panelPicture(72, Color4B(120, 120, 130, 255), Color4B(80, 80, 90, 255),
                                   Color4B(170, 170, 180, 255), 24.f, 4.f);
    const Size buttonSize(380, 170);
    // A node can have only one parent, so each state gets its own face and caption, while the
    // textures are shared by all the buttons.
    auto button = [&](const std::string& caption) {
        return MenuItemSprite::create(buttonFace(blue, caption, buttonSize), buttonFace(pressed, caption, buttonSize),
                                      buttonFace(grey, caption, buttonSize));
    };
    MenuItemSprite* play = button("Play");
    MenuItemSprite* held = button("Pressed");
    MenuItemSprite* locked = button("Locked");
    // Sets the state by hand, since no touch arrives in a still picture.
    held->selected();
    locked->setEnabled(false);
    Menu* row = Menu::create({play, held, locked});
    row->alignItemsHorizontallyWithPadding(40);
    row->setPosition(Vec2(cx, 520));
    scene->addChild(row);

    Texture2D* green = panelPicture(72, Color4B(90, 220, 120, 255), Color4B(30, 150, 60, 255),
                                    Color4B(220, 255, 230, 255), 24.f, 4.f);
    // Both states measure 420 by 150, so switching does not change the area the toggle takes up.
    MenuItemToggle* sound = MenuItemToggle::create(
        {MenuItemSprite::create(buttonFace(green, "Sound on", Size(420, 150))),
         MenuItemSprite::create(buttonFace(grey, "Sound off", Size(420, 150)))});
    Label* caption = text("a toggle and a label item", 56, Color4B(255, 255, 255, 255));
    caption->enableShadow(Color4B(0, 0, 0, 255), Size(4, -4), 2);
    MenuItemLabel* more = MenuItemLabel::create(caption);
    // Item positions are relative to their menu, so the pair sits 300 units either side of cx.
    sound->setPosition(Vec2(-300, 0));
    more->setPosition(Vec2(300, 0));
    Menu* second = Menu::create({sound, more});
    second->setPosition(Vec2(cx, 300));
    scene->addChild(second);

    // An edit box on a nine-slice field, with typed digits.
    Texture2D* field = panelPicture(60, Color4B(250, 250, 255, 255), Color4B(225, 230, 245, 255),
                                    Color4B(90, 110, 170, 255), 14.f, 3.f);
    EditBox* box = EditBox::create(Size(800, 130), panel(field, Size(800, 130)));
    // Nine is exactly the length of the text set below; a longer sample needs a higher limit.
    box->setMaxLength(9);
    box->setInputMode(EditBoxInputMode::Numeric);
    box->setFontColor(Color3B(0, 0, 0));
    box->setText("123456789");
    box->setPosition(Vec2(cx, 110));
    scene->addChild(box);

    return scene;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    auto gl = HeadlessGLContext::create(kFrameWidth, kFrameHeight);
    if (!gl) {
        std::fprintf(stderr, "no EGL context: cannot render\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setFrameSize(gl->frameSize());
    // Declared after gl and therefore destroyed before it, while the context still exists.
    Renderer renderer(true);
    director->setRenderer(&renderer);
    director->setClearColor(Color4F{0.f, 0.f, 0.f, 1.f});
    director->runWithScene(buildScene());
    gl->bindFramebuffer();
    // Fixed steps instead of measured time, so the still does not depend on the machine's speed.
    director->mainLoop(1.f / 60.f);
    director->mainLoop(1.f / 60.f);
    bool ok = gl->saveScreenshotPNG(argv[1]);
    std::printf("%s: %d draw calls, %d quads\n", ok ? argv[1] : "failed", renderer.drawCalls(), renderer.quadsDrawn());
    // The director outlives this local renderer and must not keep a pointer to it. The scene is
    // also dropped here, while the GL context is still there for its textures.
    director->setRenderer(nullptr);
    director->resetForTests();
    return ok ? 0 : 1;
}
