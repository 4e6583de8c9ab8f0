#pragma once

#include <mutex>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Flat persistent store of booleans, 32-bit integers and text under text keys, kept in one property list
// ("UserDefaults.plist") in the writable folder. Setters change memory only; flush() writes the whole store
// atomically, so a crash at any instant leaves the previous or the new store on disk, never a damaged one.
// A process-wide singleton; thread-safe.
class UserDefaults {
public:
    static UserDefaults* getInstance();
    static const char* fileName() { return "UserDefaults.plist"; }

    // Absent keys give the default. Values of another type convert leniently (1/0, "true", numeric text).
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void removeValueForKey(const std::string& key);

    // Writes the store when it changed since the last flush. False (logged) when the write failed; the
    // changes then stay pending for the next flush.
    bool flush();
    // A copy of every stored value, in the order keys were first stored.
    ValueDict allValues();
    // Full path of the store file in the current writable folder.
    std::string filePath();

    // Drops pending changes and reloads from the current writable folder at the next access.
    void resetForTests();

private:
    UserDefaults() = default;
    void ensureLoadedLocked();
    const Value* findLocked(const std::string& key);
    void setLocked(const std::string& key, Value value);

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::string path_;
    ValueDict values_;
};

} // namespace engine
