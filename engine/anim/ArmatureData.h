#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

// Skeletal animation data, our own format: a property list of this form.
//
//   <dict>
//     <key>armatures</key>
//     <dict>
//       <key>NAME</key>                          an armature
//       <dict>
//         <key>bones</key>                       parents before children
//         <array>
//           <dict>
//             name (string), parent (string, "" or absent: the armature itself),
//             frame (string: sprite frame shown by the bone; absent: nothing drawn),
//             x, y, rotation (degrees, clockwise), scaleX, scaleY, opacity (0..255),
//             anchorX, anchorY (of the frame; default 0.5), z (integer draw order among siblings)
//           </dict>
//         </array>
//         <key>animations</key>                  played by index or by name
//         <array>
//           <dict>
//             name (string), duration (seconds), loop (bool, default true),
//             tracks (dict: bone name -> array of keyframes, by time)
//               keyframe: time (seconds), any of x, y, rotation, scaleX, scaleY, opacity (the bone's pose
//               at that time; a value left out keeps the rest pose), frame (switches the picture, no
//               blending), ease (how the values move to the next keyframe: "linear" (default), "in",
//               "out", "inout"; quadratic)
//           </dict>
//         </array>
//       </dict>
//     </dict>
//   </dict>
//
// Between keyframes the values are interpolated; before the first and after the last a track holds them.

struct BonePose {
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, opacity = 255.f;
};

struct BoneData {
    std::string name;
    std::string parent;
    std::string frame;
    BonePose rest;
    float anchorX = 0.5f, anchorY = 0.5f;
    int z = 0;
};

enum class KeyEase { Linear, In, Out, InOut };

struct BoneKeyframe {
    float time = 0.f;
    // Each value is set only when the keyframe names it.
    enum Field { X = 1, Y = 2, Rotation = 4, ScaleX = 8, ScaleY = 16, Opacity = 32 };
    unsigned fields = 0;
    BonePose pose;
    std::string frame;  // "" keeps the picture
    KeyEase ease = KeyEase::Linear;
};

struct ArmatureAnimationData {
    std::string name;
    float duration = 0.f;
    bool loop = true;
    std::map<std::string, std::vector<BoneKeyframe>> tracks;
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<ArmatureAnimationData> animations;
};

// The armatures loaded so far, by name. Main thread only.
class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();

    // Loads the sprite sheet (sheet plist with the picture) into the sprite-frame cache, then the armature
    // data file. False (logged) when the data file cannot be read; a missing sheet is logged and the bones
    // show no pictures.
    bool addArmatureFileInfo(const std::string& picture, const std::string& sheet, const std::string& configFile);
    // Adds the armatures of a parsed data file; returns how many.
    int addArmatureData(const ValueDict& file);

    const ArmatureData* getArmatureData(const std::string& name) const;
    void removeAll();

private:
    std::map<std::string, ArmatureData> armatures_;
};

} // namespace engine
