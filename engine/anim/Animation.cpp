/*
 * Builds timed lists of sprite frames and plays them on a sprite as an action. Animate::init turns
 * the delay units into a duration in seconds and a start fraction for each frame. While the action
 * runs, update maps overall progress to a loop and a place within it, then picks the last frame
 * already due. The Animation is shared by reference, so one list can serve several running
 * actions, each with its own position.
 */
#include "engine/anim/Animation.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops)
{
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

Animation* Animation::createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit, unsigned loops)
{
    Animation* animation = create(std::vector<SpriteFrame*>(), delayPerUnit, loops);
    if (animation) {
        for (const std::string& name : names) animation->addSpriteFrameWithName(name);
    }
    return animation;
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops)
{
    delayPerUnit_ = std::max(0.f, delayPerUnit);
    loops_ = loops;
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits)
{
    if (!frame) return;
    frames_.push_back(AnimationFrame{frame, std::max(0.f, delayUnits)});
}

void Animation::addSpriteFrameWithName(const std::string& name)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(name)) {
        log("Failed to add frame '%s' to an animation: no such sprite frame.", name.c_str());
        return;
    }
    addSpriteFrame(cache->getSpriteFrameByName(name));
}

float Animation::getTotalDelayUnits() const
{
    float total = 0.f;
    for (const AnimationFrame& f : frames_) total += f.delayUnits;
    return total;
}

// ---- Animate

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation)
{
    if (!animation) return false;
    animation_ = animation;
    // A loop count of 0 plays once. Four frames of 1 unit at 0.1 s with 2 loops last 0.8 s.
    float loops = float(std::max(1u, animation->getLoops()));
    if (!initWithDuration(animation->getDuration() * loops)) return false;
    float total = animation->getTotalDelayUnits();
    float at = 0.f;
    for (const AnimationFrame& f : animation->getFrames()) {
        // Units 1, 2, 1 give starts 0, 0.25 and 0.75. These are worked out once, so a frame added
        // to the animation later has no start and is not shown by this action.
        starts_.push_back(total > 0.f ? at / total : 0.f);
        at += f.delayUnits;
    }
    return true;
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // No frame has index -1, so the first update sets a picture even when it picks frame 0.
    current_ = -1;
    loopShown_ = 0;
    auto* sprite = dynamic_cast<Sprite*>(target);
    original_ = animation_->getRestoreOriginalFrame() && sprite ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float progress)
{
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    const unsigned loops = std::max(1u, animation_->getLoops());
    progress = std::clamp(progress, 0.f, 1.f);
    float t = progress * float(loops);
    // With 2 loops, progress 0.75 gives t 1.5: loop 1, half way through. At progress 1, t equals
    // the loop count, and the minimum keeps it in the last loop.
    unsigned loop = std::min(loops - 1, unsigned(t));
    float within = progress >= 1.f ? 1.f : t - float(loop);
    if (loop != loopShown_) {
        loopShown_ = loop;
        current_ = -1;
    }
    // The last frame whose start has come; at the very end the last frame stays.
    int index = 0;
    for (size_t i = 0; i < starts_.size(); ++i) {
        if (starts_[i] <= within) index = int(i);
    }
    if (index == current_) return;
    current_ = index;
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(frames[size_t(index)].frame.get());
}

void Animate::stop()
{
    if (original_) {
        // The sprite is reached through target_, so this comes before the base stop.
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setSpriteFrame(original_.get());
    }
    original_.reset();
    ActionInterval::stop();
}

} // namespace engine
