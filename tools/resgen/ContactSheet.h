#pragma once

#include <map>
#include <string>

#include "Canvas.h"

namespace resgen {

// One picture with every frame of every sheet found under resources (2048 folder, the given language for
// sheets with words), each labelled with its name: for looking over the art as a whole.
// pageHeight > 0 also writes the picture cut into pages OUT-1.png, OUT-2.png, ...
bool writeContactSheet(const std::string& resources, const std::string& lang, const std::string& outPng, int pageHeight = 0);

// Every frame (rebuilt at its untrimmed size) and picture of the 2048 folder, by name.
bool loadResourceFrames(const std::string& resources, const std::string& lang, std::map<std::string, Image>& out);

// Mock-ups of the main screens laid out from the generated files, to judge the art in place.
bool writeScreenPreview(const std::string& resources, const std::string& lang, const std::string& outPng);

} // namespace resgen
