#pragma once

// Pictures the event and banner layers carry inside the library, as PNG bytes. The resource generator draws
// them into a source file of the build.

#include <cstddef>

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
