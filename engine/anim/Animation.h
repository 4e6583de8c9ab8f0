#pragma once

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

// One picture of a frame animation and how long it stays, in delay units.
struct AnimationFrame {
    RefPtr<SpriteFrame> frame;
    float delayUnits = 1.f;
};

// A sequence of sprite frames. Each frame lasts delayUnits x delayPerUnit seconds; the whole sequence plays
// `loops` times per run of an Animate.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    // Frames by name from the sprite-frame cache; names not in the cache are skipped (logged).
    static Animation* createWithFrameNames(const std::vector<std::string>& names, float delayPerUnit,
                                           unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1.f);
    void addSpriteFrameWithName(const std::string& name);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Put the sprite's own frame back when an Animate of this animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    float getTotalDelayUnits() const;
    // One pass through the frames, in seconds.
    float getDuration() const { return getTotalDelayUnits() * delayPerUnit_; }

private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Plays an animation on a Sprite: each frame shows from its start time until the next frame's, for every
// loop. Started on a node that is not a Sprite it only keeps time.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_.get(); }
    // Index of the frame last shown (-1 before the first).
    int getCurrentFrameIndex() const { return current_; }

    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    std::vector<float> starts_;  // start of each frame as a fraction of one loop
    int current_ = -1;
    unsigned loopShown_ = 0;
};

} // namespace engine
