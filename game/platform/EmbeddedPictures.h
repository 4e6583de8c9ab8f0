#pragma once

// The pictures the library carries inside itself, as PNG bytes: the platform's splash logos and what the
// event and banner layers show before anything is downloaded. The resource generator draws them into a
// source file of the build (tools/resgen/embedded).

#include <cstddef>

namespace TessalyLogoImages {

// landscape, 1024 x 800
extern const unsigned char kLandscape[];
extern const size_t kLandscapeSize;

// portrait, 575 x 1024
extern const unsigned char kPortrait[];
extern const size_t kPortraitSize;

} // namespace TessalyLogoImages

namespace TessalyBannerImages {

// close button, 84 x 84
extern const unsigned char kClose[];
extern const size_t kCloseSize;

// pressed close button, 35 x 37
extern const unsigned char kCloseSmall[];
extern const size_t kCloseSmallSize;

// loading indicator, 120 x 120
extern const unsigned char kLoading[];
extern const size_t kLoadingSize;

} // namespace TessalyBannerImages
