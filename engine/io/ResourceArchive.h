#pragma once

#include <string>
#include <vector>

namespace engine {

// A read-only tree of resource files that is not a folder of this machine: a zip archive, or the phone's
// package assets. FileUtils reads through one when a search path names it. Entry names are relative and
// '/'-separated ("2048/sheet.png"). Any thread.
class ResourceArchive {
public:
    virtual ~ResourceArchive() = default;
    // A file (not a folder) of that name.
    virtual bool contains(const std::string& entry) const = 0;
    // The whole file; false with the reason when it cannot be read.
    virtual bool read(const std::string& entry, std::vector<unsigned char>& out, std::string& error) const = 0;
};

} // namespace engine
