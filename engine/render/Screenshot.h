#pragma once

#include <string>
#include <vector>

namespace engine {

// Pixels of the framebuffer bound now (window or off-screen), RGBA, top row first as a picture reads.
// Empty without a GL context.
std::vector<unsigned char> readFramebufferPixels(int width, int height);
// The same pixels written as a PNG file. False and a log line on failure.
bool saveFramebufferToPNG(const std::string& path, int width, int height);
// RGBA rows, top row first, to a PNG file.
bool writePNG(const std::string& path, const unsigned char* rgba, int width, int height);

} // namespace engine
