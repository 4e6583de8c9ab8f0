#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TouchDispatcher.h"

namespace engine {

// A scene that shows the switch from the running scene to a new one over a duration, then hands the stage
// to the new scene. Use: director->replaceScene(TransitionMoveInB::create(0.2f, next)).
// The transition holds both scenes (they are not its children): on entering it enters the incoming scene and
// starts the outgoing one's exit; at the end it takes the outgoing scene off the stage, puts both scenes
// back as they were and asks the director for the incoming scene, which is already running, so the
// director only finishes its entrance. A transition taken off the stage before its end takes both scenes
// off the stage with it. While it plays, touches that begin reach neither scene.
class TransitionScene : public Scene {
public:
    bool isTransition() const override { return true; }
    // The outgoing scene is the director's running scene at this call.
    bool initWithDuration(float duration, Scene* incoming);
    // What create() calls: every kind of transition is built from a duration and the incoming scene.
    using Scene::init;
    bool init(float duration, Scene* incoming) { return initWithDuration(duration, incoming); }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    // Places both scenes for progress p in [0, 1]; 1 is the end picture.
    virtual void apply(float p) = 0;
    // Whether the incoming scene draws over the outgoing one.
    virtual bool inSceneOnTop() const { return true; }
    void finish();

    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    bool finished_ = false;

private:
    struct Saved {
        Vec2 position;
        float scaleX = 1.f, scaleY = 1.f;
        bool visible = true;
    };
    // Takes every new touch ahead of every other handler while the transition plays.
    struct TouchBlocker : TouchHandler {
        bool onTouchBegan(Touch*) override { return true; }
    };
    void blockTouches(bool block);

    static Saved save(Scene* scene);
    static void restore(Scene* scene, const Saved& saved);
    void leaveScenes();

    Saved inSaved_, outSaved_;
    bool scenesEntered_ = false;
    TouchBlocker blocker_;
};

// The outgoing scene shrinks and jumps away to the left; the incoming one jumps in from the right at half
// size and grows to full size. Each of the four moves takes a quarter of the duration.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* incoming);

protected:
    void apply(float p) override;
};

// The incoming scene slides up from below the screen over the outgoing one, slowing as it arrives.
class TransitionMoveInB : public TransitionScene {
public:
    static TransitionMoveInB* create(float duration, Scene* incoming);

protected:
    void apply(float p) override;
};

} // namespace engine
