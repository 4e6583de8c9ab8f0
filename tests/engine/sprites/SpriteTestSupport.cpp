/*
 * Builds the picture and plist that the sprite tests load, and runs the fixture that puts nodes on
 * screen. The sheet is painted pixel by pixel in known colours, so a wrong flip, turn or crop
 * shows up as a wrong colour at a probe. The fixture connects a GL context, a renderer and the
 * shared director, then shows content by making it a scene and running one step of the main loop.
 * Pixel positions here and frame rectangles in the plist have to be changed together.
 */
#include "SpriteTestSupport.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/SpriteFrameCache.h"

using namespace engine;

namespace zxtest {

namespace {

// Gives each quarter its own colour, which makes every mirroring or turn distinguishable. Here py
// counts from the top, so (0, 7) in a 16 x 8 picture is bottom left and blue.
Color4B quadrant(int px, int py, int w, int h)
{
    bool top = py < h / 2, left = px < w / 2;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

}  // namespace

void writeTestSheet(const ResourceFolder& folder)
{
    const int size = 64;
    // Starts out fully transparent; whatever is not painted below stays so, and the clipping test
    // relies on that in the lower right.
    std::vector<unsigned char> rgba(size * size * 4, 0);
    auto put = [&](int x, int y, Color4B c) {
        unsigned char* p = &rgba[(size_t(y) * size + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            put(x, y, kRed);
            put(16 + x, y, quadrant(x, y, 16, 16));
        }
    // Stored clockwise: block pixel (sx, sy) holds the upright pixel (sy, 7 - sx).
    for (int sy = 0; sy < 16; ++sy)
        for (int sx = 0; sx < 8; ++sx) put(32 + sx, sy, quadrant(sy, 7 - sx, 16, 8));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Both flags set means a corner, one an edge, none the centre, so a nine-slice test
            // can tell by colour which part it hit.
            bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            put(x, 16 + y, edgeX && edgeY ? kRed : (edgeX || edgeY ? kGreen : kBlue));
        }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) put(48 + x, y, kRed);
    writeFile(folder.file("sheet.png"), encodePNG(rgba, size, size));

    auto frame = [](const char* name, const char* rect, bool rotated, const char* offset, const char* source) {
        return std::string("<key>") + name + "</key><dict><key>frame</key><string>" + rect +
               "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
               (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + source + "</string></dict>\n";
    };
    std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>
)";
    plist += frame("red.png", "{{0,0},{16,16}}", false, "{0,0}", "{16,16}");
    plist += frame("quad.png", "{{16,0},{16,16}}", false, "{0,0}", "{16,16}");
    // Size is given upright; the turned flag tells the loader that the block in the picture is 8
    // wide and 16 high.
    plist += frame("rot.png", "{{32,0},{16,8}}", true, "{0,0}", "{16,8}");
    plist += frame("nine.png", "{{0,16},{30,30}}", false, "{0,0}", "{30,30}");
    // The only entry whose source size differs from its rectangle, as if 20 x 20 had been trimmed
    // to 10 x 10.
    plist += frame("trim.png", "{{48,0},{10,10}}", false, "{3,-2}", "{20,20}");
    // Deliberately runs past the picture's edge, 60 + 16 = 76 over 64, to exercise the skipping of
    // bad entries.
    plist += frame("bad.png", "{{60,60},{16,16}}", false, "{0,0}", "{16,16}");
    plist += R"(</dict><key>metadata</key><dict><key>format</key><integer>1</integer>
<key>textureFileName</key><string>sheet.png</string><key>size</key><string>{64,64}</string></dict>
</dict></plist>
)";
    writeFile(folder.file("sheet.plist"), plist);
}

void DrawingTest::SetUp()
{
    Director::getInstance()->resetForTests();
    writeTestSheet(folder_);
    gl_ = makeGL(kW, kH);
    // With no context, renderer_ stays unset and no sheet is loaded.
    if (!gl_) return;
    renderer_.reset(new Renderer(true));
    Director* director = Director::getInstance();
    director->setFrameSize(Size(kW, kH));
    // Design height equals the frame height, so one unit is one pixel and tests can probe at node
    // coordinates.
    director->setDesignHeight(kH);
    director->setRenderer(renderer_.get());
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
}

void DrawingTest::TearDown()
{
    // Tears down in reverse: the director was given a raw renderer pointer, so it is reset while
    // the renderer still exists, and textures are released before the context goes.
    Director::getInstance()->resetForTests();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::instance().drain();
    renderer_.reset();
    gl_.reset();
}

void DrawingTest::show(Node* content)
{
    Scene* scene = Scene::create();
    scene->addChild(content);
    Director* director = Director::getInstance();
    // Tests that loop over cases call this repeatedly; only the first call starts the director,
    // later ones swap the scene.
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    frame();
}

// A fixed step keeps results independent of real time; call it alone to redraw the same scene
// after changing its nodes.
void DrawingTest::frame() { Director::getInstance()->mainLoop(1.f / 60.f); }

} // namespace zxtest
