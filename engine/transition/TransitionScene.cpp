/*
 * Drives a scene switch from a single progress value: update turns elapsed time into p, a
 * subclass's apply poses the scenes from p alone, and draw visits them one after the other.
 * onEnter records each scene's position, scale and visibility before the first pose, and finish
 * puts them back before handing over to the director. The finished_ flag separates a normal end,
 * handled by finish, from an early exit, handled by leaveScenes.
 */
#include "engine/transition/TransitionScene.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* incoming)
{
    if (!incoming || !Scene::init()) return false;
    Scene* running = Director::getInstance()->getRunningScene();
    if (incoming == running || incoming->isTransition()) {
        log("Failed to create a transition: the incoming scene is the running scene or a transition.");
        return false;
    }
    in_ = incoming;
    // May be null when no scene is running, so later uses of out_ are guarded; in_ is non-null
    // once this succeeds.
    out_ = running;
    duration_ = std::max(0.f, duration);
    return true;
}

TransitionScene::Saved TransitionScene::save(Scene* scene)
{
    Saved s;
    s.position = scene->getPosition();
    s.scaleX = scene->getScaleX();
    s.scaleY = scene->getScaleY();
    s.visible = scene->isVisible();
    return s;
}

void TransitionScene::restore(Scene* scene, const Saved& saved)
{
    scene->setPosition(saved.position);
    scene->setScaleX(saved.scaleX);
    scene->setScaleY(saved.scaleY);
    scene->setVisible(saved.visible);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // Must precede apply(0), or the starting pose would be recorded and later restored as the
    // scene's own state.
    inSaved_ = save(in_.get());
    if (out_) outSaved_ = save(out_.get());
    scenesEntered_ = true;
    if (!in_->isRunning()) in_->onEnter();
    if (out_) out_->onExitTransitionDidStart();
    blockTouches(true);
    apply(0.f);
    scheduleUpdate();
    if (duration_ <= 0.f) finish();
}

void TransitionScene::update(float dt)
{
    if (finished_) return;
    elapsed_ += double(dt);
    // The clamp makes p land on exactly 1 even when a frame overshoots: 0.25 s into a 0.2 s
    // transition gives 1.25, cut to 1, which triggers finish.
    float p = duration_ > 0.f ? float(std::min(1.0, elapsed_ / double(duration_))) : 1.f;
    apply(p);
    if (p >= 1.f) finish();
}

void TransitionScene::finish()
{
    if (finished_) return;
    // Set before replaceScene so that onExit skips leaveScenes and the incoming scene keeps
    // running.
    finished_ = true;
    unscheduleUpdate();
    blockTouches(false);
    restore(in_.get(), inSaved_);
    if (out_) {
        restore(out_.get(), outSaved_);
        if (out_->isRunning()) {
            out_->onExit();
            out_->cleanup();
        }
    }
    Director::getInstance()->replaceScene(in_.get());
}

void TransitionScene::blockTouches(bool block)
{
    TouchDispatcher& dispatcher = Director::getInstance()->getTouchDispatcher();
    // blocker_ is a member of this object, so both finish and onExit remove it from the
    // dispatcher.
    if (block) dispatcher.addTargetedHandler(&blocker_, INT_MIN, true, this);
    else dispatcher.removeHandler(&blocker_);
}

void TransitionScene::leaveScenes()
{
    if (!scenesEntered_) return;
    scenesEntered_ = false;
    // Cut short (the director was reset or another scene replaced us): neither scene may stay on stage.
    for (Scene* scene : {in_.get(), out_.get()}) {
        if (scene && scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
            scene->cleanup();
        }
    }
}

void TransitionScene::onExit()
{
    // After a normal end the incoming scene belongs to the director and stays on stage.
    blockTouches(false);
    if (!finished_) leaveScenes();
    Scene::onExit();
}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    Scene* first = inSceneOnTop() ? out_.get() : in_.get();
    Scene* second = inSceneOnTop() ? in_.get() : out_.get();
    // The scenes sit in the director's world, not inside the transition.
    if (first) first->visit(renderer, AffineTransform::identity());
    if (second) second->visit(renderer, AffineTransform::identity());
}

// ---- jump-zoom

TransitionJumpZoom* TransitionJumpZoom::create(float duration, Scene* incoming)
{
    return createAutoreleased<TransitionJumpZoom>(duration, incoming);
}

void TransitionJumpZoom::apply(float p)
{
    const Size size = Director::getInstance()->getWinSize();
    const float jumpHeight = size.width / 4.f;
    // Maps the quarter of the duration starting at from to 0..1, holding the end values outside
    // it: p = 0.375 with from = 0.25 gives 0.5.
    auto phase = [p](float from) { return std::clamp((p - from) * 4.f, 0.f, 1.f); };
    // A parabola that is 0 at both ends and peaks at jumpHeight when f = 0.5.
    auto hop = [jumpHeight](float f) { return jumpHeight * 4.f * f * (1.f - f); };

    if (out_) {
        float shrink = phase(0.f), away = phase(0.25f);
        out_->setScale(1.f - 0.5f * shrink);
        out_->setPosition(Vec2(-size.width * away, hop(away)));
        // By p = 0.5 the outgoing scene has moved a full screen width left, just as the incoming
        // one starts its jump.
        out_->setVisible(p < 0.5f);
    }
    float in = phase(0.5f), grow = phase(0.75f);
    in_->setScale(0.5f + 0.5f * grow);
    in_->setPosition(Vec2(size.width * (1.f - in), hop(in)));
}

// ---- move in from the bottom

TransitionMoveInB* TransitionMoveInB::create(float duration, Scene* incoming)
{
    return createAutoreleased<TransitionMoveInB>(duration, incoming);
}

void TransitionMoveInB::apply(float p)
{
    const Size size = Director::getInstance()->getWinSize();
    // Ease out (rate 2): fast start, gentle arrival.
    float eased = 1.f - (1.f - p) * (1.f - p);
    // At p = 0.5 eased is 0.75, leaving the scene a quarter of the height below its final place.
    in_->setPosition(Vec2(0.f, -size.height * (1.f - eased)));
}

} // namespace engine
