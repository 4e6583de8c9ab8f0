#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"

namespace Tessaly {

// A localised text table: one property-list dictionary of key -> text, read from one file. No fallback
// to another language or file.
class StaticText : public engine::Ref {
public:
    // Null when the file is missing or is not a dictionary.
    static StaticText* create(const char* path);
    bool init(const char* path);

    // The text under key; null when the key is missing or its value is not a string. Valid while the
    // table lives.
    const char* getValue(const char* key) const;


private:
    engine::ValueDict dict_;
    // The string values, so getValue can hand out a pointer that stays put.
    std::unordered_map<std::string, std::string> texts_;
};

} // namespace Tessaly
