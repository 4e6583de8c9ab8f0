#include "engine/render/ImageDecoder.h"

#include "engine/render/Configuration.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace engine {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Ancillary chunks (text, profiles) are never needed this large.
constexpr size_t kMaxPngChunkBytes = size_t(8) << 20;
// What libjpeg may allocate for one picture (a progressive 4096 x 4096 one needs about 100 MB).
constexpr long kMaxJpegMemory = 256L << 20;

void fail(std::string* error, const std::string& reason)
{
    if (error) *error = reason;
}

// The limit itself is allowed: with maxSide 4096, 4096x4096 passes and 5000x100 fails with
// "5000x100 is larger than 4096x4096".
bool checkSize(int width, int height, int maxSide, std::string* error)
{
    if (width <= 0 || height <= 0) {
        fail(error, "empty picture");
        return false;
    }
    if (width > maxSide || height > maxSide) {
        fail(error, std::to_string(width) + "x" + std::to_string(height) + " is larger than " +
                        std::to_string(maxSide) + "x" + std::to_string(maxSide));
        return false;
    }
    return true;
}

uint32_t bigEndian32(const unsigned char* p)
{
    // Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit. Bytes 0, 0, 1, 0 give 256.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// ---- PNG ----

// The first chunk must be IHDR; its first eight bytes are the size.
bool pngHeader(const unsigned char* data, size_t size, int& width, int& height, std::string* error)
{
    // 24 bytes cover the 8-byte signature, chunk length, chunk type, width and height, so the
    // length test must come first to keep the reads below in bounds. 13 is the fixed length of
    // IHDR's data. The signature itself was matched by detectImageFormat.
    if (size < 24 || bigEndian32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        fail(error, "PNG without a header");
        return false;
    }
    const uint32_t w = bigEndian32(data + 16);
    const uint32_t h = bigEndian32(data + 20);
    // Both fit an int: PNG caps them at 2^31 - 1.
    if (w > 0x7fffffffu || h > 0x7fffffffu) {
        fail(error, "PNG size out of range");
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

struct PngJob {
    const unsigned char* data = nullptr;
    size_t size = 0;
    int maxSide = 0;
    Image* out = nullptr;
    std::string message;
    std::vector<png_bytep> rows;
    bool ended = false;
    // The compressed stream went on after the last row.
    bool extraData = false;
};

[[noreturn]] void pngError(png_structp png, png_const_charp message)
{
    static_cast<PngJob*>(png_get_error_ptr(png))->message = message ? message : "damaged data";
    png_longjmp(png, 1);
}

void pngWarning(png_structp png, png_const_charp message)
{
    // The reader stops inflating at the first byte past the last row and says so in these words; the rest
    // of the stream is skipped unread, however much it would inflate to.
    if (message && std::strstr(message, "Extra compress") != nullptr) {
        static_cast<PngJob*>(png_get_error_ptr(png))->extraData = true;
    }
}

// The header is in: transforms set and every row's place made ready.
void pngInfo(png_structp png, png_infop info)
{
    auto* job = static_cast<PngJob*>(png_get_progressive_ptr(png));
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > png_uint_32(job->maxSide) || h > png_uint_32(job->maxSide)) {
        png_error(png, "size out of range");
    }
    // Everything becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
    job->out->width = int(w);
    job->out->height = int(h);
    job->out->rgba.assign(size_t(w) * h * 4, 0);
    job->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) job->rows[y] = job->out->rgba.data() + size_t(y) * w * 4;
}

void pngRow(png_structp png, png_bytep row, png_uint_32 number, int)
{
    auto* job = static_cast<PngJob*>(png_get_progressive_ptr(png));
    // Rows of an interlaced picture come once per pass; a pass that leaves a row alone hands none.
    if (row && number < job->rows.size()) png_progressive_combine_row(png, job->rows[number], row);
}

void pngEnd(png_structp png, png_infop)
{
    static_cast<PngJob*>(png_get_progressive_ptr(png))->ended = true;
}

// Runs under the caller's setjmp, so it holds nothing that needs a destructor: a longjmp skips them.
// The work is bounded by what is read, not by what the data claims: rows are inflated only as far as the
// picture's size, compressed text and profiles (which could inflate to gigabytes) are never unpacked, and
// the rest of the file is only walked through for its chunks and their checksums.
void pngDecodeBody(png_structp png, png_infop info, PngJob& job)
{
    png_set_user_limits(png, png_uint_32(job.maxSide), png_uint_32(job.maxSide));
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    static const png_byte kUnread[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kUnread, int(sizeof(kUnread) / 5));
    png_set_progressive_read_fn(png, &job, pngInfo, pngRow, pngEnd);
    png_process_data(png, info, const_cast<png_bytep>(job.data), job.size);
}

bool decodePng(const unsigned char* data, size_t size, int maxSide, Image& out, std::string* error)
{
    PngJob job;
    job.data = data;
    job.size = size;
    job.maxSide = maxSide;
    job.out = &out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        fail(error, "out of memory");
        return false;
    }
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        pngDecodeBody(png, info, job);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    // The whole file must be read to its end: a damaged or missing end is a damaged picture, and so is a
    // compressed stream that goes on past the last row.
    if (ok && job.extraData) {
        ok = false;
        job.message = "the compressed data goes on after the last row";
    } else if (ok && !job.ended) {
        ok = false;
        job.message = "truncated data";
    }
    if (!ok) fail(error, "damaged PNG: " + job.message);
    return ok;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: the callbacks receive a pointer to the manager and cast it back
    // to the whole struct. JpegProgress depends on the same layout.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
    int warnings = 0;
};

struct JpegProgress {
    jpeg_progress_mgr manager;
    JpegError* error = nullptr;
    int maxScans = ImageLimits::kMaxJpegScans;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo)
{
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    // libjpeg requires error_exit not to return. The jump lands in jpegRead, which releases the
    // decompressor.
    std::longjmp(error->jump, 1);
}

void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    // Level -1 is damage the library worked around (missing data, bad codes): a damaged picture.
    if (level >= 0) return;
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    // Only the first warning's text is kept, as later ones usually follow from it; the count is
    // what makes jpegRead refuse the picture.
    if (error->warnings++ == 0) (*cinfo->err->format_message)(cinfo, error->message);
}

void jpegOutputMessage(j_common_ptr) {}

void jpegProgress(j_common_ptr cinfo)
{
    auto* progress = reinterpret_cast<JpegProgress*>(cinfo->progress);
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > progress->maxScans) {
        std::snprintf(progress->error->message, sizeof(progress->error->message),
                      "more than %d scans for a picture of this size", progress->maxScans);
        std::longjmp(progress->error->jump, 1);
    }
}

// Header only when out is null. Locals changed after setjmp are never read after the jump.
bool jpegRead(const unsigned char* data, size_t size, int maxSide, int& width, int& height, Image* out,
              std::string* error)
{
    jpeg_decompress_struct cinfo;
    JpegError jerr;
    JpegProgress progress;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = jpegErrorExit;
    jerr.manager.emit_message = jpegEmitMessage;
    jerr.manager.output_message = jpegOutputMessage;
    progress.manager.progress_monitor = jpegProgress;
    progress.error = &jerr;
    // Our own refusals go into the same message as the library's, before the jump.
    char* reason = jerr.message;

    if (setjmp(jerr.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        fail(error, std::string("damaged JPEG: ") + jerr.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    cinfo.progress = &progress.manager;
    jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        std::snprintf(reason, JMSG_LENGTH_MAX, "no picture in the data");
        std::longjmp(jerr.jump, 1);
    }
    if (cinfo.image_width > JDIMENSION(maxSide) || cinfo.image_height > JDIMENSION(maxSide) ||
        cinfo.image_width == 0 || cinfo.image_height == 0) {
        width = int(std::min<JDIMENSION>(cinfo.image_width, 0x7fffffff));
        height = int(std::min<JDIMENSION>(cinfo.image_height, 0x7fffffff));
        jpeg_destroy_decompress(&cinfo);
        return checkSize(width, height, maxSide, error);
    }
    width = int(cinfo.image_width);
    height = int(cinfo.image_height);
    progress.maxScans = int(std::max<long long>(
        1, std::min<long long>(ImageLimits::kMaxJpegScans,
                               ImageLimits::kMaxJpegScanPixels / (static_cast<long long>(width) * height))));
    if (!out) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(reason, JMSG_LENGTH_MAX, "CMYK pictures are not supported");
        std::longjmp(jerr.jump, 1);
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width ||
        cinfo.output_height != cinfo.image_height) {
        std::snprintf(reason, JMSG_LENGTH_MAX, "unexpected output layout");
        std::longjmp(jerr.jump, 1);
    }
    out->width = width;
    out->height = height;
    out->rgba.resize(size_t(width) * size_t(height) * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->rgba.data() + size_t(cinfo.output_scanline) * size_t(width) * 4;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            std::snprintf(reason, JMSG_LENGTH_MAX, "truncated data");
            std::longjmp(jerr.jump, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (jerr.warnings > 0) {
        fail(error, std::string("damaged JPEG: ") + jerr.message);
        return false;
    }
    return true;
}

bool checkInput(const unsigned char* data, size_t size, std::string* error)
{
    if (!data || size == 0) {
        fail(error, "no image data");
        return false;
    }
    if (size > ImageLimits::kMaxEncodedBytes) {
        fail(error, std::to_string(size) + " bytes is more than a picture may have");
        return false;
    }
    return true;
}

} // namespace

ImageFormat detectImageFormat(const unsigned char* data, size_t size)
{
    if (!data) return ImageFormat::Unknown;
    if (size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0) {
        return ImageFormat::Png;
    }
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

int maxImageSide()
{
    return std::min(ImageLimits::kMaxSide, Configuration::getInstance()->getMaxTextureSize());
}

// Width and height are 0 when no size could be read, but a picture refused as too large still
// reports its size. PNG needs only the first 24 bytes here; JPEG goes through the library, as its
// size sits behind segments of varying length.
bool readImageHeader(const unsigned char* data, size_t size, int maxSide, int& width, int& height,
                     std::string* error)
{
    width = height = 0;
    if (!checkInput(data, size, error)) return false;
    // A caller can lower the limit but not raise it.
    maxSide = std::min(maxSide, ImageLimits::kMaxSide);
    switch (detectImageFormat(data, size)) {
    case ImageFormat::Png:
        return pngHeader(data, size, width, height, error) && checkSize(width, height, maxSide, error);
    case ImageFormat::Jpeg:
        return jpegRead(data, size, maxSide, width, height, nullptr, error);
    case ImageFormat::Unknown: break;
    }
    fail(error, "not a PNG or JPEG picture");
    return false;
}

bool decodeImage(const unsigned char* data, size_t size, int maxSide, Image& out, std::string* error)
{
    out = Image{};
    int width = 0, height = 0;
    // The size first: nothing is allocated for a picture that could not be kept anyway.
    if (!readImageHeader(data, size, maxSide, width, height, error)) return false;
    maxSide = std::min(maxSide, ImageLimits::kMaxSide);
    // Unknown formats were already refused by readImageHeader, so whatever is not PNG here is
    // JPEG.
    bool ok = detectImageFormat(data, size) == ImageFormat::Png
                  ? decodePng(data, size, maxSide, out, error)
                  : jpegRead(data, size, maxSide, width, height, &out, error);
    if (!ok || out.width != width || out.height != height) {
        if (ok) fail(error, "the size in the header is not the picture's");
        out = Image{};
        return false;
    }
    return true;
}

bool Image::decode(const unsigned char* data, size_t size, Image& out, std::string* error)
{
    return decodeImage(data, size, maxImageSide(), out, error);
}

// The flag makes a second call harmless; multiplying twice would darken every translucent pixel
// again.
void Image::premultiply()
{
    if (premultiplied) return;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: 201 at alpha 128 gives (25728 + 127) / 255 =
        // 101, where plain division gives 100. Alpha 0 still gives 0.
        rgba[i] = static_cast<unsigned char>((rgba[i] * a + 127) / 255);
        rgba[i + 1] = static_cast<unsigned char>((rgba[i + 1] * a + 127) / 255);
        rgba[i + 2] = static_cast<unsigned char>((rgba[i + 2] * a + 127) / 255);
    }
    premultiplied = true;
}

} // namespace engine
