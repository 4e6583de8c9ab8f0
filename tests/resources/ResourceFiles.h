#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace restest {

extern const char* const kLanguages[4];
extern const char* const kResolutions[2];

// The file as the game finds it: <res>/<lang>, then <res>, then the top folder.
std::string locate(const std::string& res, const std::string& lang, const std::string& name);
bool readBytes(const std::string& path, std::vector<unsigned char>& out);
bool pngSize(const std::string& path, int& w, int& h);
engine::ValueDict readPlist(const std::string& path);

} // namespace restest
