/*
 * Builds JPEG and PNG bytes in memory as decoder fixtures. The two Huffman cases are put together
 * byte by byte, palettePNG() assembles chunks around a zlib stream, and encodeJPEG() runs pixels
 * through libjpeg. The PNG chunks carry correct lengths and checksums, so a decoder that refuses
 * an oversized one has to do so by its size.
 */
#include "engine/render/HostilePictures.h"

#include <zlib.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace zxtest {

namespace {

void put32(std::vector<unsigned char>& out, uint32_t v)
{
    // Most significant byte first, as PNG wants: 4097 becomes 00 00 10 01.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    // The checksum covers type and data but not the length, so it starts after the length field.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::vector<unsigned char> truncatedHuffmanJPEG()
{
    // The length field says 256 bytes, but the data ends after two of the sixteen code counts.
    return {0xff, 0xd8, 0xff, 0xc4, 0x01, 0x00, 0x00, 0xff, 0xff};
}

std::vector<unsigned char> oversizedHuffmanJPEG()
{
    std::vector<unsigned char> out = {0xff, 0xd8, 0xff, 0xc4};
    const size_t codes = 16 * 255;
    // The length counts its own two bytes, the table id, the 16 counts and the codes: 2 + 1 + 16 +
    // 4080 = 4099, stored as 10 03.
    const size_t length = 2 + 1 + 16 + codes;
    out.push_back(static_cast<unsigned char>(length >> 8));
    out.push_back(static_cast<unsigned char>(length & 0xff));
    out.push_back(0x00);  // DC table 0
    out.insert(out.end(), 16, 0xff);
    out.insert(out.end(), codes, 0x41);
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

std::vector<unsigned char> palettePNG(int side)
{
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(side));
    put32(header, static_cast<uint32_t>(side));
    header.insert(header.end(), {1, 3, 0, 0, 0});  // 1 bit, palette, deflate, no filter variant, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "PLTE", {0x20, 0x40, 0x80, 0xff, 0xff, 0xff});

    // One filter byte, then eight pixels to a byte, rounded up: a side of 20 gives 1 + 3 = 4. The
    // side must be at least 1, because row[1] is written below.
    const size_t rowBytes = 1 + (size_t(side) + 7) / 8;
    std::vector<unsigned char> row(rowBytes, 0);
    row[1] = 0x80;  // a few set pixels, so the picture is not one colour
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::vector<unsigned char> idat;
    unsigned char buffer[1 << 16];
    // The same row is fed side times, then one more pass without input finishes the stream.
    // Working by rows avoids holding the raw picture, about 18 MB at a side of 12000.
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        // A full output buffer may mean more is pending, so deflate() runs again until it leaves
        // room.
        do {
            z.next_out = buffer;
            z.avail_out = sizeof(buffer);
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            idat.insert(idat.end(), buffer, buffer + (sizeof(buffer) - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    return out;
}

std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int width, int height)
{
    // libjpeg's own encoder: the single-header writer shifts negative values (undefined) on some pictures.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates this buffer and may replace it as it grows, so it is read after
    // jpeg_finish_compress() and released with free().
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(rgb.data()) + size_t(cinfo.next_scanline) * size_t(width) * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace zxtest
