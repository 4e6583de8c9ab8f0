// Pictures from anywhere: the header check, the whole decode, and a texture made without GL.
#include "FuzzSupport.h"

#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    engine::Image image;
    const bool decoded = engine::decodeImage(data, size, engine::ImageLimits::kMaxSide, image);
    int width = 0, height = 0;
    const bool header = engine::readImageHeader(data, size, engine::ImageLimits::kMaxSide, width, height);
    if (decoded) {
        // The implication runs one way: a good header may precede pixel data that does not decode,
        // but a decoded picture must have the size its header announced.
        FUZZ_CHECK(header && width == image.width && height == image.height);
        FUZZ_CHECK(image.rgba.size() == size_t(width) * size_t(height) * 4);
        image.premultiply();
    }
    engine::Texture2D* texture = engine::Texture2D::createWithData(data, size, "fuzz");
    // The texture path must accept exactly the pictures the direct decode accepts, so a null
    // texture is the right answer for a refused one.
    FUZZ_CHECK((texture != nullptr) == decoded);
    fuzz::endFrame();
    return 0;
}
