#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

class ActionManager;
class Layer;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// The one director: owns the running scene, the scheduler, the action manager and the touch
// dispatcher, and runs a frame per mainLoop(dt) call with an explicit frame time.
// Frame order: pending scene switch -> MainThreadQueue drain -> queued input (touches, back key)
// -> scheduler -> actions -> draw (with a renderer) -> autorelease pool drain.
// Design space: the design height is fixed (2048 by default) and the width follows the frame's
// aspect ratio; the whole frame is visible (origin 0,0).
class Director {
public:
    static Director* getInstance();

    // Scene switches take effect at the start of the next frame. The outgoing scene leaves the stage
    // (onExitTransitionDidStart, onExit, cleanup: its actions and timers stop) and is released; then
    // the incoming one enters (onEnter, onEnterTransitionDidFinish).
    // Transitions: when the incoming scene isTransition(), the director neither exits the outgoing
    // scene nor calls onEnterTransitionDidFinish on the transition; the transition owns both scenes
    // (keep them out of its children), exits the outgoing one itself and, when done, calls
    // replaceScene(incoming). The director then exits the transition, and enters the incoming scene
    // only if it is not running yet before calling its onEnterTransitionDidFinish.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene waiting for the next frame, if any.
    Scene* getNextScene() const { return next_.get(); }

    void setFrameSize(const Size& pixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignHeight(float height);
    float getDesignHeight() const { return designHeight_; }
    // Fixed height with a width the caller worked out (e.g. from the aspect ratio, truncated);
    // the visible width is then exactly that. A width of 0 goes back to following the frame.
    void setDesignResolutionSize(float width, float height);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2(0.f, 0.f); }
    Size getWinSize() const { return getVisibleSize(); }
    // Window pixel (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 pixelToDesign(const Vec2& windowPixel) const;
    // Resource pixels per design unit (1 for the 2048 folder, 0.5 for 1024).
    // Also tells textures, which size sprites in design units with it.
    void setContentScaleFactor(float factor)
    {
        contentScaleFactor_ = factor;
        Texture2D::setContentScaleFactor(factor);
    }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // While stopped, mainLoop does nothing (no switch, no input, no timers): the host stops the
    // animation in the background.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the director: the next mainLoop takes the running scene off the stage and releases it;
    // no further frames run. The runner quits when isEnded().
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_; }

    void setDisplayStats(bool show) { displayStats_ = show; }
    bool isDisplayStats() const { return displayStats_; }
    // Frames per second over the last second of frame times, and the last frame's draw figures.
    float getFrameRate() const { return frameRate_; }

    void mainLoop(float dt);
    unsigned long long getTotalFrames() const { return totalFrames_; }
    // Frame time of the frame being run (or the last one).
    float getDeltaTime() const { return deltaTime_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }

    // Null: no drawing. Borrowed.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    // Draws the running scene as it stands into the renderer: what a frame draws, for screenshots between frames.
    void drawScene(Renderer& renderer);
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }

    // Input, queued from the window or the host and delivered at the start of the next frame.
    void queueTouchBegan(int id, const Vec2& design);
    void queueTouchMoved(int id, const Vec2& design);
    void queueTouchEnded(int id, const Vec2& design);
    void queueTouchCancelled(int id, const Vec2& design);
    void queueBackKey();
    size_t pendingInputCount() const { return input_.size(); }

    // Layers call these while they are running with the back key enabled.
    void addBackKeyLayer(Layer* layer);
    void removeBackKeyLayer(Layer* layer);

    // Drops the scenes, queued input, active touches, timers, actions and handlers, drains the
    // autorelease pool and restores the defaults (frame 1536 x 2048, design height 2048).
    void resetForTests();

private:
    enum class InputKind { Began, Moved, Ended, Cancelled, BackKey };
    struct InputEvent {
        InputKind kind;
        int id;
        Vec2 location;
    };

    Director();
    void applyPendingScene();
    void dispatchInput();
    void dispatchBackKey();
    void shutDown();
    void updateFrameRate(float dt);

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    TouchDispatcher touchDispatcher_;
    std::vector<InputEvent> input_;
    std::map<int, RefPtr<Touch>> touches_;
    std::vector<Layer*> backKeyLayers_;
    Renderer* renderer_ = nullptr;
    Size frameSize_;
    float designHeight_ = 2048.f;
    float designWidth_ = 0.f;  // 0: from the frame's aspect ratio
    float contentScaleFactor_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    bool displayStats_ = false;
    float frameRate_ = 0.f;
    float statsTime_ = 0.f;
    int statsFrames_ = 0;
    float deltaTime_ = 0.f;
    unsigned long long totalFrames_ = 0;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
};

} // namespace engine
