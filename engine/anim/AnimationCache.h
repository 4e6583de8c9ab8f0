#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/anim/Animation.h"

namespace engine {

// Every named frame animation. Main thread only.
//
// Animation files are property lists of this form (frames must already be in the sprite-frame cache):
//   <dict>
//     <key>animations</key>
//     <dict>
//       <key>walk</key>
//       <dict>
//         <key>frames</key> <array><string>walk_1.png</string><string>walk_2.png</string></array>
//         <key>delay</key> <real>0.1</real>             (seconds per frame; default 0.1)
//         <key>loops</key> <integer>1</integer>         (default 1)
//         <key>restoreOriginalFrame</key> <false/>      (default false)
//       </dict>
//     </dict>
//   </dict>
class AnimationCache {
public:
    static AnimationCache* getInstance();

    // Replaces an animation of the same name. A null animation is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // Null (logged) when no animation has that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();
    size_t size() const { return animations_.size(); }

    // Adds the animations of a file (format above). Returns how many were added; entries without a single
    // known frame are skipped and logged.
    int addAnimationsWithFile(const std::string& plist);
    int addAnimationsWithDictionary(const ValueDict& dict);

private:
    std::map<std::string, RefPtr<Animation>> animations_;
};

} // namespace engine
