/*
 * Turns resource names into full paths by trying each search path with each resolution folder,
 * reads the files found on disk or in a mounted archive, and replaces stored files through a
 * temporary and a rename. The lookups meet in resolveLocked, which remembers what it found; a
 * change of paths, mounts or order empties that memory. One mutex guards the shared state, and
 * functions ending in "Locked" expect the caller to hold it. File contents are read and written
 * outside the lock, so slow storage does not hold up other threads' lookups.
 */
#include "engine/io/FileUtils.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/io/ZipArchive.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A 32-bit build must ask for 64-bit file offsets (the build sets _FILE_OFFSET_BITS): with 32-bit ones,
// readdir gives up early on large directory cookies and stale temporaries stay behind.
static_assert(sizeof(off_t) == 8, "build with 64-bit file offsets (_FILE_OFFSET_BITS=64)");

namespace engine {
namespace {

// An empty path stays empty: it stands for the working directory, and a slash would turn it into
// the root.
std::string withSlash(std::string path)
{
    if (!path.empty() && path.back() != '/') path.push_back('/');
    return path;
}

// "." becomes "" and "2048" becomes "2048/", so that search path, folder and name can be joined
// without separators.
std::string normalizedFolder(const std::string& folder)
{
    if (folder.empty() || folder == "." || folder == "./") return "";
    return withSlash(folder);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Printable form of a name for log lines (a NUL would cut the line).
std::string printable(const std::string& name)
{
    std::string out;
    for (char c : name) {
        if (c == '\0') out += "\\0";
        else out.push_back(c);
    }
    return out;
}

// mkdir -p; true when the folder exists afterwards.
bool makeFolders(const std::string& path)
{
    // Creates one level at a time, each prefix longer by a segment: "/a/b" gives "", "/a" and
    // "/a/b". The empty one before a leading slash is skipped.
    std::string partial;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos) next = path.size();
        partial = path.substr(0, next);
        if (!partial.empty()) {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next + 1;
    }
    // mkdir reports EEXIST for a regular file too, so only this check tells whether the last level
    // really is a folder.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string folderOf(const std::string& path)
{
    // "a.txt" gives ".", "/a.txt" gives "/" and "/d/a.txt" gives "/d", so the result can be opened
    // as a folder in each case.
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    // write may accept fewer bytes than asked, so the rest is offered again until nothing remains.
    // An interrupted call is repeated; another error ends the attempt with errno still set for the
    // caller.
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Shared by the writer and the cleanup, which must agree on the form: target name, this marker,
// process id, "-", counter.
const char* const kTempMarker = ".tmp-";

// The working directory with a slash; "" when it cannot be read.
std::string workingFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? withSlash(buffer) : std::string();
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    // Never destroyed: other singletons may still store files while the process exits.
    static FileUtils* instance = new FileUtils();
    return instance;
}

// The single empty resolution makes the lookup try each search path itself; with no entry at all,
// its inner loop would find nothing.
FileUtils::FileUtils() : resolutions_{""}, applicationName_("app") {}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string folder = withSlash(path);
    // A known path moves to the requested end instead of being tried twice.
    for (auto it = searchPaths_.begin(); it != searchPaths_.end(); ++it) {
        if (*it == folder) {
            searchPaths_.erase(it);
            break;
        }
    }
    if (front) searchPaths_.insert(searchPaths_.begin(), folder);
    else searchPaths_.push_back(folder);
    mountIfArchiveLocked(folder);
    // A name resolved earlier may now be found somewhere else first, so remembered results cannot
    // be kept.
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const auto& path : paths) {
        std::string folder = withSlash(path);
        // The first of several equal paths keeps its place: "a", "b", "a/" becomes "a/", "b/".
        bool seen = false;
        for (const auto& existing : searchPaths_) seen = seen || existing == folder;
        if (!seen) searchPaths_.push_back(folder);
    }
    // Only archives opened on behalf of a search path go away with it. Those given to mountArchive
    // stay, even if no search path names them at the moment.
    mounts_.erase(std::remove_if(mounts_.begin(), mounts_.end(),
                                 [this](const Mount& m) {
                                     return m.automatic && std::find(searchPaths_.begin(), searchPaths_.end(),
                                                                     m.prefix) == searchPaths_.end();
                                 }),
                  mounts_.end());
    for (const auto& folder : searchPaths_) mountIfArchiveLocked(folder);
    cache_.clear();
}

void FileUtils::mountArchive(const std::string& searchPath, std::shared_ptr<ResourceArchive> archive)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string prefix = withSlash(searchPath);
    // A prefix has at most one mount, so the old one goes before the new one is added. A null
    // archive therefore just unmounts.
    mounts_.erase(std::remove_if(mounts_.begin(), mounts_.end(), [&](const Mount& m) { return m.prefix == prefix; }),
                  mounts_.end());
    if (archive) mounts_.push_back(Mount{prefix, "", std::move(archive), false});
    cache_.clear();
}

// A search path that is no folder may be one inside a zip archive: the longest leading part that is a file is
// the archive, the rest the folder within it.
void FileUtils::mountIfArchiveLocked(const std::string& folder)
{
    // A real folder wins over an archive.
    if (isFolder(folder)) return;
    for (const Mount& m : mounts_) {
        if (m.prefix == folder) return;
    }
    // The trailing slash is dropped to test the path as a file. For an empty folder the length
    // wraps around, substr gives "", and the function returns below.
    std::string candidate = folder.substr(0, folder.size() - 1);
    // Cuts one segment at a time from the end: "app.apk/assets" is no file, "app.apk" is. When no
    // leading part is a file, the path is simply a folder that does not exist, which is not
    // logged.
    while (!candidate.empty() && !isRegularFile(candidate)) {
        size_t slash = candidate.rfind('/');
        if (slash == std::string::npos || slash == 0) return;
        candidate.resize(slash);
    }
    if (candidate.empty()) return;
    std::string error;
    std::unique_ptr<ZipArchive> archive = ZipArchive::open(candidate, error);
    if (!archive) {
        log("Failed to open resource archive '%s': %s.", candidate.c_str(), error.c_str());
        return;
    }
    // The rest after the archive's name and its slash becomes the inner folder: "assets/" for
    // "app.apk/assets/", and "" for "res.zip/".
    mounts_.push_back(Mount{folder, folder.substr(candidate.size() + 1), std::move(archive), true});
}

// With mounts "app/" and "app/assets/", the path "app/assets/x.png" belongs to the second, the
// longer prefix. The result points into mounts_, so it must not be used after the lock is released
// or the mounts change.
const FileUtils::Mount* FileUtils::mountForLocked(const std::string& path) const
{
    const Mount* best = nullptr;
    for (const Mount& m : mounts_) {
        if (startsWith(path, m.prefix) && (!best || m.prefix.size() > best->prefix.size())) best = &m;
    }
    return best;
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order)
{
    std::lock_guard<std::mutex> lock(mutex_);
    resolutions_.clear();
    for (const auto& folder : order) resolutions_.push_back(normalizedFolder(folder));
    // An empty order would make every search fail, so it falls back to the search path itself.
    if (resolutions_.empty()) resolutions_.push_back("");
    cache_.clear();
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> order;
    // Undoes normalizedFolder: "2048/" is given back as "2048" and "" as ".".
    for (const auto& folder : resolutions_) order.push_back(folder.empty() ? "." : folder.substr(0, folder.size() - 1));
    return order;
}

bool FileUtils::isUnsafeName(const std::string& name)
{
    // C file calls stop at a NUL, so the path opened would not be the one checked.
    if (name.find('\0') != std::string::npos) return true;
    size_t pos = 0;
    while (pos <= name.size()) {
        size_t next = name.find('/', pos);
        if (next == std::string::npos) next = name.size();
        // Whole segments are compared: "a/../b" is refused, while "a..b" is accepted.
        if (name.compare(pos, next - pos, "..") == 0 && next - pos == 2) return true;
        pos = next + 1;
    }
    return false;
}

std::string FileUtils::resolveLocked(const std::string& name)
{
    if (name.empty()) return "";
    if (isUnsafeName(name)) {
        // insert reports true only the first time, which limits the log to one line per name.
        if (rejected_.insert(name).second) {
            log("Failed to resolve '%s': the name must not leave the resource folders.", printable(name).c_str());
        }
        return "";
    }
    // A name below a mount is taken as an already resolved path and returned unchanged. This must
    // precede the test for absolute paths: "/x/app.apk/assets/a.png" is absolute, but no regular
    // file on disk.
    if (const Mount* mount = mountForLocked(name)) {
        return mount->archive->contains(mount->inner + name.substr(mount->prefix.size())) ? name : "";
    }
    if (name[0] == '/') return isRegularFile(name) ? name : "";

    // Only successful lookups are stored. A missing name is searched again each time, whereas a
    // found one is not checked again until the cache is emptied.
    auto cached = cache_.find(name);
    if (cached != cache_.end()) return cached->second;

    static const std::vector<std::string> kWorkingDirectory{""};
    const auto& paths = searchPaths_.empty() ? kWorkingDirectory : searchPaths_;
    // Search paths take priority over resolutions. With paths "A/", "B/" and folders "2048/", "",
    // the order is A/2048/n, A/n, B/2048/n, B/n, so a plain copy in A hides the 2048 one in B.
    for (const auto& path : paths) {
        const Mount* mount = nullptr;
        for (const Mount& m : mounts_) {
            // Here the mount must be the search path itself, not merely a prefix of it. Once there
            // is one, the disk is not consulted for that path.
            if (m.prefix == path) mount = &m;
        }
        for (const auto& folder : resolutions_) {
            std::string candidate = path + folder + name;
            if (mount ? mount->archive->contains(mount->inner + folder + name) : isRegularFile(candidate)) {
                // A file's full path is absolute, so it reads back as the same file when handed in again (a
                // relative search path would otherwise be applied twice). An archive's entries keep their
                // search path's form, by which the archive is found again.
                if (!mount && candidate[0] != '/') candidate = workingFolder() + candidate;
                cache_.emplace(name, candidate);
                return candidate;
            }
        }
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return resolveLocked(name);
}

bool FileUtils::isFileExist(const std::string& nameOrPath)
{
    return !fullPathForFilename(nameOrPath).empty();
}

std::string FileUtils::nameInSearchPath(const std::string& fullPath) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The first match in search order decides, not the longest one as with mounts.
    for (const auto& path : searchPaths_) {
        if (startsWith(fullPath, path)) return fullPath.substr(path.size());
    }
    return fullPath;
}

bool FileUtils::isPlainFile(const std::string& fullPath)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The path is tested as given, without a search, so a bare resource name is not looked up.
    return !fullPath.empty() && !mountForLocked(fullPath) && isRegularFile(fullPath);
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& nameOrPath)
{
    std::vector<unsigned char> data;
    std::string path;
    // This shared copy keeps the archive alive during the read, even if another thread unmounts it
    // once the lock is released.
    std::shared_ptr<ResourceArchive> archive;
    std::string entry;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        path = resolveLocked(nameOrPath);
        if (const Mount* mount = path.empty() ? nullptr : mountForLocked(path)) {
            archive = mount->archive;
            entry = mount->inner + path.substr(mount->prefix.size());
        }
    }
    if (path.empty()) {
        // resolveLocked has already logged an unsafe name.
        if (!isUnsafeName(nameOrPath)) log("Failed to read '%s': file not found.", nameOrPath.c_str());
        return data;
    }
    if (archive) {
        std::string error;
        if (!archive->read(entry, data, error)) log("Failed to read '%s': %s.", path.c_str(), error.c_str());
        return data;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log("Failed to read '%s': %s.", path.c_str(), std::strerror(errno));
        return data;
    }
    unsigned char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            log("Failed to read '%s': %s.", path.c_str(), std::strerror(errno));
            // What was read before the error is dropped, so a caller does not mistake part of a
            // file for the whole.
            data.clear();
            break;
        }
        if (n == 0) break;
        data.insert(data.end(), buffer, buffer + n);
    }
    ::close(fd);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& nameOrPath)
{
    std::vector<unsigned char> data = getDataFromFile(nameOrPath);
    return std::string(data.begin(), data.end());
}

std::string FileUtils::writablePathLocked()
{
    std::string path = writablePath_;
    if (path.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // A relative XDG_DATA_HOME is ignored. With HOME "/home/u" and the name "app" the folder
        // is "/home/u/.local/share/app/"; without either variable it lies under /tmp.
        if (xdg && xdg[0] == '/') path = withSlash(xdg) + applicationName_ + "/";
        else if (home && home[0]) path = withSlash(home) + ".local/share/" + applicationName_ + "/";
        else path = "/tmp/" + applicationName_ + "/";
    }
    // Done on each call, so a folder deleted meanwhile comes back. On failure the path is still
    // returned, and the caller meets the error when it uses the file.
    if (!makeFolders(path.substr(0, path.size() - 1))) {
        log("Failed to create the writable folder '%s': %s.", path.c_str(), std::strerror(errno));
    }
    return path;
}

std::string FileUtils::getWritablePath()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePathLocked();
}

void FileUtils::setWritablePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Nothing is created here; the folder is made when the path is next asked for.
    writablePath_ = withSlash(path);
}

void FileUtils::setApplicationName(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The name becomes one segment of the writable path, so a slash or ".." would move the folder
    // elsewhere. A refused name leaves the previous one in force.
    if (name.empty() || isUnsafeName(name) || name.find('/') != std::string::npos) {
        log("Failed to set the application name '%s': it must be a plain folder name.", printable(name).c_str());
        return;
    }
    applicationName_ = name;
}

std::string FileUtils::getApplicationName() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return applicationName_;
}

bool FileUtils::writeFileAtomically(const std::string& fullPath, const void* data, size_t size)
{
    if (fullPath.empty() || fullPath.back() == '/' || fullPath.find('\0') != std::string::npos) {
        log("Failed to write '%s': not a file path.", printable(fullPath).c_str());
        return false;
    }
    std::string temp;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Process id and counter keep writers of the same target apart, in this process and in
        // others. Lying beside the target keeps the temporary on the same file system, which
        // rename requires.
        temp = fullPath + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter_);
    }

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("Failed to write '%s': %s.", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename; otherwise a crash could leave the new name on
    // incomplete contents.
    bool ok = writeAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
    // The calls that follow may overwrite errno, and the log should name the first failure.
    int savedErrno = errno;
    // close can report a late write error, so its result counts as well, unless an earlier failure
    // is already recorded.
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temp.c_str(), fullPath.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("Failed to write '%s': %s.", fullPath.c_str(), std::strerror(savedErrno));
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    int dirFd = ::open(folderOf(fullPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // From here the target holds the new contents, so a folder that cannot be opened or synced
    // does not turn the result into a failure.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void FileUtils::removeStaleTemporaries(const std::string& fullPath)
{
    std::string folder = folderOf(fullPath);
    std::string prefix = baseNameOf(fullPath) + kTempMarker;
    // The closing "-" keeps process 81 from taking the temporaries of process 812 for its own.
    // Those with another process id count as leftovers, whether or not that process still runs.
    std::string ours = prefix + std::to_string(::getpid()) + "-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (struct dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName.compare(0, prefix.size(), prefix) != 0) continue;
        if (entryName.compare(0, ours.size(), ours) == 0) continue; // may be in flight on another thread
        ::unlink((folder + "/" + entryName).c_str());
    }
    ::closedir(dir);
}

void FileUtils::purgeCachedEntries()
{
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.clear();
}

void FileUtils::resetForTests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    mounts_.clear();
    resolutions_.assign(1, "");
    cache_.clear();
    // Names refused before will be logged once more. tempCounter_ is left alone, so temporary
    // names are not reused within the process.
    rejected_.clear();
    writablePath_.clear();
    applicationName_ = "app";
}

// Hands the reset to ProcessState during static initialization. The singleton is fetched only when
// the function runs, so it need not exist yet.
const ProcessState::Part kFolders("folders", ProcessState::Services, ProcessState::Device,
    [] { FileUtils::getInstance()->resetForTests(); });

} // namespace engine
