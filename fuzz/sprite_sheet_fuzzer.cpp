// Sprite sheets: any property list cut into frames of a texture, then drawn from by name.
#include "FuzzSupport.h"

#include "engine/io/PropertyList.h"
#include "engine/render/Texture2D.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    engine::ValueDict sheet;
    if (!engine::PropertyList::readData(reinterpret_cast<const char*>(data), size, sheet)) return 0;
    auto* cache = engine::SpriteFrameCache::getInstance();
    // The size is fixed while the frame rectangles come from the input, so they may lie partly or
    // wholly outside the texture.
    engine::Texture2D* texture = engine::Texture2D::createEmpty(256, 128);
    cache->addSpriteFramesWithDictionary(sheet, texture, "fuzz.plist");
    if (const engine::Value* frames = sheet.find("frames"); frames && frames->isDict()) {
        for (const auto& entry : frames->asDict()) {
            // A name listed in the sheet need not have produced a usable frame, so a null sprite
            // is passed over.
            if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(entry.first)) {
                sprite->getContentSize();
                sprite->getBoundingBox();
            }
        }
    }
    // The cache is shared by the whole process; frames left in it could answer for names in the
    // next input.
    cache->removeSpriteFrames();
    fuzz::endFrame();
    return 0;
}
