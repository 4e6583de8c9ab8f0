#pragma once

#include <string>
#include <vector>

// The fields of records the game keeps as text in the user defaults (entries split by one character, whole
// numbers in a range); a field that does not read whole is damage, and the caller drops its record.
namespace StoredFields {

// The parts between the separators, empty ones included.
std::vector<std::string> split(const std::string& text, char separator);
// A decimal number from low to high, the whole text and nothing else.
bool readNumber(const std::string& text, long long low, long long high, long long& out);
bool readInt(const std::string& text, int low, int high, int& out);

} // namespace StoredFields
