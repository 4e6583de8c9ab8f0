#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ResourceArchive;

// The one seam through which every resource is read (pictures, sheets, fonts, sounds, static data): finds
// read-only resources through search paths and a search-resolution order, and owns the one writable folder
// where everything the program stores lives. A process-wide singleton; thread-safe.
//
// A search path is a folder, or a folder inside a zip archive ("res.zip", "app.apk/assets"): its resources
// are read from the archive, and their full paths are the archive's path followed by the entry's name, as if
// the archive were a folder. Libraries that open files by path may do so only where isPlainFile says so.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths are folders (a trailing "/" is added); relative ones are relative to the working
    // directory. With no search path set, the working directory is the only one. Adding a known path moves it.
    // A path that is not a folder but lies in a zip archive opens that archive (logged when it cannot).
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    // Resources under searchPath (as it is or will be given, a trailing "/" added) come from the archive: the
    // phone's package assets, or a test's own. Replaces an archive mounted there before.
    void mountArchive(const std::string& searchPath, std::shared_ptr<ResourceArchive> archive);

    // Sub-folders tried in order under every search path, e.g. {"2048/en", "2048", "."};
    // "." or "" is the search path itself. Default: {"."}.
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // First existing regular file search-path/folder/name; an absolute path is returned as is when the file
    // exists. "" when nothing is found, and for names with a ".." segment or a NUL (logged once per name).
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& nameOrPath);

    // A resolved path as a name within its search path ("2048/a.png" of "<search path>/2048/a.png"): how a
    // host that was given the resource folder names the file. A path under no search path comes back whole.
    std::string nameInSearchPath(const std::string& fullPath) const;
    // True for a resolved path that is a file of this machine's file system (not an archive's entry).
    bool isPlainFile(const std::string& fullPath);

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
    struct Mount {
        std::string prefix;  // the search path, ending with "/"
        std::string inner;   // the entries' folder inside the archive, "" or ending with "/"
        std::shared_ptr<ResourceArchive> archive;
        bool automatic = false;  // opened for a search path, dropped with it
    };
    FileUtils();
    std::string resolveLocked(const std::string& name);
    const Mount* mountForLocked(const std::string& path) const;
    void mountIfArchiveLocked(const std::string& folder);
    std::string writablePathLocked();

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<Mount> mounts_;
    std::vector<std::string> resolutions_;
    std::unordered_map<std::string, std::string> cache_;
    std::set<std::string> rejected_;
    std::string writablePath_;
    std::string applicationName_;
    unsigned long tempCounter_ = 0;
};

} // namespace engine
