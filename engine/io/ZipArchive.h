#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "engine/io/ResourceArchive.h"

typedef struct zip zip_t;

namespace engine {

// Resources inside a zip archive (a packed resource tree, or the phone's package, which is one), read with
// libzip. The archive stays open while the reader lives; reads are serialised, as libzip's handle is not
// safe on two threads at once.
class ZipArchive : public ResourceArchive {
public:
    // Null with the reason when the file is missing or is not a zip archive.
    static std::unique_ptr<ZipArchive> open(const std::string& path, std::string& error);
    ~ZipArchive() override;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool contains(const std::string& entry) const override;
    bool read(const std::string& entry, std::vector<unsigned char>& out, std::string& error) const override;
    size_t fileCount() const { return files_.size(); }

private:
    ZipArchive() = default;

    zip_t* zip_ = nullptr;
    std::unordered_set<std::string> files_;  // every file entry, folders left out
    mutable std::mutex mutex_;
};

} // namespace engine
