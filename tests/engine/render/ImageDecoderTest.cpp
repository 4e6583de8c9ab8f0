/*
 * Runs the picture decoder over in-memory PNG and JPEG bytes, checking both the pixels it yields
 * and the reason it gives when it refuses. Test inputs are built by helpers, then shortened or
 * altered here, so no picture files are read. Good pictures are compared pixel by pixel as RGBA,
 * and bad ones must leave the image empty. Later tests bound the decoding time, follow the side
 * limit through the shared Configuration, and load textures without GL while capturing the log.
 * Tests that change the Configuration or the log sink put them back, since both outlive a test.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/Configuration.h"
#include "support/GLTestSupport.h"
#include "support/HostilePictures.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"

#include <ctime>

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Works on its own copy, so the caller's bytes stay whole. drop must not exceed the size: the
// unsigned subtraction would wrap to a huge length.
std::vector<unsigned char> cut(std::vector<unsigned char> bytes, size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Rows run from the top without padding, four bytes a pixel: in an 8 wide image (7, 0) starts at
// byte 28 and (0, 5) at byte 160. The pointer lasts only until rgba is next changed.
const unsigned char* pixel(const Image& image, int x, int y)
{
    return &image.rgba[(size_t(y) * image.width + x) * 4];
}

std::vector<unsigned char> rgbSolid(int w, int h, unsigned char r, unsigned char g, unsigned char b)
{
    std::vector<unsigned char> rgb;
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {r, g, b});
    return rgb;
}

} // namespace

TEST(ImageDecoder, DecodesPngOfEveryLayoutAndJpegToRgba)
{
    // Shared by the three decodes below, so each must replace the size and pixels left by the one
    // before.
    Image image;
    std::string error;
    std::vector<unsigned char> quads = zxtest::quadrantsPNG(8, 6, Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 128),
                                                            Color4B(0, 0, 255, 255), Color4B(9, 8, 7, 0));
    ASSERT_TRUE(decodeImage(quads.data(), quads.size(), 4096, image, &error)) << error;
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 6);
    ASSERT_EQ(image.rgba.size(), 8u * 6 * 4);
    // Green stays 255 beside alpha 128; premultiplied it would be about 128.
    EXPECT_EQ(std::vector<unsigned char>(pixel(image, 7, 0), pixel(image, 7, 0) + 4),
              (std::vector<unsigned char>{0, 255, 0, 128}));
    EXPECT_EQ(std::vector<unsigned char>(pixel(image, 0, 5), pixel(image, 0, 5) + 4),
              (std::vector<unsigned char>{0, 0, 255, 255}));
    EXPECT_FALSE(image.premultiplied);

    // One-bit palette rows widen to RGBA with an opaque alpha.
    std::vector<unsigned char> palette = zxtest::palettePNG(20);
    ASSERT_TRUE(decodeImage(palette.data(), palette.size(), 4096, image, &error)) << error;
    EXPECT_EQ(std::vector<unsigned char>(pixel(image, 0, 3), pixel(image, 0, 3) + 4),
              (std::vector<unsigned char>{0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(std::vector<unsigned char>(pixel(image, 1, 3), pixel(image, 1, 3) + 4),
              (std::vector<unsigned char>{0x20, 0x40, 0x80, 0xff}));

    // JPEG codes 8 x 8 blocks, so 17 x 9 leaves partly filled blocks at the right and bottom
    // edges. The coding is lossy, hence the tolerance of 4 below.
    std::vector<unsigned char> jpeg = zxtest::encodeJPEG(rgbSolid(17, 9, 200, 120, 40), 17, 9);
    ASSERT_TRUE(decodeImage(jpeg.data(), jpeg.size(), 4096, image, &error)) << error;
    ASSERT_EQ(image.width, 17);
    ASSERT_EQ(image.height, 9);
    EXPECT_TRUE(zxtest::colorNear(Color4B(pixel(image, 8, 4)[0], pixel(image, 8, 4)[1], pixel(image, 8, 4)[2],
                                          pixel(image, 8, 4)[3]),
                                  Color4B(200, 120, 40, 255), 4));
}

TEST(ImageDecoder, RefusesHostileDamagedAndForeignBytesWithAReason)
{
    const std::vector<unsigned char> png = zxtest::solidPNG(32, 32, Color4B(10, 20, 30, 255));
    std::vector<unsigned char> badCrc = png;
    // A PNG ends with a 12-byte IEND chunk, preceded by the 4-byte checksum of the chunk before
    // it, so 20 bytes from the end lies in that chunk's data and its stored checksum no longer
    // matches.
    badCrc[png.size() - 20] ^= 0x55;  // inside the picture data
    const std::vector<unsigned char> jpeg = zxtest::encodeJPEG(rgbSolid(32, 32, 1, 2, 3), 32, 32);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        // Looked for as a substring of the error, so it may be just the stable beginning of the
        // message.
        const char* reason;
        bool headerReads;  // the header alone looks fine
    };
    // Cutting 12 bytes removes exactly the IEND chunk, while 30 also takes the checksum and 14
    // bytes before it. Dropping size - 8 keeps only the 8-byte signature. 4097 is the smallest
    // side over the cap.
    const Case cases[] = {
        {"truncated Huffman table", zxtest::truncatedHuffmanJPEG(), "damaged JPEG", false},
        {"Huffman counts above 256", zxtest::oversizedHuffmanJPEG(), "damaged JPEG", false},
        {"12000 x 12000 PNG", zxtest::palettePNG(12000), "12000x12000 is larger than 4096x4096", false},
        {"one pixel too wide", zxtest::palettePNG(4097), "4097x4097 is larger than 4096x4096", false},
        {"PNG cut short", cut(png, 30), "damaged PNG", true},
        {"PNG without its end", cut(png, 12), "damaged PNG: truncated data", true},
        {"PNG with a damaged checksum", badCrc, "damaged PNG", true},
        {"JPEG cut short", cut(jpeg, 12), "damaged JPEG", true},
        {"GIF", bytesOf("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), "not a PNG or JPEG", false},
        {"BMP", bytesOf("BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"), "not a PNG or JPEG", false},
        {"a JSON answer", bytesOf("{\"status\":\"0\"}"), "not a PNG or JPEG", false},
        {"PNG signature alone", cut(png, png.size() - 8), "PNG without a header", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        std::string error;
        // The caller allows sides up to 1048576, yet the expected messages name 4096: the decoder
        // applies its own cap however large the argument is.
        EXPECT_FALSE(decodeImage(c.bytes.data(), c.bytes.size(), 1 << 20, image, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.rgba.empty());
        int w = 0, h = 0;
        EXPECT_EQ(readImageHeader(c.bytes.data(), c.bytes.size(), 1 << 20, w, h), c.headerReads);
    }

    Image image;
    std::string error;
    EXPECT_FALSE(decodeImage(nullptr, 0, 4096, image, &error));
    EXPECT_EQ(error, "no image data");
    // One byte over the limit, and starting with a valid PNG so that the refusal has to come from
    // the length and not from an unknown format.
    std::vector<unsigned char> huge(ImageLimits::kMaxEncodedBytes + 1, 0);
    std::copy(png.begin(), png.end(), huge.begin());
    EXPECT_FALSE(decodeImage(huge.data(), huge.size(), 4096, image, &error));
    EXPECT_NE(error.find("more than a picture may have"), std::string::npos) << error;
}

// Small files that cost a careless decoder seconds: rows followed by gigabytes of zeros in the same stream,
// text that inflates to gigabytes, a large picture in hundreds of scans. The decode stops after the rows,
// never unpacks text and reads only as many scans as the picture's size allows, so each takes a moment of
// the decoding thread (the first took 17 s, the second 8 s).
TEST(ImageDecoder, DecodingWorkIsBoundedWhateverTheDataClaims)
{
    // The two JPEGs have the same 253 scans but differ 16 times in area: the large one is held to
    // 64 scans, the small one may use them all.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* refusal;  // null: the picture decodes
    } cases[] = {
        {"4096 x 4096 rows, then 8 GiB of zeros in the same stream", zxtest::zeroTailPNG(4096, uint64_t(8) << 30),
         "damaged PNG: the compressed data goes on after the last row"},
        {"500 text chunks of 8 MiB each", zxtest::textBombPNG(500), nullptr},
        {"a 4096 x 4096 JPEG in 253 scans", zxtest::manyScansJPEG(4096),
         "damaged JPEG: more than 64 scans for a picture of this size"},
        {"a 1024 x 1024 JPEG in 253 scans", zxtest::manyScansJPEG(1024), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the encoded size limit from being what refuses the bytes, which would leave the
        // costly path untested.
        ASSERT_LE(c.bytes.size(), ImageLimits::kMaxEncodedBytes);
        Image image;
        std::string error;
        timespec before{}, after{};
        // Counts CPU time of this thread alone, so a busy machine does not fail the test; work
        // moved to another thread would not be counted.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        EXPECT_EQ(decodeImage(c.bytes.data(), c.bytes.size(), 4096, image, &error), c.refusal == nullptr) << error;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        // The nanosecond difference may be negative and still adds up: from 1.9 s to 2.1 s gives 1
        // - 0.8 = 0.2.
        const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
        EXPECT_LT(seconds, 2.0) << "of this thread's own time";
        if (c.refusal) {
            EXPECT_EQ(error, c.refusal);
        }
    }
}

TEST(ImageDecoder, SideLimitIsTheSmallerOfTheCapAndTheDevice)
{
    EXPECT_EQ(maxImageSide(), ImageLimits::kMaxSide);  // no GL here: the fixed size, capped
    // Below the cap the override decides, and Image::decode, which takes no limit argument,
    // follows it: 17 is refused against 16.
    Configuration::getInstance()->setMaxTextureSizeOverride(16);
    EXPECT_EQ(maxImageSide(), 16);
    const std::vector<unsigned char> png = zxtest::palettePNG(17);
    Image image;
    std::string error;
    EXPECT_FALSE(Image::decode(png.data(), png.size(), image, &error));
    EXPECT_EQ(error, "17x17 is larger than 16x16");
    Configuration::getInstance()->setMaxTextureSizeOverride(1 << 20);
    EXPECT_EQ(maxImageSide(), ImageLimits::kMaxSide);
    // Zero removes the override, so the 17 x 17 picture refused above now decodes. The
    // Configuration is shared, and a leftover limit would reach later tests.
    Configuration::getInstance()->setMaxTextureSizeOverride(0);
    EXPECT_TRUE(Image::decode(png.data(), png.size(), image, &error)) << error;
}

TEST(Texture, WithoutGLADamagedPictureIsRefusedWithALogLine)
{
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it must be removed before this function
    // returns.
    setLogSink([&lines](const std::string& line) { lines.push_back(line); });
    const std::vector<unsigned char> png = cut(zxtest::solidPNG(40, 40, Color4B(1, 2, 3, 255)), 25);
    EXPECT_EQ(Texture2D::createWithData(png.data(), png.size(), "cut.png"), nullptr);
    const std::vector<unsigned char> whole = zxtest::solidPNG(40, 40, Color4B(1, 2, 3, 255));
    Texture2D* texture = Texture2D::createWithData(whole.data(), whole.size(), "whole.png");
    // Comes before the ASSERT, which returns at once on failure and would leave the sink pointing
    // at a dead vector.
    setLogSink(nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 40);
    // Exactly one line: the damaged picture logs its failure and the whole one logs nothing.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Failed to load texture 'cut.png': damaged PNG"), std::string::npos) << lines[0];
    // Last, because texture is a raw pointer with no RefPtr keeping it alive across the drain.
    AutoreleasePool::instance().drain();
}
