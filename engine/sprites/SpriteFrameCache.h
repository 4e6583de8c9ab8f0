#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class Texture2D;

// Every sprite frame by name, filled from sprite-sheet property lists. The cache holds the frames, each frame
// holds its texture. Main thread only.
//
// Sheet format (an XML property list; this is the one place it is written down):
//   <dict>
//     "frames": dict, frame name -> dict {
//         "frame":      "{{x,y},{w,h}}"  rectangle in the picture, pixels, origin top-left; w and h are the
//                                        upright size even when the frame is stored rotated
//         "offset":     "{x,y}"          centre of the trimmed rectangle relative to the centre of the
//                                        untrimmed picture, pixels, y up (optional, default {0,0})
//         "rotated":    true/false       stored turned 90 degrees clockwise (optional, default false)
//         "sourceSize": "{w,h}"          untrimmed size in pixels (optional, default the frame's size)
//     }
//     "metadata": dict {
//         "format":          1
//         "textureFileName": picture beside the sheet (optional, default the sheet's name with ".png")
//         "size":            "{w,h}"     the picture's size in pixels (informative)
//     }
//   </dict>
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // The picture is the metadata's "textureFileName" beside the sheet, else the sheet's base name + ".png".
    // Loading the same sheet twice is a no-op. False and a log line when the sheet or its picture is missing
    // or malformed; frames with a bad entry are skipped and logged.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The frames of a parsed sheet, cut from texture. Returns the number of frames added.
    int addSpriteFramesWithDictionary(const ValueDict& sheet, Texture2D* texture, const std::string& sheetName = "");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null (and one log line) when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    size_t frameCount() const { return frames_.size(); }
    bool isSheetLoaded(const std::string& plist) const;

    void removeSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);

private:
    std::string sheetKey(const std::string& plist) const;

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    std::unordered_map<std::string, std::vector<std::string>> framesBySheet_;
};

} // namespace engine
