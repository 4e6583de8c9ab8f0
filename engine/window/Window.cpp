#include "engine/window/Window.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/system/MessageBox.h"
#include "engine/ui/TextInput.h"

#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>

namespace engine {

namespace {

constexpr int kMouseTouchId = 0;
// Share of the usable screen the window may take (the title bar and panels need the rest).
constexpr float kScreenShare = 0.92f;
// Longest step in seconds handed to the director: after a three-second stall the next frame still
// advances by 0.1.
constexpr float kMaxFrameTime = 0.1f;

// SDL finger ids are large and arbitrary; touches get small ids, mouse excluded.
std::map<SDL_FingerID, int>& fingerIds()
{
    static std::map<SDL_FingerID, int> ids;
    return ids;
}

// Returns the small id of a finger, or -1 when it is unknown and create is false. A new finger
// takes the lowest free id from 1 up, since 0 is the mouse: with 1 and 3 held, the next finger
// gets 2.
int touchIdFor(SDL_FingerID finger, bool create)
{
    auto& ids = fingerIds();
    auto found = ids.find(finger);
    if (found != ids.end()) return found->second;
    if (!create) return -1;
    int id = kMouseTouchId + 1;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& entry : ids)
            if (entry.second == id) taken = true;
        if (!taken) break;
    }
    ids[finger] = id;
    return id;
}

}  // namespace

std::unique_ptr<Window> Window::create(const std::string& title, int frameWidth, int frameHeight,
                                       const WindowOptions& options)
{
    std::unique_ptr<Window> window(new Window());
    // When init fails halfway, the unique_ptr destroys the partly built window, so the destructor
    // has to cope with a missing context, renderer or SDL window.
    if (!window->init(title, frameWidth, frameHeight, options)) return nullptr;
    return window;
}

bool Window::init(const std::string& title, int frameWidth, int frameHeight, const WindowOptions& options)
{
    if (frameWidth <= 0 || frameHeight <= 0) {
        log("Failed to open window: frame size %dx%d.", frameWidth, frameHeight);
        return false;
    }
    // Mouse and touch stay apart: each reaches the director once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // A window is one on a display server: without one SDL would fall back to a driver that draws nowhere and
    // the player would see nothing. SDL_VIDEODRIVER in the environment still chooses any driver.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 != nullptr && *x11 != '\0', hasWayland = wayland != nullptr && *wayland != '\0';
    SDL_SetHint(SDL_HINT_VIDEODRIVER, !hasWayland ? "x11" : hasX11 ? "x11,wayland" : "wayland");
    // Video stays initialised for the process: shutting it down unloads the GL driver under the allocations
    // it still owns, and a later window would load it all again.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("Failed to open window: %s.", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.stencil ? 8 : 0);  // clipping nodes
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // nothing is depth tested; a software rasteriser pays for one
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    static bool glLoaded = false;
    if (!glLoaded) {
        // One extra hold on the GL library, never dropped: closing the last window would unload it.
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            log("Failed to open window: no GL library (%s).", SDL_GetError());
            return false;
        }
        glLoaded = true;
    }
    SDL_Rect usable{0, 0, frameWidth, frameHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, frameWidth, frameHeight};
    float fit = std::min({1.f, usable.w * kScreenShare / frameWidth, usable.h * kScreenShare / frameHeight});
    int w = std::max(1, int(frameWidth * fit + 0.5f)), h = std::max(1, int(frameHeight * fit + 0.5f));

    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        log("Failed to open window: %s.", SDL_GetError());
        return false;
    }
    window_ = window;
    SDL_GLContext context = nullptr;
    if (options.desktopGL) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        context = SDL_GL_CreateContext(window);
    }
    if (!context) {
        log("Failed to open window: no OpenGL ES 2 context (%s).", SDL_GetError());
        return false;
    }
    context_ = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    GLContext::markCurrent(true);
    renderer_.reset(new Renderer(true));
    updateViewport();

    // Text input only while an edit box has the keyboard; otherwise letters are keys.
    SDL_StopTextInput();
    TextInput::setKeyboardListener([](bool open, bool) {
        if (open)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    // Message boxes become dialogs over this window while it lives.
    MessageBox::setPresenter(MessageBox::sdlPresenter(window));
    return true;
}

// Tears down in reverse order of use. The keyboard listener and the presenter go first, so neither
// reaches SDL for a window that is gone. The renderer is destroyed while its context still exists,
// then the context, then the window.
Window::~Window()
{
    TextInput::setKeyboardListener(nullptr);
    if (window_) MessageBox::setPresenter(nullptr);
    Director* director = Director::getInstance();
    // The director holds a plain pointer set by runLoop. It is cleared only if it still points at
    // this renderer, so one installed by somebody else stays.
    if (renderer_ && director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
    renderer_.reset();
    if (context_) {
        GLContext::markCurrent(false);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    fingerIds().clear();
}

Size Window::getFrameSize() const { return frameSize_; }

bool Window::makeCurrent()
{
    if (!window_ || !context_) return false;
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

// Reads the current sizes from SDL and recomputes where the frame is drawn. Runs once from init
// and again on each size change. frameSize_ is taken from the first drawable with a positive size
// and then kept, so later resizes change only the viewport; a window that opens with an empty
// drawable gets its frame at a later resize.
void Window::updateViewport()
{
    auto* window = static_cast<SDL_Window*>(window_);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    SDL_GetWindowSize(window, &ww, &wh);
    drawableSize_ = Size(float(dw), float(dh));
    windowSize_ = Size(float(ww), float(wh));
    if (frameSize_.width <= 0 || frameSize_.height <= 0) {
        // The first size is the frame the game lays itself out on.
        frameSize_ = drawableSize_;
        if (dw > 0 && dh > 0) Director::getInstance()->setFrameSize(frameSize_);
    }
    if (dw <= 0 || dh <= 0 || frameSize_.width <= 0 || frameSize_.height <= 0) {
        viewport_ = Rect();
    } else {
        // As large as fits with the frame's shape, in whole pixels, centred.
        float fit = std::min(dw / frameSize_.width, dh / frameSize_.height);
        float vw = std::max(1.f, std::floor(frameSize_.width * fit + 0.5f));
        float vh = std::max(1.f, std::floor(frameSize_.height * fit + 0.5f));
        vw = std::min(vw, float(dw));
        vh = std::min(vh, float(dh));
        viewport_ = Rect(std::floor((dw - vw) / 2), std::floor((dh - vh) / 2), vw, vh);
    }
    if (renderer_) renderer_->setViewportRect(viewport_);
}

Vec2 Window::windowToDesign(float x, float y) const
{
    // Window coordinates differ from drawable pixels on high-density screens.
    float sx = windowSize_.width > 0 ? drawableSize_.width / windowSize_.width : 1.f;
    float sy = windowSize_.height > 0 ? drawableSize_.height / windowSize_.height : 1.f;
    // With no viewport there is nothing to scale by, and the division below would be by zero, so
    // the point is mapped as a plain drawable pixel.
    if (viewport_.size.width <= 0 || viewport_.size.height <= 0) {
        return Director::getInstance()->pixelToDesign(Vec2(x * sx, y * sy));
    }
    // Drawable pixels (y down) into the frame: the viewport's top edge is measured from the drawable's top.
    float top = drawableSize_.height - viewport_.getMaxY();
    // Example: a 500-point window with a 1000-pixel drawable has sx = 2. With a 640-wide viewport
    // at x = 180, a click at 250 becomes 500 - 180 = 320, the middle of a 640-wide frame. Points
    // on the bars are not clamped, so they land outside the frame.
    float fx = (x * sx - viewport_.origin.x) * frameSize_.width / viewport_.size.width;
    float fy = (y * sy - top) * frameSize_.height / viewport_.size.height;
    return Director::getInstance()->pixelToDesign(Vec2(fx, fy));
}

bool Window::processEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(&event);
    return !closeRequested_;
}

void Window::handleEvent(const void* raw)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Director* director = Director::getInstance();
    switch (e.type) {
    case SDL_QUIT:
        closeRequested_ = true;
        break;
    case SDL_WINDOWEVENT:
        // Events still queued for a window closed before this one say nothing about this one.
        if (window_ && e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(window_))) break;
        switch (e.window.event) {
        // Another window taking the keyboard leaves this one on the screen, playing: only leaving the screen
        // is going away.
        case SDL_WINDOWEVENT_MINIMIZED:
            minimised_ = true;
            updateAway();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            unmapped_ = true;
            updateAway();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            minimised_ = false;
            updateAway();
            break;
        case SDL_WINDOWEVENT_SHOWN:
            unmapped_ = false;
            updateAway();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // A window given the keyboard is on the screen, whether or not its manager said it was restored.
            minimised_ = false;
            unmapped_ = false;
            updateAway();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateViewport();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            closeRequested_ = true;
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = true;
        director->queueTouchBegan(kMouseTouchId, windowToDesign(float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
        director->queueTouchMoved(kMouseTouchId, windowToDesign(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
        mouseDown_ = false;
        director->queueTouchEnded(kMouseTouchId, windowToDesign(float(e.button.x), float(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        Vec2 design = windowToDesign(e.tfinger.x * windowSize_.width, e.tfinger.y * windowSize_.height);
        int id = touchIdFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        if (e.type == SDL_FINGERDOWN) {
            director->queueTouchBegan(id, design);
        } else if (e.type == SDL_FINGERMOTION) {
            director->queueTouchMoved(id, design);
        } else {
            director->queueTouchEnded(id, design);
            fingerIds().erase(e.tfinger.fingerId);
        }
        break;
    }
    case SDL_TEXTINPUT:
        TextInput::insertText(e.text.text);
        break;
    case SDL_KEYDOWN: {
        if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
        SDL_Keycode key = e.key.keysym.sym;
        if (key == SDLK_BACKSPACE && TextInput::isActive()) {
            TextInput::deleteBackward();
        } else if (e.key.repeat) {
            break;
        } else if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && TextInput::isActive()) {
            TextInput::submit();
        } else if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK) {
            director->queueBackKey();
        } else if (onKey_ && !TextInput::isActive()) {
            onKey_(SDL_GetKeyName(key));
        }
        break;
    }
    default:
        break;
    }
}

void Window::updateAway()
{
    const bool away = minimised_ || unmapped_;
    if (away == away_) return;
    away_ = away;
    if (away && onHidden_) onHidden_();
    if (!away && onShown_) onShown_();
}

void Window::present()
{
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

bool Window::saveScreenshotPNG(const std::string& path)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // Framebuffer 0 is the window's own surface. The earlier binding is put back afterwards, so a
    // caller drawing into a texture can carry on.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The whole drawable, bars included: what the window shows.
    bool ok = saveFramebufferToPNG(path, int(drawableSize_.width), int(drawableSize_.height));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return ok;
}

void Window::runLoop(const std::function<void()>& perFrame)
{
    Director* director = Director::getInstance();
    director->setRenderer(renderer_.get());
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    // Events come first, so a close request ends the loop before another frame is drawn, and this
    // frame sees the newest touches.
    while (processEvents() && !director->isEnded()) {
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = std::min(kMaxFrameTime, float(double(now - last) / double(frequency)));
        // Updated before the background check, so time spent unfocused does not pile up: the first
        // frame after coming back measures only the last short wait.
        last = now;
        if (!director->isAnimating()) {
            // In the background: nothing to draw, keep listening for the window to come back.
            SDL_Delay(16);
            continue;
        }
        director->mainLoop(dt);
        if (perFrame) perFrame();
        // Taken before present, so that waiting for the display counts as present time and not as
        // frame time.
        Uint64 drawn = SDL_GetPerformanceCounter();
        present();
        if (onFrameTime_) {
            Uint64 shown = SDL_GetPerformanceCounter();
            onFrameTime_(double(drawn - now) / double(frequency), double(shown - drawn) / double(frequency));
        }
        // Without vsync, do not spin faster than the director's frame rate.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        double interval = director->getAnimationInterval();
        // The cast drops the fraction of a millisecond: with an interval of 16.67 ms and 5 ms
        // spent, it sleeps 11 ms. A frame that overran its interval does not sleep.
        if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
    }
}

}  // namespace engine
