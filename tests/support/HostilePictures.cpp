#include "support/HostilePictures.h"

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
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

} // namespace

std::vector<unsigned char> truncatedHuffmanJPEG()
{
    return {0xff, 0xd8, 0xff, 0xc4, 0x01, 0x00, 0x00, 0xff, 0xff};
}

std::vector<unsigned char> oversizedHuffmanJPEG()
{
    std::vector<unsigned char> out = {0xff, 0xd8, 0xff, 0xc4};
    const size_t codes = 16 * 255;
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

    const size_t rowBytes = 1 + (size_t(side) + 7) / 8;
    std::vector<unsigned char> row(rowBytes, 0);
    row[1] = 0x80;  // a few set pixels, so the picture is not one colour
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    std::vector<unsigned char> idat;
    unsigned char buffer[1 << 16];
    for (int y = 0; y <= side; ++y) {
        const bool last = y == side;
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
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

std::vector<unsigned char> zeroTailPNG(int side, uint64_t tailBytes)
{
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<uint32_t>(side));
    put32(header, static_cast<uint32_t>(side));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, no filter variant, no interlace
    chunk(out, "IHDR", header);

    std::vector<unsigned char> rows;
    for (int y = 0; y < side; ++y) {
        rows.push_back(0);
        for (int x = 0; x < side; ++x) {
            rows.insert(rows.end(), {static_cast<unsigned char>(x < side / 2 ? 0x40 : 0xc0), static_cast<unsigned char>(y), 0x80, 0xff});
        }
    }
    // A zlib stream flushed after the rows (byte-aligned, nothing behind it referred to)...
    auto deflateAll = [](z_stream& z, const unsigned char* data, size_t size, int flush) {
        std::vector<unsigned char> packed;
        unsigned char buffer[1 << 16];
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(size);
        do {
            z.next_out = buffer;
            z.avail_out = sizeof(buffer);
            deflate(&z, flush);
            packed.insert(packed.end(), buffer, buffer + (sizeof(buffer) - z.avail_out));
        } while (z.avail_out == 0);
        return packed;
    };
    z_stream head{};
    deflateInit(&head, Z_BEST_SPEED);
    std::vector<unsigned char> idat = deflateAll(head, rows.data(), rows.size(), Z_FULL_FLUSH);
    deflateEnd(&head);
    uLong adler = adler32(adler32(0, nullptr, 0), rows.data(), static_cast<uInt>(rows.size()));

    // ...then the same independent block of zeros over and over, an empty last block and the checksum.
    const size_t block = size_t(1) << 20;
    const std::vector<unsigned char> zeros(block, 0);
    z_stream raw{};
    deflateInit2(&raw, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    const std::vector<unsigned char> packedZeros = deflateAll(raw, zeros.data(), zeros.size(), Z_FULL_FLUSH);
    const std::vector<unsigned char> last = deflateAll(raw, nullptr, 0, Z_FINISH);
    deflateEnd(&raw);
    const uLong zerosAdler = adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(zeros.size()));
    for (uint64_t done = 0; done + block <= tailBytes; done += block) {
        idat.insert(idat.end(), packedZeros.begin(), packedZeros.end());
        adler = adler32_combine(adler, zerosAdler, static_cast<z_off_t>(block));
    }
    idat.insert(idat.end(), last.begin(), last.end());
    put32(idat, static_cast<uint32_t>(adler));
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    return out;
}

std::vector<unsigned char> textBombPNG(int chunks)
{
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    put32(header, 1);
    put32(header, 1);
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", header);
    const std::vector<unsigned char> zeros(size_t(8) << 20, 0);
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::vector<unsigned char> packed(packedSize);
    compress2(packed.data(), &packedSize, zeros.data(), static_cast<uLong>(zeros.size()), Z_BEST_COMPRESSION);
    std::vector<unsigned char> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
    text.insert(text.end(), packed.begin(), packed.begin() + static_cast<long>(packedSize));
    for (int i = 0; i < chunks; ++i) chunk(out, "zTXt", text);
    const unsigned char pixel[] = {0, 10, 20, 30, 255};
    uLongf idatSize = compressBound(sizeof(pixel));
    std::vector<unsigned char> idat(idatSize);
    compress2(idat.data(), &idatSize, pixel, sizeof(pixel), Z_BEST_COMPRESSION);
    idat.resize(idatSize);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", {});
    return out;
}

namespace {

// libjpeg's own encoder, rows given by the caller; `configure` sets what the defaults leave (scans, quality).
template <typename Configure, typename Row>
std::vector<unsigned char> compressJPEG(int width, int height, int components, J_COLOR_SPACE space,
                                        Configure configure, Row row)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    configure(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = row(static_cast<int>(cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace

std::vector<unsigned char> manyScansJPEG(int side)
{
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k) {
        for (int step = 0; step < 4; ++step) {
            scans.push_back({1, {0}, k, k, step == 0 ? 0 : 4 - step, 3 - step});
        }
    }
    std::vector<unsigned char> row(static_cast<size_t>(side));
    return compressJPEG(
        side, side, 1, JCS_GRAYSCALE,
        [&](jpeg_compress_struct& cinfo) {
            cinfo.scan_info = scans.data();
            cinfo.num_scans = static_cast<int>(scans.size());
        },
        [&](int y) {
            for (int x = 0; x < side; ++x) row[static_cast<size_t>(x)] = static_cast<unsigned char>((x ^ y) & 0xff);
            return row.data();
        });
}

std::vector<unsigned char> encodeJPEG(const std::vector<unsigned char>& rgb, int width, int height)
{
    // libjpeg's own encoder: the single-header writer shifts negative values (undefined) on some pictures.
    return compressJPEG(
        width, height, 3, JCS_RGB, [](jpeg_compress_struct& cinfo) { jpeg_set_quality(&cinfo, 95, TRUE); },
        [&](int y) { return const_cast<unsigned char*>(rgb.data()) + size_t(y) * size_t(width) * 3; });
}

} // namespace zxtest
