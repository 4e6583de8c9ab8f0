/*
 * Builds a tree of bones from named armature data and animates it with keyframes. Armature::init
 * creates the bones and attaches each to its parent. After that, Armature::update passes the frame
 * time to the ArmatureAnimation, which finds the place in the current movement and gives each
 * tracked bone a picture and a pose. Keyframes may set only some of the pose fields; the others
 * come from the bone's rest pose.
 */
#include "engine/anim/Armature.h"

#include "engine/base/Log.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- Bone

Bone* Bone::create(const BoneData& data) { return createAutoreleased<Bone>(data); }

bool Bone::init(const BoneData& data)
{
    if (!Node::init()) return false;
    data_ = data;
    setName(data.name);
    // The picture comes before the pose, because applyPose also hands the opacity to the display
    // sprite, which must exist by then.
    if (!data.frame.empty()) setDisplayFrame(data.frame);
    applyPose(data.rest);
    return true;
}

void Bone::setDisplayFrame(const std::string& frameName)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache->hasSpriteFrame(frameName)) {
        log("Bone '%s': no sprite frame '%s'.", data_.name.c_str(), frameName.c_str());
        return;
    }
    SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    if (display_) {
        // Only the picture changes here; the sprite keeps the anchor it got when it was created.
        display_->setSpriteFrame(frame);
        return;
    }
    display_ = Sprite::createWithSpriteFrame(frame);
    if (!display_) return;
    display_->setAnchorPoint(Vec2(data_.anchorX, data_.anchorY));
    // Behind the bone's child bones, so limbs attach over their parents only when their own z says so.
    addChild(display_, -1);
}

void Bone::applyPose(const BonePose& pose)
{
    setPosition(Vec2(pose.x, pose.y));
    setRotation(pose.rotation);
    setScaleX(pose.scaleX);
    setScaleY(pose.scaleY);
    // Clamped before the cast, which could not hold values outside 0 to 255: 300 gives 255, and
    // 99.6 rounds to 100.
    setOpacity(uint8_t(std::lround(std::clamp(pose.opacity, 0.f, 255.f))));
    if (display_) display_->setOpacity(getOpacity());
}

// ---- ArmatureAnimation

namespace {

// Maps 0 to 0 and 1 to 1 for every ease. At t 0.5, In gives 0.25, Out 0.75, and InOut and Linear
// 0.5.
float eased(KeyEase ease, float t)
{
    switch (ease) {
    case KeyEase::In: return t * t;
    case KeyEase::Out: return 1.f - (1.f - t) * (1.f - t);
    case KeyEase::InOut: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case KeyEase::Linear: break;
    }
    return t;
}

float field(const BoneKeyframe& k, unsigned bit, float value, float rest) { return (k.fields & bit) ? value : rest; }

// Fills each field the keyframe does not set from the rest pose, not from the keyframe before it.
BonePose poseOf(const BoneKeyframe& k, const BonePose& rest)
{
    BonePose p;
    p.x = field(k, BoneKeyframe::X, k.pose.x, rest.x);
    p.y = field(k, BoneKeyframe::Y, k.pose.y, rest.y);
    p.rotation = field(k, BoneKeyframe::Rotation, k.pose.rotation, rest.rotation);
    p.scaleX = field(k, BoneKeyframe::ScaleX, k.pose.scaleX, rest.scaleX);
    p.scaleY = field(k, BoneKeyframe::ScaleY, k.pose.scaleY, rest.scaleY);
    p.opacity = field(k, BoneKeyframe::Opacity, k.pose.opacity, rest.opacity);
    return p;
}

// Rotation is mixed as a plain number: half way from 350 to 10 is 180, not 0.
BonePose mix(const BonePose& a, const BonePose& b, float t)
{
    auto lerp = [t](float x, float y) { return x + (y - x) * t; };
    return BonePose{lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.rotation, b.rotation),
                    lerp(a.scaleX, b.scaleX), lerp(a.scaleY, b.scaleY), lerp(a.opacity, b.opacity)};
}

} // namespace

int ArmatureAnimation::getMovementCount() const { return int(armature_->getData().animations.size()); }

const std::string& ArmatureAnimation::getCurrentMovementID() const
{
    static const std::string none;
    return current_ ? current_->name : none;
}

bool ArmatureAnimation::play(const std::string& name, int loop)
{
    const auto& animations = armature_->getData().animations;
    for (size_t i = 0; i < animations.size(); ++i) {
        if (animations[i].name == name) return playWithIndex(int(i), loop);
    }
    log("Armature '%s': no animation '%s'.", armature_->getArmatureName().c_str(), name.c_str());
    return false;
}

bool ArmatureAnimation::playWithIndex(int index, int loop)
{
    const auto& animations = armature_->getData().animations;
    if (index < 0 || size_t(index) >= animations.size()) {
        log("Armature '%s': no animation %d.", armature_->getArmatureName().c_str(), index);
        return false;
    }
    // This points into the armature's own data, so its list of animations must not change while a
    // movement is current.
    current_ = &animations[size_t(index)];
    // A negative loop takes the movement's own setting, 0 plays once, and a positive value repeats
    // without end.
    loop_ = loop < 0 ? current_->loop : loop > 0;
    paused_ = false;
    complete_ = false;
    elapsed_ = 0.f;
    // Poses the bones at once, so the start of the movement shows without waiting for the next
    // update.
    applyAt(0.f);
    return true;
}

void ArmatureAnimation::stop()
{
    // The bones are not touched and stay in the pose they last had.
    current_ = nullptr;
    complete_ = false;
}

void ArmatureAnimation::update(float dt)
{
    if (!isPlaying()) return;
    elapsed_ += dt * speed_;
    float duration = current_->duration;
    float time = elapsed_;
    bool ended = false;
    // A movement without length holds time 0 and, unless it loops, ends on its first update.
    // Handling it here also keeps a zero divisor away from fmod.
    if (duration <= 0.f) {
        time = 0.f;
        ended = !loop_;
    } else if (loop_) {
        // With a duration of 1 s, an elapsed time of 2.5 s shows the pose at 0.5 s.
        time = std::fmod(elapsed_, duration);
    } else if (elapsed_ >= duration) {
        time = duration;
        ended = true;
    }
    applyAt(time);
    if (ended) {
        // Set before the callback, so that a play() called from it, which clears the flag, is not
        // undone afterwards. The final pose is already in place by then.
        complete_ = true;
        if (completed_) completed_(armature_, current_->name);
    }
}

void ArmatureAnimation::applyAt(float time)
{
    if (!current_) return;
    // Bones without a track in this movement keep the pose they already have.
    for (const auto& track : current_->tracks) {
        Bone* bone = armature_->getBone(track.first);
        const auto& keys = track.second;
        if (!bone || keys.empty()) continue;
        const BonePose& rest = bone->getData().rest;
        // Becomes the index of the first keyframe later than time, which needs keys in ascending
        // time order. With keys at 0, 0.5 and 1 and time 0.5 it is 2, so the pair mixed below is
        // keys 1 and 2.
        size_t next = 0;
        while (next < keys.size() && keys[next].time <= time) ++next;
        // The picture is the one of the last keyframe passed that names one.
        for (size_t i = next; i-- > 0;) {
            if (!keys[i].frame.empty()) {
                bone->setDisplayFrame(keys[i].frame);
                break;
            }
        }
        // Outside the range of the keys the nearest one holds: the first before it is reached, the
        // last after it has passed.
        if (next == 0) {
            bone->applyPose(poseOf(keys.front(), rest));
        } else if (next == keys.size()) {
            bone->applyPose(poseOf(keys.back(), rest));
        } else {
            const BoneKeyframe& a = keys[next - 1];
            const BoneKeyframe& b = keys[next];
            float span = b.time - a.time;
            // Between keys at 2 s and 4 s, time 2.5 gives t 0.25. The ease of the earlier key then
            // shapes the step, so In makes it 0.0625.
            float t = span > 0.f ? (time - a.time) / span : 1.f;
            bone->applyPose(mix(poseOf(a, rest), poseOf(b, rest), eased(a.ease, t)));
        }
    }
}

// ---- Armature

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

Armature::~Armature() = default;

bool Armature::init(const std::string& name)
{
    const ArmatureData* data = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Failed to create armature '%s': its data is not loaded.", name.c_str());
        return false;
    }
    if (!Node::init()) return false;
    // A copy, so later changes to the manager's entry do not reach this armature.
    data_ = *data;
    setName(name);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    for (const BoneData& boneData : data_.bones) {
        Bone* bone = Bone::create(boneData);
        if (!bone) continue;
        Node* parent = this;
        if (!boneData.parent.empty()) {
            // Only bones created so far can be found, so a parent must stand before its children
            // in the data. Otherwise the bone hangs on the armature itself.
            auto it = bones_.find(boneData.parent);
            if (it != bones_.end()) parent = it->second;
            else log("Armature '%s': bone '%s' has an unknown parent '%s'.", name.c_str(), boneData.name.c_str(),
                     boneData.parent.c_str());
        }
        parent->addChild(bone, boneData.z);
        // With a repeated name, getBone and later children find the newest bone, though the
        // earlier one stays in the tree.
        bones_[boneData.name] = bone;
    }
    return true;
}

Bone* Armature::getBone(const std::string& name) const
{
    auto it = bones_.find(name);
    return it == bones_.end() ? nullptr : it->second;
}

void Armature::onEnter()
{
    Node::onEnter();
    // The movement's clock advances only through update, so it is scheduled whenever the armature
    // enters.
    scheduleUpdate();
}

void Armature::update(float dt) { animation_.update(dt); }

} // namespace engine
