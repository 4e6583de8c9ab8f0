#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// Leaves a file alone when its bytes would not change, so rebuilding keeps timestamps and caches warm.
// Creates missing parent folders.
bool writeFileIfChanged(const std::string& path, const std::vector<uint8_t>& bytes);
bool writeFileIfChanged(const std::string& path, const std::string& text);
bool readFile(const std::string& path, std::vector<uint8_t>& out);
// Deletes the files under dir that this run did not write (left over from older generators), except keep.
int removeUnwritten(const std::string& dir, const std::string& keep);

} // namespace resgen
