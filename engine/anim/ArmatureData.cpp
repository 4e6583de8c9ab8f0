/*
 * Turns an armature property list into ArmatureData records: bones with their rest poses, and
 * animations whose tracks hold keyframes sorted by time. The file-local helpers replace missing or
 * mistyped values with defaults, so a bad number costs only itself, while a missing bone array
 * rejects the whole armature. The manager moves each finished record into its map and hands out
 * pointers into that map.
 */
#include "engine/anim/ArmatureData.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/sprites/SpriteFrameCache.h"

#include <algorithm>
#include <map>
#include <set>

namespace engine {

namespace {

// Past this, a coordinate, angle, scale or time is a damaged file, not a pose.
constexpr double kLargestNumber = 1e6;
// Bones nest as deep as their nodes will: deeper than any skeleton, shallow enough for every walk of the
// node tree (drawing, transforms, entering the stage) to stay well within a stack.
constexpr int kMaxBoneDepth = 64;

// Numbers out of range are clamped and NaN is absent, so nothing downstream converts the unconvertible.
float number(const ValueDict& d, const char* key, float fallback, bool* present = nullptr)
{
    const Value* v = d.find(key);
    const double value = v && v->isNumber() ? v->asDouble() : 0.0;
    // NaN is the one value unequal to itself, so the last test drops it. Infinity passes and is
    // clamped to 1e6 below.
    bool ok = v && v->isNumber() && value == value;
    if (present) *present = ok;
    return ok ? static_cast<float>(std::clamp(value, -kLargestNumber, kLargestNumber)) : fallback;
}

std::string text(const ValueDict& d, const char* key)
{
    const Value* v = d.find(key);
    return v && v->isString() ? v->asString() : std::string();
}

// Names match exactly, so "In", a misspelling or the empty text of a keyframe without an ease all
// end as Linear.
KeyEase easeNamed(const std::string& name)
{
    if (name == "in") return KeyEase::In;
    if (name == "out") return KeyEase::Out;
    if (name == "inout") return KeyEase::InOut;
    return KeyEase::Linear;
}

// Starts from base and overrides what the dictionary holds, setting one bit in fields per number
// found: x and rotation alone give 1 | 4 = 5. The bits are needed because the pose by itself
// cannot tell an x written as 0 from an x left out.
BonePose readPose(const ValueDict& d, const BonePose& base, unsigned* fields)
{
    BonePose p = base;
    bool has = false;
    unsigned f = 0;
    p.x = number(d, "x", base.x, &has); if (has) f |= BoneKeyframe::X;
    p.y = number(d, "y", base.y, &has); if (has) f |= BoneKeyframe::Y;
    p.rotation = number(d, "rotation", base.rotation, &has); if (has) f |= BoneKeyframe::Rotation;
    p.scaleX = number(d, "scaleX", base.scaleX, &has); if (has) f |= BoneKeyframe::ScaleX;
    p.scaleY = number(d, "scaleY", base.scaleY, &has); if (has) f |= BoneKeyframe::ScaleY;
    // The clamp changes the value, not its presence: an opacity of 300 is stored as 255 and still
    // sets its bit.
    p.opacity = std::clamp(number(d, "opacity", base.opacity, &has), 0.f, 255.f); if (has) f |= BoneKeyframe::Opacity;
    if (fields) *fields = f;
    return p;
}

// Fills out from one armature's dictionary. The caller must discard out when this returns false,
// since the name is already written by then.
bool readArmature(const std::string& name, const ValueDict& d, ArmatureData& out)
{
    out.name = name;
    const Value* bones = d.find("bones");
    if (!bones || !bones->isArray()) {
        log("Failed to load armature '%s': no 'bones' array.", name.c_str());
        return false;
    }
    // How deep each bone kept so far sits (parents come before their children); bones past the limit are
    // left out with everything below them.
    std::map<std::string, int> depthOf;
    std::set<std::string> leftOut;
    for (const Value& b : bones->asArray()) {
        if (!b.isDict()) continue;
        const ValueDict& bd = b.asDict();
        BoneData bone;
        bone.name = text(bd, "name");
        if (bone.name.empty()) {
            log("Armature '%s': a bone without a name is skipped.", name.c_str());
            continue;
        }
        bone.parent = text(bd, "parent");
        auto parent = depthOf.find(bone.parent);
        // An empty parent is never a key of the map, because nameless bones are skipped, so a bone
        // hung on the armature itself gets depth 1. In a single chain the 64th bone is kept and
        // the 65th is left out.
        const int depth = parent == depthOf.end() ? 1 : parent->second + 1;
        // The second test is what removes whole branches: a bone left out has no entry in depthOf,
        // so without it the bone's children would count as depth 1 and be kept.
        if (depth > kMaxBoneDepth || leftOut.count(bone.parent)) {
            leftOut.insert(bone.name);
            continue;
        }
        depthOf[bone.name] = depth;
        bone.frame = text(bd, "frame");
        // No field bits are asked for here: a value the bone leaves out simply takes the BonePose
        // default, such as scale 1 or opacity 255.
        bone.rest = readPose(bd, BonePose(), nullptr);
        bone.anchorX = number(bd, "anchorX", 0.5f);
        bone.anchorY = number(bd, "anchorY", 0.5f);
        bone.z = static_cast<int>(number(bd, "z", 0.f));  // within int: number() clamps
        out.bones.push_back(bone);
    }
    if (!leftOut.empty()) {
        log("Armature '%s': %zu bones nested deeper than %d levels are left out.", name.c_str(), leftOut.size(),
            kMaxBoneDepth);
    }
    const Value* animations = d.find("animations");
    if (animations && animations->isArray()) {
        for (const Value& a : animations->asArray()) {
            if (!a.isDict()) continue;
            const ValueDict& ad = a.asDict();
            ArmatureAnimationData anim;
            anim.name = text(ad, "name");
            anim.duration = std::max(0.f, number(ad, "duration", 0.f));
            const Value* loop = ad.find("loop");
            // Looping is off only for an explicit boolean false; a missing or non-boolean value
            // counts as true.
            anim.loop = !(loop && loop->isBool()) || loop->asBool();
            const Value* tracks = ad.find("tracks");
            if (tracks && tracks->isDict()) {
                for (const auto& track : tracks->asDict()) {
                    if (!track.second.isArray()) continue;
                    std::vector<BoneKeyframe> keys;
                    for (const Value& k : track.second.asArray()) {
                        if (!k.isDict()) continue;
                        BoneKeyframe key;
                        key.time = std::max(0.f, number(k.asDict(), "time", 0.f));
                        // Values the keyframe leaves out hold BonePose defaults, not the bone's
                        // rest pose, so a reader must check key.fields before using any of them.
                        key.pose = readPose(k.asDict(), BonePose(), &key.fields);
                        key.frame = text(k.asDict(), "frame");
                        key.ease = easeNamed(text(k.asDict(), "ease"));
                        keys.push_back(key);
                    }
                    // The file may list keyframes in any order. A stable sort keeps those with
                    // equal times in file order, including negative times that were all raised to
                    // 0 above.
                    std::stable_sort(keys.begin(), keys.end(),
                                     [](const BoneKeyframe& l, const BoneKeyframe& r) { return l.time < r.time; });
                    // The track name is not compared with the bones read above, so a track may
                    // name a bone that is not in out.bones.
                    anim.tracks[track.first] = std::move(keys);
                }
            }
            out.animations.push_back(std::move(anim));
        }
    }
    return true;
}

} // namespace

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& picture, const std::string& sheet,
                                              const std::string& configFile)
{
    // An empty sheet name skips this step, for pictures that are loaded some other way. A failed
    // sheet does not end the call, as the bones and animations can be used without pictures.
    if (!sheet.empty() && !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, picture)) {
        log("Armature data '%s': sheet '%s' did not load; bones show no pictures.", configFile.c_str(), sheet.c_str());
    }
    ValueDict file;
    if (!PropertyList::readFile(configFile, file)) {
        log("Failed to load armature data '%s'.", configFile.c_str());
        return false;
    }
    // A file that parses but yields no armature also returns false.
    return addArmatureData(file) > 0;
}

int ArmatureDataManager::addArmatureData(const ValueDict& file)
{
    const Value* armatures = file.find("armatures");
    if (!armatures || !armatures->isDict()) {
        log("Failed to load armature data: no 'armatures' dictionary.");
        return 0;
    }
    int added = 0;
    for (const auto& entry : armatures->asDict()) {
        if (!entry.second.isDict()) continue;
        ArmatureData data;
        if (!readArmature(entry.first, entry.second.asDict(), data)) continue;
        // The record is built in a local first, so an entry that fails leaves an armature already
        // held under that name untouched. A success overwrites it in place.
        armatures_[entry.first] = std::move(data);
        ++added;
    }
    return added;
}

// The pointer leads into the map. Adding other armatures does not move the record, but loading the
// same name again changes its contents and removeAll destroys it.
const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : &it->second;
}

void ArmatureDataManager::removeAll() { armatures_.clear(); }

const ProcessState::Part kArmatures("armatures", ProcessState::Caches, ProcessState::Process,
    [] { ArmatureDataManager::getInstance()->removeAll(); });

} // namespace engine
