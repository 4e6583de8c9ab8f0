// Property lists (sheets, static data, saved files): what reads must write back and read the same.
#include "FuzzSupport.h"

#include "engine/io/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    engine::ValueDict dict;
    if (!engine::PropertyList::readData(reinterpret_cast<const char*>(data), size, dict)) return 0;
    const std::string xml = engine::PropertyList::toXml(dict);
    engine::ValueDict again;
    FUZZ_CHECK(engine::PropertyList::readData(xml.data(), xml.size(), again));
    FUZZ_CHECK(engine::PropertyList::toXml(again) == xml);
    return 0;
}
