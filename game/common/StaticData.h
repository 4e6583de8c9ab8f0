#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

// The per-language table of texts and values, read from "static_data_<code>.plist" on first use.
// A lazily created singleton; purge() drops it so that the next use reads the current language's file.
class StaticData : public engine::Ref {
public:
    static StaticData* sharedStaticData();
    static void purge();

    // The file of a language index; any unknown index uses English.
    static const char* fileForLanguage(int langType);
    static const char* codeForLanguage(int langType);

    // A missing key gives the empty text, 0, 0.0, false or the zero point, rectangle or size.
    std::string stringFromKey(const std::string& key) const;
    int intFromKey(const std::string& key) const;
    float floatFromKey(const std::string& key) const;
    bool booleanFromKey(const std::string& key) const;
    engine::Vec2 pointFromKey(const std::string& key) const;
    engine::Rect rectFromKey(const std::string& key) const;
    engine::Size sizeFromKey(const std::string& key) const;

    const std::string& getStaticDAtaPath() const { return staticDataPath_; }

private:
    StaticData() = default;
    bool init();

    static StaticData* m_pInstance;
    std::string staticDataPath_;
    engine::ValueDict dict_;
};
