#pragma once

// The platform's splash logos, carried inside the library as PNG bytes. The resource generator draws them
// into a source file of the build.

#include <cstddef>

namespace TessalyLogoImages {

// landscape, 1024 x 800
extern const unsigned char kLandscape[];
extern const size_t kLandscapeSize;

// portrait, 575 x 1024
extern const unsigned char kPortrait[];
extern const size_t kPortraitSize;

} // namespace TessalyLogoImages
