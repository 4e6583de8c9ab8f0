/*
 * Builds Animation objects from property-list dictionaries and keeps them by name in a map that
 * holds a reference to each. Loading a file parses it and hands the result to the dictionary load,
 * which creates each entry's animation and stores it through addAnimation, so a loaded name
 * replaces one already held. Frame names are resolved while loading, so the sprite frames must be
 * in their own cache beforehand.
 */
#include "engine/anim/AnimationCache.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"

namespace engine {

AnimationCache* AnimationCache::getInstance()
{
    static AnimationCache instance;
    return &instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) return;
    animations_[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        log("Failed to find animation '%s'.", name.c_str());
        return nullptr;
    }
    // The caller gets a borrowed pointer: the reference stays with the map, and removing or
    // replacing the name releases it.
    return it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAllAnimations() { animations_.clear(); }

int AnimationCache::addAnimationsWithFile(const std::string& plist)
{
    ValueDict dict;
    if (!PropertyList::readFile(plist, dict)) {
        log("Failed to load animations from '%s'.", plist.c_str());
        return 0;
    }
    return addAnimationsWithDictionary(dict);
}

int AnimationCache::addAnimationsWithDictionary(const ValueDict& dict)
{
    const Value* animations = dict.find("animations");
    if (!animations || !animations->isDict()) {
        log("Failed to load animations: no 'animations' dictionary.");
        return 0;
    }
    int added = 0;
    for (const auto& entry : animations->asDict()) {
        if (!entry.second.isDict()) continue;
        const ValueDict& animationDict = entry.second.asDict();
        const Value* frames = animationDict.find("frames");
        // Stays empty when "frames" is missing or not an array, which sends the entry to the empty
        // check below.
        std::vector<std::string> names;
        if (frames && frames->isArray()) {
            for (const Value& v : frames->asArray()) {
                if (v.isString()) names.push_back(v.asString());
            }
        }
        const Value* delay = animationDict.find("delay");
        const Value* loops = animationDict.find("loops");
        const Value* restore = animationDict.find("restoreOriginalFrame");
        // A negative count is raised to 0 before the conversion; -1 would otherwise wrap to a huge
        // unsigned number of loops.
        Animation* animation = Animation::createWithFrameNames(names, delay && delay->isNumber() ? delay->asFloat() : 0.1f,
                                                               loops && loops->isNumber() ? unsigned(std::max(0, loops->asInt())) : 1u);
        // Tested after creation because unknown names are dropped there: with one of two frames
        // known, the animation is kept with that single frame.
        if (!animation || animation->getFrames().empty()) {
            log("Failed to load animation '%s': none of its frames is loaded.", entry.first.c_str());
            continue;
        }
        animation->setRestoreOriginalFrame(restore && restore->isBool() && restore->asBool());
        addAnimation(animation, entry.first);
        ++added;
    }
    return added;
}

const ProcessState::Part kAnimations("animations", ProcessState::Caches, ProcessState::Process,
    [] { AnimationCache::getInstance()->removeAllAnimations(); });

} // namespace engine
