// zx-bunnymark N FRAMES PNG [--cpu|--gles]: the common bunnymark through our engine. N sprites of one picture bounce
// in an 800x600 window with vsync off, moved from srand(1) exactly as the other libraries' bunnymarks move
// theirs; after 30 warm-up frames, FRAMES frames are timed, each ending with a one-pixel read back so the GPU's
// share is counted. Every bunny is its own Sprite under one layer, drawn by the director's normal frame.
// --cpu runs the same frames with the renderer's counting backend and no window: the CPU cost alone. --gles asks
// for an OpenGL ES 2.0 context (a phone's kind) instead of the desktop's GL.
// Prints: zantrix CONTEXT PATH bunnies=N ms_per_frame=X gl=VERSION, where CONTEXT is desktop, gles or cpu and
// PATH the renderer's primitive, program and texture storage for these sprites (for example "tris tex rgba").

#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/window/Window.h"

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kWarmUpFrames = 30;

struct Bunny {
    float x, y, vx, vy;
    Sprite* sprite;  // owned by the layer
};

// Moves every bunny one step per frame, in the same order and arithmetic as the other bunnymarks; their y grows
// downwards, ours upwards, so the sprite's top-left corner goes to (x, height - y).
class BunnyLayer : public Layer {
public:
    static BunnyLayer* create(Texture2D* texture, int count)
    {
        auto* layer = new BunnyLayer();
        if (!layer->init(texture, count)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    bool init(Texture2D* texture, int count)
    {
        if (!Layer::init()) return false;
        w_ = float(texture->getPixelsWide());
        h_ = float(texture->getPixelsHigh());
        bunnies_.resize(size_t(count));
        std::srand(1);
        for (Bunny& b : bunnies_) {
            b.x = float(std::rand() % kWidth);
            b.y = float(std::rand() % kHeight);
            b.vx = float(std::rand() % 1000) / 100.f - 5;
            b.vy = float(std::rand() % 1000) / 100.f - 5;
            b.sprite = Sprite::createWithTexture(texture);
            b.sprite->setAnchorPoint(Vec2(0.f, 1.f));
            b.sprite->setPosition(b.x, kHeight - b.y);
            addChild(b.sprite);
        }
        return true;
    }

    void update(float) override
    {
        const float w = w_, h = h_;
        for (Bunny& q : bunnies_) {
            q.x += q.vx;
            q.y += q.vy;
            q.vy += 0.75f;
            if (q.x < 0) { q.x = 0; q.vx = -q.vx; }
            if (q.x > kWidth - w) { q.x = kWidth - w; q.vx = -q.vx; }
            if (q.y > kHeight - h) { q.y = kHeight - h; q.vy *= -0.85f; }
            if (q.y < 0) { q.y = 0; q.vy = 0; }
            q.sprite->setPosition(q.x, kHeight - q.y);
        }
    }

    void onEnter() override
    {
        Layer::onEnter();
        scheduleUpdate();
    }

private:
    std::vector<Bunny> bunnies_;
    float w_ = 0, h_ = 0;
};

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s N FRAMES PNG [--cpu|--gles]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) return usage(argv[0]);
    const int count = std::atoi(argv[1]);
    const int frames = std::atoi(argv[2]);
    const bool cpuOnly = argc == 5 && std::strcmp(argv[4], "--cpu") == 0;
    const bool gles = argc == 5 && std::strcmp(argv[4], "--gles") == 0;
    if (count <= 0 || frames <= 0 || (argc == 5 && !cpuOnly && !gles)) return usage(argv[0]);

    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> counting;
    if (!cpuOnly) {
        WindowOptions options;
        options.vsync = false;
        options.stencil = false;  // nothing here clips
        options.desktopGL = !gles;
        window = Window::create("zx-bunnymark", kWidth, kHeight, options);
        if (!window) {
            std::fprintf(stderr, "zx-bunnymark: no window (a display is needed; --cpu runs without one)\n");
            return 1;
        }
    } else {
        counting.reset(new Renderer(false));
    }
    Renderer& renderer = window ? window->getRenderer() : *counting;

    Director* director = Director::getInstance();
    director->setFrameSize(Size(kWidth, kHeight));
    director->setDesignResolutionSize(kWidth, kHeight);  // one design unit per pixel
    director->setClearColor(Color4F(30 / 255.f, 30 / 255.f, 30 / 255.f, 1.f));
    director->setRenderer(&renderer);

    std::vector<unsigned char> png = FileUtils::getInstance()->getDataFromFile(argv[3]);
    RefPtr<Texture2D> texture = png.empty() ? nullptr : Texture2D::createWithData(png.data(), png.size(), argv[3]);
    if (!texture) {
        std::fprintf(stderr, "zx-bunnymark: cannot load %s\n", argv[3]);
        return 1;
    }
    // The other bunnymarks sample their bunny nearest (their libraries' default for pictures); so does this one.
    texture->setAliasTexParameters();
    Scene* scene = Scene::create();
    scene->addChild(BunnyLayer::create(texture.get(), count));
    director->runWithScene(scene);

    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    unsigned char pixel[4];
    for (int f = 0; f < frames + kWarmUpFrames; ++f) {
        if (f == kWarmUpFrames) start = Clock::now();
        if (window) window->processEvents();
        director->mainLoop(1.f / 60.f);
        if (window) {
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the frame
            window->present();
        }
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
    const char* version = window ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    const char* context = !window ? "cpu" : GLContext::isDesktop() ? "desktop" : "gles";
    std::printf("zantrix %s %s bunnies=%d ms_per_frame=%.3f gl=%s\n", context, renderer.lastPath().c_str(), count, ms,
                version ? version : "none");
    std::fflush(stdout);

    director->setRenderer(nullptr);
    director->resetForTests();
    texture = nullptr;
    AutoreleasePool::instance().drain();
    return 0;
}
