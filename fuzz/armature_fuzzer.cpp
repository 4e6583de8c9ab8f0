// Armature data files: every armature built, every animation played through.
#include "FuzzSupport.h"

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/io/PropertyList.h"

// Each input is parsed as a property list and registered with the shared manager; input that does
// not parse ends here with nothing registered.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    engine::ValueDict file;
    if (!engine::PropertyList::readData(reinterpret_cast<const char*>(data), size, file)) return 0;
    auto* manager = engine::ArmatureDataManager::getInstance();
    manager->addArmatureData(file);
    if (const engine::Value* armatures = file.find("armatures"); armatures && armatures->isDict()) {
        for (const auto& entry : armatures->asDict()) {
            const engine::ArmatureData* armatureData = manager->getArmatureData(entry.first);
            engine::Armature* armature = engine::Armature::create(entry.first);
            // Names come from the fuzzed file, so either lookup may yield nothing.
            if (!armature || !armatureData) continue;
            // Caps the work per input: at most 8 animations, each advanced 8 × 0.25 = 2 seconds.
            for (size_t i = 0; i < armatureData->animations.size() && i < 8; ++i) {
                armature->getAnimation()->playWithIndex(static_cast<int>(i));
                for (int step = 0; step < 8; ++step) armature->update(0.25f);
            }
        }
    }
    // Empties the shared manager so the next input starts without these armatures.
    manager->removeAll();
    fuzz::endFrame();
    return 0;
}
