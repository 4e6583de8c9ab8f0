#pragma once

// Pictures a hostile server could send: small on the wire, dangerous to a careless decoder.

#include <vector>

namespace zxtest {

// ff d8 ff c4 01 00 00 ff ff: a Huffman table that claims far more codes than the data holds.
std::vector<unsigned char> truncatedHuffmanJPEG();
// A complete Huffman table segment whose code counts add up to 4080 (a table holds at most 256).
std::vector<unsigned char> oversizedHuffmanJPEG();
// A real, complete PNG of side x side pixels (1-bit palette, so it is small on the wire).
std::vector<unsigned char> palettePNG(int side);
// RGB pixels (3 bytes each) as a baseline JPEG.
std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int width, int height);

} // namespace zxtest
