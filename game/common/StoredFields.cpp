/*
 * Splits stored text into fields and reads whole numbers strictly, so that a caller can tell a
 * damaged field from a good one.
 */
#include "common/StoredFields.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace StoredFields {

// With ':' as separator "a::b" gives three parts, the middle one empty, while "a:" gives one and
// an empty text none.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator)) {
        parts.push_back(part);
    }
    return parts;
}

bool readNumber(const std::string& text, long long low, long long high, long long& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number fail.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // "12x" stops at the x and is refused; out is written only on success.
    if (errno != 0 || *end != '\0' || value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool readInt(const std::string& text, int low, int high, int& out)
{
    long long value = 0;
    if (!readNumber(text, low, high, value)) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

} // namespace StoredFields
