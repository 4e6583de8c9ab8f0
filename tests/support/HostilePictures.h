#pragma once

// Pictures a hostile server could send: small on the wire, dangerous to a careless decoder.

#include <cstdint>
#include <vector>

namespace zxtest {

// ff d8 ff c4 01 00 00 ff ff: a Huffman table that claims far more codes than the data holds.
std::vector<unsigned char> truncatedHuffmanJPEG();
// A complete Huffman table segment whose code counts add up to 4080 (a table holds at most 256).
std::vector<unsigned char> oversizedHuffmanJPEG();
// A real, complete PNG of side x side pixels (1-bit palette, so it is small on the wire).
std::vector<unsigned char> palettePNG(int side);
// A valid RGBA PNG of side x side pixels whose one compressed stream goes on past its rows with tailBytes
// zeros (checksum and all): tailBytes of 8 GiB cost about 8 MB on the wire.
std::vector<unsigned char> zeroTailPNG(int side, uint64_t tailBytes);
// A valid 1 x 1 PNG carrying `chunks` compressed text chunks, each inflating to 8 MiB of zeros.
std::vector<unsigned char> textBombPNG(int chunks);
// A valid progressive grey JPEG of side x side pixels in 253 scans (each coefficient in four steps).
std::vector<unsigned char> manyScansJPEG(int side);
// RGB pixels (3 bytes each) as a baseline JPEG.
std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int width, int height);

} // namespace zxtest
