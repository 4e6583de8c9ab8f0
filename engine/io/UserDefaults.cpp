/*
 * Keeps settings in memory, loaded on first use from a property list in the writable folder and
 * written back only by flush. Public calls take the mutex and, except for the test reset, load the
 * store first, directly or through findLocked and setLocked. Setters and removal mark the store
 * dirty only when something changed, which lets flush skip needless writes.
 */
#include "engine/io/UserDefaults.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace engine {

UserDefaults* UserDefaults::getInstance()
{
    // Never destroyed, so it stays usable while other static objects are torn down.
    static UserDefaults* instance = new UserDefaults();
    return instance;
}

void UserDefaults::ensureLoadedLocked()
{
    if (loaded_) return;
    // Set before the attempt, so a failed load is not repeated on each call; the store then works
    // from empty. path_ also stays fixed until the reset, even if the writable folder changes.
    loaded_ = true;
    dirty_ = false;
    FileUtils* files = FileUtils::getInstance();
    path_ = files->getWritablePath() + fileName();
    files->removeStaleTemporaries(path_);
    values_.clear();
    // A missing file is the normal first launch and is not logged.
    if (!files->isFileExist(path_) || PropertyList::readFile(path_, values_)) return;
    values_.clear();
    // Opening the file again separates the two failures: if it opens, its contents are at fault;
    // if not, access to it is.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Unreadable is not damaged: the file stays for a later launch that can read it.
        log("Failed to load user defaults '%s': %s; starting with an empty store.", path_.c_str(), std::strerror(errno));
        return;
    }
    ::close(fd);
    // What it held cannot be read back; it is kept for a look instead of being overwritten by the next flush.
    const std::string aside = path_ + ".damaged";
    // Only the latest damaged file is kept.
    std::remove(aside.c_str());
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log("Failed to load user defaults '%s': damaged, kept as '%s'; starting with an empty store.", path_.c_str(),
            aside.c_str());
    } else {
        log("Failed to load user defaults '%s': damaged, and it cannot be set aside (%s); starting with an empty store.",
            path_.c_str(), std::strerror(errno));
    }
}

const Value* UserDefaults::findLocked(const std::string& key)
{
    ensureLoadedLocked();
    // The pointer leads into values_ and holds only under the lock, until the next change.
    const Value* value = values_.find(key);
    // A hand-edited file may hold containers; they are not values of this store.
    if (!value || value->isArray() || value->isDict() || value->isNull()) return nullptr;
    return value;
}

void UserDefaults::setLocked(const std::string& key, Value value)
{
    ensureLoadedLocked();
    const Value* old = values_.find(key);
    // Storing an equal value leaves the store clean, so repeated sets cost no file write.
    if (old && *old == value) return;
    values_.set(key, std::move(value));
    dirty_ = true;
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* value = findLocked(key);
    return value ? value->asBool() : defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* value = findLocked(key);
    if (!value) return defaultValue;
    int64_t number = value->asInt64();
    // The stored number may be wider than int and is limited instead of wrapped: 3000000000 reads
    // as 2147483647.
    if (number > INT_MAX) return INT_MAX;
    if (number < INT_MIN) return INT_MIN;
    return static_cast<int>(number);
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Value* value = findLocked(key);
    return value ? value->asString() : defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, Value(value));
}

void UserDefaults::setIntegerForKey(const std::string& key, int value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    setLocked(key, Value(value));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The file format cannot carry a NUL; store what a C string would hold.
    setLocked(key, Value(value.substr(0, value.find('\0'))));
}

bool UserDefaults::hasKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return findLocked(key) != nullptr;
}

void UserDefaults::removeValueForKey(const std::string& key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    // Works on the stored values directly, so containers that findLocked hides can be removed too.
    // The file changes at the next flush.
    if (values_.erase(key)) dirty_ = true;
}

bool UserDefaults::flush()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    if (!dirty_) return true;
    // The lock is held throughout the write, so no change can slip in between it and the clearing
    // of dirty_. After a failure dirty_ stays set and the next flush tries again.
    if (!PropertyList::writeFile(values_, path_)) {
        log("Failed to flush user defaults '%s': the changes stay pending.", path_.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

ValueDict UserDefaults::allValues()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    // A copy of everything loaded, including containers that the getters treat as absent.
    return values_;
}

std::string UserDefaults::filePath()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ensureLoadedLocked();
    return path_;
}

void UserDefaults::resetForTests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Changes not yet flushed are dropped; the next call loads the file of the writable folder
    // then in force.
    loaded_ = false;
    dirty_ = false;
    values_.clear();
    path_.clear();
}

// Registered during static initialization; the reset clears only memory and leaves the file as it
// is.
const ProcessState::Part kUserDefaultsInMemory("user defaults in memory", ProcessState::Services, ProcessState::Process,
    [] { UserDefaults::getInstance()->resetForTests(); });

} // namespace engine
