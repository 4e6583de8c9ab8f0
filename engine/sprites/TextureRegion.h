#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A picture inside a texture: rect in texture pixels (origin top-left, upright size), possibly stored turned
// 90 degrees clockwise. Maps points of the upright picture to texture coordinates.
struct TextureRegion {
    Rect rect;
    bool rotated = false;
    float textureWidth = 1.f;
    float textureHeight = 1.f;

    TextureRegion() = default;
    TextureRegion(const Texture2D* texture, const Rect& r, bool isRotated)
        : rect(r), rotated(isRotated),
          textureWidth(texture && texture->getPixelsWide() > 0 ? float(texture->getPixelsWide()) : 1.f),
          textureHeight(texture && texture->getPixelsHigh() > 0 ? float(texture->getPixelsHigh()) : 1.f)
    {
    }

    // px, py: pixels from the upright picture's top-left corner, y down.
    Vec2 texCoord(float px, float py) const
    {
        // Turned clockwise, the picture's left edge lies along the top of the stored block.
        float sx = rotated ? rect.size.height - py : px;
        float sy = rotated ? px : py;
        return Vec2((rect.origin.x + sx) / textureWidth, (rect.origin.y + sy) / textureHeight);
    }
};

} // namespace engine
