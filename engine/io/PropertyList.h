#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// XML property-list dictionaries: string, integer, real, true/false, array and dict (date and data read
// as text). Reading never throws: malformed input gives false (or an empty dictionary) and one log line.
class PropertyList {
public:
    // Reads a file found through FileUtils (a name or an absolute path). out is left empty on failure.
    static bool readFile(const std::string& nameOrPath, ValueDict& out);
    static bool readData(const char* data, size_t size, ValueDict& out);
    static ValueDict dictionaryFromFile(const std::string& nameOrPath);

    // Stable, tab-indented text: the same dictionary always gives the same bytes. Null values are left out;
    // text is cut at its first NUL (XML cannot carry one).
    static std::string toXml(const ValueDict& dict);
    // Written through FileUtils::writeFileAtomically.
    static bool writeFile(const ValueDict& dict, const std::string& fullPath);
};

} // namespace engine
