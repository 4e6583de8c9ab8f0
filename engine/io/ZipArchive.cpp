/*
 * Lists the file entries of a zip once when it is opened, then reads single entries whole into
 * memory. open() fills files_, which does not change afterwards, so contains() looks names up
 * without the lock; read() asks it first and takes the mutex only for its calls on the shared
 * libzip handle. A failed read returns false with a reason and leaves the output empty.
 */
#include "engine/io/ZipArchive.h"

#include <zip.h>

#include <cstdint>
#include <limits>

namespace engine {

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path, std::string& error)
{
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!zip) {
        // A failed zip_open leaves only a code and no handle to ask, so a temporary error object
        // turns it into text, copied out before zip_error_fini frees it.
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return nullptr;
    }
    std::unique_ptr<ZipArchive> archive(new ZipArchive());
    archive->zip_ = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!name || !*name) continue;
        std::string entry(name);
        if (entry.back() == '/') continue;  // a folder
        archive->files_.insert(std::move(entry));
    }
    return archive;
}

ZipArchive::~ZipArchive()
{
    if (zip_) zip_discard(zip_);  // read-only: nothing to write back
}

bool ZipArchive::contains(const std::string& entry) const
{
    return files_.count(entry) != 0;
}

bool ZipArchive::read(const std::string& entry, std::vector<unsigned char>& out, std::string& error) const
{
    out.clear();
    if (!contains(entry)) {
        error = "no such entry in the archive";
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(zip_, entry.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        error = zip_strerror(zip_);
        return false;
    }
    // Keeps the casts to size_t and zip_int64_t below from changing the value, and stops an absurd
    // claimed size before memory is reserved for it.
    if (stat.size > std::numeric_limits<size_t>::max() / 2) {
        error = "the entry is too large";
        return false;
    }
    zip_file_t* file = zip_fopen(zip_, entry.c_str(), 0);
    if (!file) {
        error = zip_strerror(zip_);
        return false;
    }
    out.resize(size_t(stat.size));
    // An empty entry skips this read and counts as complete; the one-byte read below still runs
    // for it.
    zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    // The stored size is what the archive claims; a damaged entry reads short (or fails its checksum).
    bool ok = got == zip_int64_t(out.size());
    if (!ok) error = got < 0 ? zip_file_strerror(file) : "the entry is shorter than the archive says";
    // libzip checks the entry's checksum when a read reaches its end: one more read must find nothing.
    unsigned char extra = 0;
    if (ok && zip_fread(file, &extra, 1) != 0) {
        ok = false;
        error = zip_file_strerror(file);
    }
    if (zip_fclose(file) != 0 && ok) {
        ok = false;
        error = "the entry does not match its checksum";
    }
    if (!ok) out.clear();
    return ok;
}

} // namespace engine
