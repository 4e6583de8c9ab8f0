/*
 * Drives the game frame by frame and owns the order in which its parts run. Scene changes and
 * input are only queued when they are requested; mainLoop applies them at fixed points, then
 * advances timers and actions, draws, and drains the autorelease pool. A scene asked for by an
 * input handler, timer or action therefore enters on a later frame. Ending takes the running scene
 * off the stage, after which the loop does nothing until a reset.
 */
#include "engine/scene/Director.h"
#include "engine/base/ProcessState.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {

constexpr float kDefaultDesignHeight = 2048.f;
const Size kDefaultFrameSize(1536.f, 2048.f);

// Takes a scene off the stage the way a switch does: exit handlers, then its actions and timers stop.
void leaveStage(Scene* scene)
{
    if (!scene) return;
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    // Outside the running check, so a scene that has already exited is still cleaned up.
    scene->cleanup();
}

} // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      frameSize_(kDefaultFrameSize),
      designHeight_(kDefaultDesignHeight)
{
}

// Nothing is entered here; the scene starts with the next mainLoop that is not paused.
void Director::runWithScene(Scene* scene)
{
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene)
{
    if (!scene || ended_) return;
    // One scene can be pending at a time: a second request before the frame replaces the first,
    // which then never enters through this call.
    next_ = scene;
}

void Director::setFrameSize(const Size& pixels)
{
    frameSize_ = pixels;
}

void Director::setDesignHeight(float height)
{
    if (height > 0.f) designHeight_ = height;
}

void Director::setDesignResolutionSize(float width, float height)
{
    setDesignHeight(height);
    // A width of zero or less turns the fixed width off, and the width then follows the frame's
    // aspect again. A height of zero or less leaves the old height in place.
    designWidth_ = width > 0.f ? width : 0.f;
}

// A fixed design width wins; otherwise the height is fixed and the width follows the frame. A
// 1080x1920 frame with design height 2048 gives 2048 * 1080 / 1920 = 1152 wide. A frame without
// height gives a square instead of a division by zero.
Size Director::getVisibleSize() const
{
    if (designWidth_ > 0.f) return Size(designWidth_, designHeight_);
    if (frameSize_.height <= 0.f) return Size(designHeight_, designHeight_);
    return Size(designHeight_ * frameSize_.width / frameSize_.height, designHeight_);
}

// Window y counts down from the top and design y up from the bottom, hence the subtraction. With a
// 768x1024 frame showing 1536x2048, pixel (100, 24) becomes (200, 2000). An empty frame returns
// the point unchanged.
Vec2 Director::pixelToDesign(const Vec2& windowPixel) const
{
    if (frameSize_.width <= 0.f || frameSize_.height <= 0.f) return windowPixel;
    // Per axis, as the frame is drawn: a design size in whole units need not have the frame's exact aspect.
    Size visible = getVisibleSize();
    return Vec2(windowPixel.x * visible.width / frameSize_.width,
                (frameSize_.height - windowPixel.y) * visible.height / frameSize_.height);
}

void Director::applyPendingScene()
{
    if (!next_) return;
    // The pending slot is emptied before any enter or exit handler runs, so a handler that calls
    // replaceScene queues a scene for a later frame and is not overwritten here.
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    RefPtr<Scene> outgoing = std::move(running_);
    running_ = nullptr;
    // Replacing the running scene with itself changes nothing: no exit, cleanup or enter calls are
    // made.
    if (outgoing == incoming.get()) {
        running_ = incoming;
        return;
    }

    if (incoming->isTransition()) {
        // The transition holds the outgoing scene and takes it off the stage itself.
        running_ = incoming;
        outgoing = nullptr;
        incoming->onEnter();
        return;
    }

    // Asked now, because the outgoing scene is released before the answer is used.
    bool fromTransition = outgoing && outgoing->isTransition();
    leaveStage(outgoing.get());
    outgoing = nullptr;  // released before the new scene enters
    running_ = incoming;
    // A transition may already have entered the incoming scene; entering it again would run
    // onEnter twice. After a plain scene, onEnter is called without that check. The finishing call
    // below follows in both cases.
    if (!fromTransition || !incoming->isRunning()) incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

// Positions are expected in design units, so window pixels go through pixelToDesign first. Events
// of all kinds share one list and keep their order of arrival.
void Director::queueTouchBegan(int id, const Vec2& design)
{
    input_.push_back(InputEvent{InputKind::Began, id, design});
}

void Director::queueTouchMoved(int id, const Vec2& design)
{
    input_.push_back(InputEvent{InputKind::Moved, id, design});
}

void Director::queueTouchEnded(int id, const Vec2& design)
{
    input_.push_back(InputEvent{InputKind::Ended, id, design});
}

void Director::queueTouchCancelled(int id, const Vec2& design)
{
    input_.push_back(InputEvent{InputKind::Cancelled, id, design});
}

void Director::queueBackKey()
{
    input_.push_back(InputEvent{InputKind::BackKey, 0, Vec2()});
}

void Director::dispatchInput()
{
    // Input queued by the handlers themselves waits for the next frame.
    std::vector<InputEvent> events;
    events.swap(input_);
    for (const InputEvent& event : events) {
        switch (event.kind) {
        case InputKind::Began: {
            auto existing = touches_.find(event.id);
            if (existing != touches_.end()) {
                // A finger cannot go down twice: the old one was lost, so cancel it first.
                RefPtr<Touch> old = existing->second;
                // Removed from the map before the handlers run; the local reference keeps the
                // touch alive for them.
                touches_.erase(existing);
                touchDispatcher_.dispatchCancelled(old.get(), running_.get());
            }
            RefPtr<Touch> touch(new Touch(event.id, event.location));
            touch->release();  // the handle holds the only reference
            touches_[event.id] = touch;
            touchDispatcher_.dispatchBegan(touch.get(), running_.get());
            break;
        }
        case InputKind::Moved: {
            auto found = touches_.find(event.id);
            // An unknown id means the touch never began here or is already over, so its event is
            // dropped. Ends and cancels are treated the same way.
            if (found == touches_.end()) break;
            RefPtr<Touch> touch = found->second;
            touch->moveTo(event.location);
            touchDispatcher_.dispatchMoved(touch.get(), running_.get());
            break;
        }
        case InputKind::Ended:
        case InputKind::Cancelled: {
            auto found = touches_.find(event.id);
            if (found == touches_.end()) break;
            RefPtr<Touch> touch = found->second;
            touches_.erase(found);
            // Moved to the final position first, so the handlers of an end or a cancel see where
            // the finger left.
            touch->moveTo(event.location);
            if (event.kind == InputKind::Ended) {
                touchDispatcher_.dispatchEnded(touch.get(), running_.get());
            } else {
                touchDispatcher_.dispatchCancelled(touch.get(), running_.get());
            }
            break;
        }
        case InputKind::BackKey:
            dispatchBackKey();
            break;
        }
    }
}

void Director::addBackKeyLayer(Layer* layer)
{
    if (!layer) return;
    // Adding a layer again has no effect, so it is listed once and keeps its place.
    if (std::find(backKeyLayers_.begin(), backKeyLayers_.end(), layer) == backKeyLayers_.end()) {
        backKeyLayers_.push_back(layer);
    }
}

void Director::removeBackKeyLayer(Layer* layer)
{
    backKeyLayers_.erase(std::remove(backKeyLayers_.begin(), backKeyLayers_.end(), layer), backKeyLayers_.end());
}

void Director::dispatchBackKey()
{
    if (!running_ || backKeyLayers_.empty()) return;
    // Front-most = last in visit order.
    Layer* front = nullptr;
    running_->walkInVisitOrder([&](Node* node) {
        for (Layer* layer : backKeyLayers_) {
            // Each later match overwrites the earlier one: if layers A and B are both registered
            // and running and A is visited before B, B gets the key. Registered layers outside the
            // running scene are not met on the walk.
            if (layer == node && layer->isRunning()) front = layer;
        }
    });
    if (!front) return;
    RefPtr<Layer> keep(front);
    // Called after the walk has ended, so the handler may change the node tree; the reference
    // above keeps the layer alive if it removes itself.
    front->onBackKeyPressed();
}

// Averages over windows of at least one second. Frames of 0.3 s close the window at the fourth,
// giving 4 / 1.2 = 3.33; that value stands until the next window closes.
void Director::updateFrameRate(float dt)
{
    statsTime_ += dt;
    statsFrames_++;
    if (statsTime_ >= 1.f) {
        frameRate_ = statsFrames_ / statsTime_;
        statsTime_ = 0.f;
        statsFrames_ = 0;
    }
}

void Director::shutDown()
{
    next_ = nullptr;
    RefPtr<Scene> outgoing = std::move(running_);
    running_ = nullptr;
    leaveStage(outgoing.get());
    outgoing = nullptr;
    input_.clear();
    touches_.clear();
    // From here on mainLoop returns at once and replaceScene ignores its argument.
    ended_ = true;
    // Drained here because no later frame will do it: mainLoop leaves before its own drain once
    // the director has ended.
    AutoreleasePool::instance().drain();
}

void Director::mainLoop(float dt)
{
    if (ended_) return;
    // Checked before the pause, so a requested end is carried out even while the loop is not
    // animating.
    if (endRequested_) {
        shutDown();
        return;
    }
    // While paused, input, main-thread work and a pending scene stay queued, and neither timers
    // nor actions advance.
    if (!animating_) return;

    deltaTime_ = dt;
    totalFrames_++;
    // Both calls come before anything that runs game code, so actions started by scene entry,
    // queued callbacks, input or timers count as added during this frame.
    actionManager_->beginFrame();
    scheduler_->beginFrame();

    // The scene is switched before the queued work and input are handled, so callbacks and touches
    // meet the new scene.
    applyPendingScene();
    MainThreadQueue::instance().drain();
    dispatchInput();
    // Timers run before actions and both before drawing, so the picture shows this frame's
    // changes.
    scheduler_->update(dt);
    actionManager_->update(dt);

    if (renderer_) {
        drawScene(*renderer_);
    }
    updateFrameRate(dt);

    // Comes last, so objects autoreleased during the frame stay alive through drawing.
    AutoreleasePool::instance().drain();
}

void Director::drawScene(Renderer& renderer)
{
    renderer.beginFrame(frameSize_, Rect(getVisibleOrigin(), getVisibleSize()), clearColor_);
    if (running_) {
        // Holds the scene for the whole visit, even if running_ changes meanwhile. Without a scene
        // the frame is still begun and ended, with nothing visited.
        RefPtr<Scene> keep = running_;
        keep->visit(renderer, AffineTransform::identity());
    }
    renderer.endFrame();
}

void Director::resetForTests()
{
    next_ = nullptr;
    RefPtr<Scene> outgoing = std::move(running_);
    running_ = nullptr;
    // The scene leaves while its timers, actions and handlers are still registered; the lists are
    // emptied only afterwards.
    leaveStage(outgoing.get());
    outgoing = nullptr;
    input_.clear();
    touches_.clear();
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    touchDispatcher_.removeAllHandlers();
    backKeyLayers_.clear();
    AutoreleasePool::instance().drain();
    // Releases during the drain may have scheduled or run something; drop that too.
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    scheduler_->setTimeScale(1.f);

    // Without a renderer mainLoop still advances timers and actions but skips drawing. The frame
    // and design sizes set below repeat the constructor's values, so both places have to change
    // together.
    renderer_ = nullptr;
    frameSize_ = kDefaultFrameSize;
    designHeight_ = kDefaultDesignHeight;
    designWidth_ = 0.f;
    setContentScaleFactor(1.f);
    animationInterval_ = 1.0 / 60.0;
    animating_ = true;
    endRequested_ = false;
    // Clearing this together with endRequested_ lets the director run scenes again after a
    // shutdown.
    ended_ = false;
    displayStats_ = false;
    frameRate_ = 0.f;
    statsTime_ = 0.f;
    statsFrames_ = 0;
    deltaTime_ = 0.f;
    totalFrames_ = 0;
    clearColor_ = Color4F(0.f, 0.f, 0.f, 1.f);
}

const ProcessState::Part kScenes("scenes", ProcessState::Scenes, ProcessState::Process,
    [] {
        // The frame is the screen's: a relaunch finds it as it was.
        Director* director = Director::getInstance();
        // Read before the reset, which puts the frame back to its default size.
        const Size frame = director->getFrameSize();
        director->resetForTests();
        director->setFrameSize(frame);
    });
// Unlike the part above, this one does not restore the frame, so the size falls back to 1536x2048.
const ProcessState::Part kScreen("screen", ProcessState::Scenes, ProcessState::Device,
    [] { Director::getInstance()->resetForTests(); });

} // namespace engine
