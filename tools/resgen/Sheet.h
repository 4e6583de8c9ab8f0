#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace resgen {

struct Frame {
    std::string name;
    Image picture;       // drawn at the 2048 resolution
    Image picture1024;   // when set, used as is for the 1024 folder instead of the halved picture
    bool trim = true;    // transparent borders are cut off and recorded as offset and source size
};

struct SheetStats {
    int width = 0, height = 0, frames = 0;
};

// Packs frames into <dir>/<name>.png and writes <dir>/<name>.plist in our sheet format.
SheetStats writeSheet(const std::string& dir, const std::string& name, const std::vector<Frame>& frames, bool half);

std::string xmlEscape(const std::string& s);

} // namespace resgen
