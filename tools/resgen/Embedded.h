#pragma once

#include <string>

#include "Canvas.h"

namespace resgen {

// The pictures the game library carries inside itself rather than in the resource folders: the platform's
// splash logos and the banner layers' close buttons and spinner.
Image platformLogo(bool landscape);  // 1024 x 800 or 575 x 1024
Image bannerClose();                 // 84 x 84
Image bannerClosePressed();          // 35 x 37
Image bannerLoading();               // 120 x 120

// Writes a C++ source defining each of them as PNG bytes, as game/platform/EmbeddedPictures.h declares them.
bool writeEmbeddedSource(const std::string& path);

} // namespace resgen
