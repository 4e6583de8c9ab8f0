/*
 * Reads back the bound framebuffer as RGBA bytes, flips the rows into picture order and writes
 * them as a PNG through stb_image_write, whose implementation is compiled into this source with
 * internal linkage.
 */
#include "engine/render/Screenshot.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"

#include <GLES2/gl2.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

namespace engine {

std::vector<unsigned char> readFramebufferPixels(int width, int height)
{
    std::vector<unsigned char> pixels;
    if (width <= 0 || height <= 0 || !GLContext::isCurrent()) return pixels;
    pixels.resize(size_t(width) * size_t(height) * 4);
    // Alignment 1 rules out padding between rows, so the read fills exactly width * 4 bytes a row,
    // as the buffer was sized.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads bottom row first.
    size_t row = size_t(width) * 4;
    std::vector<unsigned char> swap(row);
    // Swaps mirrored rows up to the middle: with height 5, rows 0 and 4 trade places, then 1 and
    // 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = pixels.data() + size_t(y) * row;
        unsigned char* b = pixels.data() + size_t(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool writePNG(const std::string& path, const unsigned char* rgba, int width, int height)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Failed to save screenshot '%s': no pixels.", path.c_str());
        return false;
    }
    // The last argument is the stride in bytes: rows follow each other with no gap, four bytes a
    // pixel.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4)) {
        log("Failed to save screenshot '%s': cannot write the file.", path.c_str());
        return false;
    }
    return true;
}

bool saveFramebufferToPNG(const std::string& path, int width, int height)
{
    std::vector<unsigned char> pixels = readFramebufferPixels(width, height);
    if (pixels.empty()) {
        log("Failed to save screenshot '%s': no GL context.", path.c_str());
        return false;
    }
    return writePNG(path, pixels.data(), width, height);
}

}  // namespace engine
