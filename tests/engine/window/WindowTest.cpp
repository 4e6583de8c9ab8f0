#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "engine/ui/TextInput.h"
#include "engine/window/Window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// Records what reaches the stage from the window.
class Recorder : public Layer {
public:
    static Recorder* create() { return createAutoreleased<Recorder>(); }
    bool init() override
    {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        setBackKeyEnabled(true);
        return true;
    }
    bool onTouchBegan(Touch* touch) override
    {
        began.push_back({touch->getId(), touch->getLocation()});
        return true;
    }
    void onTouchEnded(Touch* touch) override { ended.push_back({touch->getId(), touch->getLocation()}); }
    void onBackKeyPressed() override { ++backKeys; }

    std::vector<std::pair<int, Vec2>> began, ended;
    int backKeys = 0;
};

class TypedText : public TextInputReceiver {
public:
    bool insertText(const std::string& utf8) override
    {
        text += utf8;
        return true;
    }
    void deleteBackward() override
    {
        if (!text.empty()) text.pop_back();
    }
    void submit() override { ++submits; }
    std::string text;
    int submits = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->resetForTests();
        // CI has no display: SDL's own off-screen video driver still gives a real window and GL context.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string reason;
        setLogSink([&reason](const std::string& line) { reason += line; });
        window_ = Window::create("test", 180, 320);
        setLogSink(nullptr);
        if (!window_) GTEST_SKIP() << "no window: " << reason;
    }
    void TearDown() override
    {
        Director::getInstance()->resetForTests();
        AutoreleasePool::instance().drain();
        window_.reset();
    }
    void push(SDL_Event event)
    {
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    void mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = 0;
        push(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    void key(SDL_Keycode code)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        push(e);
    }
    void windowEvent(Uint8 kind)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = kind;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        push(e);
    }
    Recorder* stage()
    {
        Scene* scene = Scene::create();
        Recorder* recorder = Recorder::create();
        scene->addChild(recorder);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->mainLoop(1.f / 60.f);
        return recorder;
    }

    std::unique_ptr<Window> window_;
};

}  // namespace

TEST_F(WindowTest, FramesDrawThroughItsGLContextAndScreenshotsArePictures)
{
    Size frame = window_->getFrameSize();
    ASSERT_GT(frame.width, 0.f);
    // Portrait kept: the aspect ratio asked for, whatever the screen allowed.
    EXPECT_NEAR(frame.height / frame.width, 320.f / 180.f, 0.02f);
    EXPECT_EQ(Director::getInstance()->getFrameSize(), frame);
    EXPECT_TRUE(GLContext::isCurrent());

    Director* director = Director::getInstance();
    director->setRenderer(&window_->getRenderer());
    Scene* scene = Scene::create();
    Size visible = director->getVisibleSize();
    LayerColor* lower = LayerColor::create(Color4B(0, 0, 255, 255), visible.width, visible.height / 2);
    scene->addChild(lower);
    director->runWithScene(scene);
    director->mainLoop(1.f / 60.f);
    EXPECT_EQ(window_->getRenderer().drawCalls(), 1);

    std::string path = (std::filesystem::temp_directory_path() / "engine-window-shot.png").string();
    ASSERT_TRUE(window_->saveScreenshotPNG(path));
    window_->present();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    Image image;
    ASSERT_TRUE(Image::decode(bytes.data(), bytes.size(), image));
    ASSERT_EQ(image.width, int(frame.width));
    ASSERT_EQ(image.height, int(frame.height));
    auto pixel = [&](int x, int y) { return &image.rgba[(size_t(y) * image.width + x) * 4]; };
    // The lower half is blue, the top half the black clear colour (a picture reads top row first).
    const unsigned char* bottom = pixel(image.width / 2, image.height * 3 / 4);
    const unsigned char* top = pixel(image.width / 2, image.height / 4);
    EXPECT_EQ(bottom[2], 255);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(top[2], 0);
}

// The window's context may keep textures in another channel order than the RGBA they are given: whichever way
// a texture's pixels arrive (whole, row bands, a region), and tinted or not, they show their own colours.
TEST_F(WindowTest, TexturesShowTheirOwnColoursHoweverTheirPixelsArrive)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), yellow(255, 255, 0, 255);
    // 4x2 texels: the top row red, green, blue, yellow; the bottom row the same turned round.
    const Color4B texels[8] = {red, green, blue, yellow, yellow, blue, green, red};
    std::vector<unsigned char> rgba;
    for (const Color4B& c : texels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});

    RefPtr<Texture2D> whole = Texture2D::createWithPixels(rgba.data(), 4, 2);
    RefPtr<Texture2D> banded = Texture2D::createEmpty(4, 2);
    RefPtr<Texture2D> regions = Texture2D::createEmpty(4, 2);
    ASSERT_TRUE(whole && banded && regions);
    banded->uploadRows(rgba.data(), 0, 1);
    banded->uploadRows(rgba.data(), 1, 1);
    regions->uploadRegion(rgba.data(), 0, 0, 4, 2);
    regions->uploadRegion(&rgba[4 * 4], 1, 1, 2, 1);  // the bottom row's yellow, blue land on its middle
    for (Texture2D* t : {whole.get(), banded.get(), regions.get()}) t->setAliasTexParameters();

    const Size frame = window_->getFrameSize();
    const int w = int(frame.width), h = int(frame.height);
    Renderer& renderer = window_->getRenderer();
    renderer.beginFrame(frame, Rect(0, 0, frame.width, frame.height), {0, 0, 0, 1});
    // Each texture drawn 8 pixels a texel; the last once more under a half-grey tint, in the same batch.
    auto draw = [&](Texture2D* texture, float top, Color4B tint) {
        Quad q;
        q.bl = {Vec2(10, top - 16), tint, Vec2(0, 1)};
        q.br = {Vec2(42, top - 16), tint, Vec2(1, 1)};
        q.tr = {Vec2(42, top), tint, Vec2(1, 0)};
        q.tl = {Vec2(10, top), tint, Vec2(0, 0)};
        renderer.addQuad(texture, nullptr, BlendFunc::alphaPremultiplied(), q);
    };
    const Color4B white(255, 255, 255, 255), grey(128, 128, 128, 255);
    draw(whole.get(), float(h - 10), white);
    draw(banded.get(), float(h - 40), white);
    draw(regions.get(), float(h - 70), white);
    draw(regions.get(), float(h - 100), grey);
    renderer.endFrame();

    std::vector<unsigned char> shot = readFramebufferPixels(w, h);
    ASSERT_EQ(shot.size(), size_t(w) * h * 4);
    // Pixel (x, y) counted from the top left, as the picture reads.
    auto at = [&](int x, int y) {
        const unsigned char* p = &shot[(size_t(y) * w + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    auto half = [](Color4B c) {
        auto h = [](unsigned char v) { return static_cast<unsigned char>(v / 2 + (v ? 1 : 0)); };
        return Color4B(h(c.r), h(c.g), h(c.b), 255);
    };
    struct Row {
        const char* name;
        int top;
        Color4B expected[8];
    };
    const Row rows[] = {
        {"whole", 10, {red, green, blue, yellow, yellow, blue, green, red}},
        {"row bands", 40, {red, green, blue, yellow, yellow, blue, green, red}},
        {"regions", 70, {red, green, blue, yellow, yellow, yellow, blue, red}},
        {"regions, tinted", 100,
         {half(red), half(green), half(blue), half(yellow), half(yellow), half(yellow), half(blue), half(red)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int i = 0; i < 8; ++i) {
            const Color4B got = at(10 + (i % 4) * 8 + 4, row.top + (i / 4) * 8 + 4);
            const Color4B& want = row.expected[i];
            EXPECT_NEAR(got.r, want.r, 2) << "texel " << i;
            EXPECT_NEAR(got.g, want.g, 2) << "texel " << i;
            EXPECT_NEAR(got.b, want.b, 2) << "texel " << i;
        }
    }
    window_->present();
}

TEST_F(WindowTest, RunLoopDrivesTheDirectorUntilTheWindowCloses)
{
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    director->runWithScene(scene);
    int frames = 0;
    window_->runLoop([&]() {
        // Each frame was drawn through the window's renderer before it is shown.
        EXPECT_EQ(director->getRenderer(), &window_->getRenderer());
        EXPECT_EQ(window_->getRenderer().drawCalls(), 1);
        if (++frames == 3) window_->requestClose();
    });
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(director->getTotalFrames(), 3u);
}

TEST_F(WindowTest, MouseAndFingersBecomeTouchesAtDesignPoints)
{
    Recorder* recorder = stage();
    Size frame = window_->getFrameSize();
    Size visible = Director::getInstance()->getVisibleSize();
    // Mouse at the window's top-left quarter point; a finger at three quarters across and down.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
    ASSERT_GT(ww, 0);
    mouse(SDL_MOUSEBUTTONDOWN, ww / 4, wh / 4);
    mouse(SDL_MOUSEBUTTONUP, ww / 4, wh / 4);
    finger(SDL_FINGERDOWN, 987654321, 0.75f, 0.75f);
    finger(SDL_FINGERUP, 987654321, 0.75f, 0.75f);
    EXPECT_TRUE(window_->processEvents());
    Director::getInstance()->mainLoop(1.f / 60.f);

    ASSERT_EQ(recorder->began.size(), 2u);
    ASSERT_EQ(recorder->ended.size(), 2u);
    // y is flipped: the top of the window is the top of design space.
    const float tolerance = visible.height / frame.height * 2.f;
    EXPECT_NEAR(recorder->began[0].second.x, visible.width / 4, tolerance);
    EXPECT_NEAR(recorder->began[0].second.y, visible.height * 3 / 4, tolerance);
    EXPECT_NEAR(recorder->began[1].second.x, visible.width * 3 / 4, tolerance);
    EXPECT_NEAR(recorder->began[1].second.y, visible.height / 4, tolerance);
    // The mouse and the finger are different touches.
    EXPECT_NE(recorder->began[0].first, recorder->began[1].first);
}

TEST_F(WindowTest, KeysVisibilityAndTypedText)
{
    Recorder* recorder = stage();
    int hidden = 0, shown = 0;
    std::vector<std::string> keys;
    window_->setHiddenCallback([&hidden]() { ++hidden; });
    window_->setShownCallback([&shown]() { ++shown; });
    window_->setKeyCallback([&keys](const std::string& name) {
        keys.push_back(name);
        return true;
    });

    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    key(SDLK_a);
    // Another window taking the focus leaves this one on the screen: as on the phone, where only leaving
    // the screen pauses the activity, that is no going away.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_->processEvents();
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(shown, 0);
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_HIDDEN);  // one going away, however many ways it is reported
    windowEvent(SDL_WINDOWEVENT_SHOWN);   // mapped again, still minimised
    window_->processEvents();
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(shown, 0);
    windowEvent(SDL_WINDOWEVENT_RESTORED);
    window_->processEvents();
    EXPECT_EQ(shown, 1);
    // A window given the keyboard is on the screen, whether or not its manager said it was restored.
    windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window_->processEvents();
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(recorder->backKeys, 2);
    EXPECT_EQ(keys, std::vector<std::string>{"A"});
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(shown, 2);

    // While an edit box has the keyboard, Backspace edits and letters are text, not keys.
    TypedText typed;
    TextInput::attach(&typed);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof(text.text.text), "%s", "12");
    push(text);
    key(SDLK_BACKSPACE);
    key(SDLK_RETURN);
    key(SDLK_b);
    window_->processEvents();
    Director::getInstance()->mainLoop(1.f / 60.f);
    EXPECT_EQ(typed.text, "1");
    EXPECT_EQ(typed.submits, 1);
    EXPECT_EQ(recorder->backKeys, 2);
    EXPECT_EQ(keys.size(), 1u);
    TextInput::detach(&typed);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(window_->processEvents());
    EXPECT_TRUE(window_->isCloseRequested());
}

TEST_F(WindowTest, AResizedWindowKeepsTheFramesShapeWithBarsAndMapsClicksThroughThem)
{
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    const Size frame = window_->getFrameSize();
    Director* director = Director::getInstance();
    Recorder* recorder = stage();
    const Size visible = director->getVisibleSize();

    struct Case {
        int width, height;
    };
    // Twice as wide (bars left and right), then twice as tall (bars above and below).
    const Case cases[] = {{int(frame.width) * 2, int(frame.height)}, {int(frame.width), int(frame.height) * 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(sdl, c.width, c.height);
        windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
        EXPECT_TRUE(window_->processEvents());
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(sdl, &dw, &dh);
        ASSERT_EQ(dw, c.width) << "the video driver did not resize the window";
        // The game's frame stays; the picture is as large as fits, centred, with the frame's shape.
        EXPECT_EQ(director->getFrameSize(), frame);
        const Rect viewport = window_->getViewport();
        EXPECT_NEAR(viewport.size.width / viewport.size.height, frame.width / frame.height, 0.01f);
        EXPECT_TRUE(viewport.size.width == dw || viewport.size.height == dh);
        EXPECT_NEAR(viewport.getMidX(), dw / 2.f, 1.f);
        EXPECT_NEAR(viewport.getMidY(), dh / 2.f, 1.f);

        // The window's renderer draws there (the render tests check what that looks like).
        EXPECT_EQ(window_->getRenderer().getViewportRect().origin, viewport.origin);
        EXPECT_EQ(window_->getRenderer().getViewportRect().size, viewport.size);

        // A click a quarter into the picture from its top left lands a quarter into the design space.
        recorder->began.clear();
        const float top = dh - viewport.getMaxY();
        mouse(SDL_MOUSEBUTTONDOWN, int(viewport.origin.x + viewport.size.width / 4), int(top + viewport.size.height / 4));
        mouse(SDL_MOUSEBUTTONUP, int(viewport.origin.x + viewport.size.width / 4), int(top + viewport.size.height / 4));
        EXPECT_TRUE(window_->processEvents());
        director->mainLoop(1.f / 60.f);
        ASSERT_EQ(recorder->began.size(), 1u);
        const float tolerance = visible.height / viewport.size.height * 2.f;
        EXPECT_NEAR(recorder->began[0].second.x, visible.width / 4, tolerance);
        EXPECT_NEAR(recorder->began[0].second.y, visible.height * 3 / 4, tolerance);
    }
}
