#pragma once

#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Finds read-only resources through search paths and a search-resolution order, and owns the one writable
// folder where everything the program stores lives. A process-wide singleton; thread-safe.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths are folders (a trailing "/" is added); relative ones are relative to the working
    // directory. With no search path set, the working directory is the only one. Adding a known path moves it.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    // Sub-folders tried in order under every search path, e.g. {"2048/en", "2048", "."};
    // "." or "" is the search path itself. Default: {"."}.
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // First existing regular file search-path/folder/name; an absolute path is returned as is when the file
    // exists. "" when nothing is found, and for names with a ".." segment or a NUL (logged once per name).
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& nameOrPath);

    // Whole file contents; empty (and one log line) when the file cannot be found or read.
    std::vector<unsigned char> getDataFromFile(const std::string& nameOrPath);
    std::string getStringFromFile(const std::string& nameOrPath);

    // The folder for stored data, ending with "/", created on demand. Default:
    // $XDG_DATA_HOME/<application name>/, else $HOME/.local/share/<application name>/.
    std::string getWritablePath();
    // Overrides the default (tests point it at a fresh temporary folder); "" restores the default.
    void setWritablePath(const std::string& path);
    void setApplicationName(const std::string& name);
    std::string getApplicationName() const;

    // Replaces fullPath so that a crash at any instant leaves either the old or the new contents: writes a
    // temporary file beside it, syncs it, renames it over the target and syncs the folder.
    // The folder must exist. False (and one log line) on failure; the old file is then untouched.
    bool writeFileAtomically(const std::string& fullPath, const void* data, size_t size);
    bool writeStringAtomically(const std::string& fullPath, const std::string& text)
    {
        return writeFileAtomically(fullPath, text.data(), text.size());
    }
    // Deletes temporaries that an interrupted writeFileAtomically of fullPath left behind.
    void removeStaleTemporaries(const std::string& fullPath);

    // Forgets resolved names (call after resource files were added or removed).
    void purgeCachedEntries();

    // Back to the defaults: no search paths, order {"."}, default writable folder, empty caches.
    void resetForTests();

    // True when the name has a ".." segment or a NUL: such a name could leave the search paths.
    static bool isUnsafeName(const std::string& name);

private:
    FileUtils();
    std::string resolveLocked(const std::string& name);
    std::string writablePathLocked();

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutions_;
    std::unordered_map<std::string, std::string> cache_;
    std::set<std::string> rejected_;
    std::string writablePath_;
    std::string applicationName_;
    unsigned long tempCounter_ = 0;
};

} // namespace engine
