// The user-defaults file as found on the device: read, changed and written back without losing the change.
#include "FuzzSupport.h"

#include "engine/io/UserDefaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    auto* defaults = engine::UserDefaults::getInstance();
    // The object outlives a single input, so values from the previous one are dropped before the
    // new file is put in place.
    defaults->resetForTests();
    fuzz::writeFile(engine::UserDefaults::fileName(), data, size);
    for (const auto& entry : defaults->allValues()) {
        defaults->getBoolForKey(entry.first);
        defaults->getIntegerForKey(entry.first);
        defaults->getStringForKey(entry.first);
    }
    defaults->setIntegerForKey("fuzz_counter", 7);
    // The markup characters test that the writer escapes and the reader restores them.
    defaults->setStringForKey("fuzz_text", "a&b<c>");
    FUZZ_CHECK(defaults->flush());
    // Without this reset the checks below could be met from memory instead of the written file.
    defaults->resetForTests();
    FUZZ_CHECK(defaults->getIntegerForKey("fuzz_counter") == 7);
    FUZZ_CHECK(defaults->getStringForKey("fuzz_text") == "a&b<c>");
    defaults->resetForTests();
    return 0;
}
