/*
 * Loads one language's property list into a dictionary and answers typed lookups from it. The
 * first sharedStaticData() call picks the file by GameData::langType and reads it once; later
 * calls return the same object, so a change of language shows only after purge() and another call.
 * Points, rectangles and sizes are kept as text and parsed at each lookup.
 */
#include "common/StaticData.h"
#include "engine/base/ProcessState.h"

#include "common/GameData.h"
#include "engine/base/BraceNotation.h"
#include "engine/io/PropertyList.h"

StaticData* StaticData::m_pInstance = nullptr;

namespace {
// In the same order as the files in fileForLanguage(): index 2 gives "th" here and
// static_data_th.plist there. A new language needs an entry in both lists and a higher bound in
// both range checks.
const char* const kCodes[] = {"en", "bh", "th", "ml"};
}

const char* StaticData::codeForLanguage(int langType)
{
    return langType >= 0 && langType < 4 ? kCodes[langType] : kCodes[0];
}

const char* StaticData::fileForLanguage(int langType)
{
    static const char* const files[] = {"static_data_en.plist", "static_data_bh.plist", "static_data_th.plist",
                                        "static_data_ml.plist"};
    return langType >= 0 && langType < 4 ? files[langType] : files[0];
}

StaticData* StaticData::sharedStaticData()
{
    if (m_pInstance == nullptr) {
        m_pInstance = new StaticData();
        m_pInstance->init();
    }
    return m_pInstance;
}

// Gives up the reference held since the object was made, and clears the pointer so that the next
// use builds a new table. A caller that kept the old pointer without retaining it must not use it
// after this.
void StaticData::purge()
{
    if (m_pInstance != nullptr) {
        m_pInstance->release();
        m_pInstance = nullptr;
    }
}

bool StaticData::init()
{
    staticDataPath_ = fileForLanguage(GameData::langType);
    // A missing or broken file leaves the table empty: every lookup then gives its empty value.
    dict_ = engine::PropertyList::dictionaryFromFile(staticDataPath_);
    return true;
}

std::string StaticData::stringFromKey(const std::string& key) const
{
    const engine::Value* v = dict_.find(key);
    return v != nullptr ? v->asString() : std::string();
}

int StaticData::intFromKey(const std::string& key) const
{
    const engine::Value* v = dict_.find(key);
    if (v == nullptr) {
        return 0;
    }
    return v->asInt();
}

float StaticData::floatFromKey(const std::string& key) const
{
    const engine::Value* v = dict_.find(key);
    if (v == nullptr) {
        return 0.0f;
    }
    return v->asFloat();
}

bool StaticData::booleanFromKey(const std::string& key) const
{
    const engine::Value* v = dict_.find(key);
    return v != nullptr && v->asBool();
}

engine::Vec2 StaticData::pointFromKey(const std::string& key) const
{
    return engine::pointFromString(stringFromKey(key));
}

engine::Rect StaticData::rectFromKey(const std::string& key) const
{
    return engine::rectFromString(stringFromKey(key));
}

engine::Size StaticData::sizeFromKey(const std::string& key) const
{
    return engine::sizeFromString(stringFromKey(key));
}

// Forgotten with the process.
const engine::ProcessState::Part kStaticData("static data", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { StaticData::purge(); });
