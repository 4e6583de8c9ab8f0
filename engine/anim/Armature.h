#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/anim/ArmatureData.h"
#include "engine/scene/Node.h"

namespace engine {

class Armature;
class Sprite;

// A bone: a node in the armature's tree, showing at most one sprite frame.
class Bone : public Node {
public:
    static Bone* create(const BoneData& data);
    using Node::init;
    bool init(const BoneData& data);

    const BoneData& getData() const { return data_; }
    // Null when the bone shows nothing.
    Sprite* getDisplay() const { return display_; }
    void setDisplayFrame(const std::string& frameName);
    void applyPose(const BonePose& pose);

private:
    BoneData data_;
    Sprite* display_ = nullptr;  // child
};

// Plays an armature's animations; owned by the armature.
class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature* armature) : armature_(armature) {}

    // loop: -1 takes the data's setting, 0 plays once, 1 loops. False when there is no such animation.
    bool play(const std::string& name, int loop = -1);
    bool playWithIndex(int index, int loop = -1);
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPlaying() const { return current_ != nullptr && !paused_ && !complete_; }
    // A non-looping animation reached its end (it stays on its last pose).
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    float getElapsed() const { return elapsed_; }
    int getMovementCount() const;
    void setSpeedScale(float scale) { speed_ = scale; }
    // Called once when a non-looping animation ends.
    void setCompletedCallback(std::function<void(Armature*, const std::string&)> fn) { completed_ = std::move(fn); }

    void update(float dt);

private:
    void applyAt(float time);

    Armature* armature_;
    const ArmatureAnimationData* current_ = nullptr;
    bool loop_ = false;
    bool paused_ = false;
    bool complete_ = false;
    float elapsed_ = 0.f;
    float speed_ = 1.f;
    std::function<void(Armature*, const std::string&)> completed_;
};

// A tree of bones built from armature data loaded into the ArmatureDataManager. Its animation advances on
// the node's per-frame update, so it runs only while the armature is on the stage and not paused.
class Armature : public Node {
public:
    // Null (logged) when no armature of that name is loaded.
    static Armature* create(const std::string& name);
    using Node::init;
    bool init(const std::string& name);
    ~Armature() override;

    const std::string& getArmatureName() const { return data_.name; }
    const ArmatureData& getData() const { return data_; }
    Bone* getBone(const std::string& name) const;
    const std::map<std::string, Bone*>& getBones() const { return bones_; }
    ArmatureAnimation* getAnimation() { return &animation_; }

    void onEnter() override;
    void update(float dt) override;

private:
    ArmatureData data_;  // a copy: the manager may drop its data while the armature lives
    std::map<std::string, Bone*> bones_;  // children (or deeper), held by the tree
    ArmatureAnimation animation_{this};
};

} // namespace engine
