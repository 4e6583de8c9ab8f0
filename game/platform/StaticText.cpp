/*
 * Reads one property-list dictionary and answers text lookups from a second map that holds only
 * its string entries.
 */
#include "platform/StaticText.h"

#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"

namespace Tessaly {

StaticText* StaticText::create(const char* path)
{
    return engine::createAutoreleased<StaticText>(path);
}

bool StaticText::init(const char* path)
{
    if (!path || !*path) return false;
    if (!engine::PropertyList::readFile(path, dict_)) {
        engine::log("StaticText: cannot read %s", path);
        return false;
    }
    // Entries of other types get no text, so getValue returns null for them while getDictionary
    // still shows them.
    for (const auto& entry : dict_) {
        if (entry.second.isString()) texts_[entry.first] = entry.second.asString();
    }
    return true;
}

const char* StaticText::getValue(const char* key) const
{
    if (!key) return nullptr;
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : it->second.c_str();
}

} // namespace Tessaly
