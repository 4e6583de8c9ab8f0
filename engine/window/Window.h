#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Renderer;

// How the window's surface is set up.
struct WindowOptions {
    // Off: frames are shown as soon as drawn (benchmarks); on: presenting waits for the display.
    bool vsync = true;
    // Clipping nodes need one; a program that never clips can do without it.
    bool stencil = true;
    // A desktop OpenGL context where the system has one (the renderer speaks the ES 2.0 subset there and can
    // draw quads as such); OpenGL ES 2.0 otherwise, or when this is off.
    bool desktopGL = true;
};

// The desktop surface: an SDL2 window with a GL context (see WindowOptions), portrait, scaled down to fit the screen
// while keeping the asked aspect ratio. It feeds the director: the drawable size it opens with is the frame
// size for good; a resized window shows that frame as large as fits, centred, with bars on the other sides
// (never stretched), and mouse and touch positions are mapped through it, so they become touches Escape and Backspace the back key (Backspace edits text while an edit box has the
// keyboard), typed text goes to the keyboard focus. The window leaving the screen (minimised or hidden) and
// coming back are reported through callbacks, so the runner can send the application to the background and
// back; losing the keyboard focus to another window is not leaving. Main thread only; one window at a time.
class Window {
public:
    // frameWidth x frameHeight is the wished drawable size in pixels; the window shrinks (never grows) to fit
    // the usable screen. Null and a log line when there is no display or no GL context.
    static std::unique_ptr<Window> create(const std::string& title, int frameWidth, int frameHeight,
                                          const WindowOptions& options = WindowOptions());
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The frame in pixels (what the director's frame size is set to): the drawable size the window opened with.
    Size getFrameSize() const;
    // Where the frame is drawn in the window's drawable now (pixels, origin bottom left).
    const Rect& getViewport() const { return viewport_; }
    // A window point (SDL's window coordinates, origin top left) in design units, through the bars.
    Vec2 windowToDesign(float x, float y) const;
    Renderer& getRenderer() { return *renderer_; }
    bool makeCurrent();

    // Handles every waiting event; false once the window was asked to close.
    bool processEvents();
    bool isCloseRequested() const { return closeRequested_; }
    void requestClose() { closeRequested_ = true; }
    // Shows the frame drawn since the last present (waits for vsync when the driver does).
    void present();

    // Frames until the window closes or the director ends: events, one director frame with the real elapsed
    // time (capped), present. perFrame, if given, runs after each drawn frame before it is shown.
    void runLoop(const std::function<void()>& perFrame = {});
    // After each frame of runLoop: the main thread's seconds in the director's frame (with perFrame) and in
    // present, the wait for the next frame left out.
    void setFrameTimeCallback(std::function<void(double frameSeconds, double presentSeconds)> callback)
    {
        onFrameTime_ = std::move(callback);
    }

    // The frame drawn last, before it is shown (call after the director's frame, before present()).
    bool saveScreenshotPNG(const std::string& path);

    // Once when the window leaves the screen, once when it is back, however many events say so.
    void setHiddenCallback(std::function<void()> callback) { onHidden_ = std::move(callback); }
    void setShownCallback(std::function<void()> callback) { onShown_ = std::move(callback); }
    // Every key press that is not the back key or text editing: the SDL key name ("A", "L", "Space", ...).
    // Returning true marks the key as used.
    void setKeyCallback(std::function<bool(const std::string& keyName)> callback) { onKey_ = std::move(callback); }

private:
    Window() = default;
    bool init(const std::string& title, int frameWidth, int frameHeight, const WindowOptions& options);
    void handleEvent(const void* event);
    void updateViewport();
    // Reports a change of whether the window is off the screen.
    void updateAway();

    void* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    Size frameSize_;
    Size drawableSize_;
    Size windowSize_;
    Rect viewport_;
    bool closeRequested_ = false;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool unmapped_ = false;
    bool away_ = false;
    std::function<void()> onHidden_;
    std::function<void(double, double)> onFrameTime_;
    std::function<void()> onShown_;
    std::function<bool(const std::string&)> onKey_;
};

} // namespace engine
