#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

// Read-only facts about the device's graphics, by key. "gl.max_texture_size" comes from GL when a context is
// current and is 4096 without one.
class Configuration {
public:
    static Configuration* getInstance();

    // Null Value for an unknown key.
    Value getValue(const std::string& key) const;
    int getMaxTextureSize() const;
    // Tests: pretend the device reports this size (0 restores the real answer).
    void setMaxTextureSizeOverride(int size) { override_ = size; }

private:
    int override_ = 0;
};

} // namespace engine
