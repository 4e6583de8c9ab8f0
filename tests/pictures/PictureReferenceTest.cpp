// The statement pictures and the showcase still, drawn by their tools in this build, against the references kept
// in reference/: whatever batching, filtering or precision the renderer uses, what it draws must look the same.
// References are an eighth of the size (the mean colour of each 8 x 8 block), so a picture costs a few kilobytes
// and a sub-pixel change stays within the tolerance while a missing, moved or recoloured part does not.
// The statements are drawn twice: from the pictures' PNG and JPEG files (held to the sub-pixel tolerance) and from
// their ETC1 siblings, as a phone draws them, held to a looser bound that compression's block errors stay within
// and that a wrong picture still breaks (checked below on pictures spoilt on purpose).
//
// When a picture changes on purpose, write new references from a build that draws them right:
//   ZX_WRITE_PICTURE_REFERENCES=1 build/default/tests/pictures/pictures_test
// (after `ctest -R "statementshots|showcase"` has drawn them), and look at what changed before keeping it.
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kBlock = 8;

// Largest difference of one block's mean in one channel, and of the mean over all blocks.
struct Tolerance {
    int block;
    double mean;
};
constexpr Tolerance kExact{8, 0.5};
// ETC1 moves a block's mean by up to about 22 (a sharp outline across a 4 x 4 block) and the whole picture's by
// about 1.3 on these pictures.
constexpr Tolerance kCompressed{32, 2.0};

struct Difference {
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    double mean = 0;
};

struct Reduced {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // alpha always 255
};

bool load(const std::string& path, Image& image)
{
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(path);
    std::string error;
    return !bytes.empty() && Image::decode(bytes.data(), bytes.size(), image, &error);
}

Reduced reduce(const Image& image)
{
    Reduced out;
    out.width = image.width / kBlock;
    out.height = image.height / kBlock;
    out.rgba.assign(size_t(out.width) * out.height * 4, 255);
    for (int by = 0; by < out.height; ++by) {
        for (int bx = 0; bx < out.width; ++bx) {
            unsigned sum[3] = {0, 0, 0};
            for (int y = by * kBlock; y < (by + 1) * kBlock; ++y) {
                const unsigned char* p = &image.rgba[(size_t(y) * image.width + size_t(bx) * kBlock) * 4];
                for (int x = 0; x < kBlock; ++x, p += 4) {
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            unsigned char* q = &out.rgba[(size_t(by) * out.width + bx) * 4];
            for (int c = 0; c < 3; ++c) q[c] = static_cast<unsigned char>((sum[c] + kBlock * kBlock / 2) / (kBlock * kBlock));
        }
    }
    return out;
}

struct Picture {
    std::string name;       // of the reference
    std::string path;       // as drawn in this build
    Tolerance tolerance;
};

std::vector<Picture> pictures()
{
    std::vector<Picture> list;
    for (int n = 0; n <= 12; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "statement_%02d.png", n);
        list.push_back({name, std::string(ZX_STATEMENT_PICTURES) + "/" + name, kCompressed});
        list.push_back({name, std::string(ZX_UNCOMPRESSED_STATEMENT_PICTURES) + "/" + name, kExact});
    }
    list.push_back({"showcase.png", ZX_SHOWCASE_PICTURE, kExact});
    return list;
}

Difference compare(const Reduced& now, const Reduced& reference)
{
    Difference d;
    double total = 0;
    for (int y = 0; y < now.height; ++y) {
        for (int x = 0; x < now.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                size_t i = (size_t(y) * now.width + x) * 4 + c;
                int diff = std::abs(int(now.rgba[i]) - int(reference.rgba[i]));
                total += diff;
                if (diff > d.worst) {
                    d.worst = diff;
                    d.worstX = x * kBlock;
                    d.worstY = y * kBlock;
                }
            }
        }
    }
    d.mean = total / (double(now.width) * now.height * 3);
    return d;
}

bool within(const Difference& d, const Tolerance& t) { return d.worst <= t.block && d.mean <= t.mean; }

Reduced loadReference(const std::string& name)
{
    Image image;
    Reduced out;
    if (!load(std::string(ZX_PICTURE_REFERENCES) + "/" + name, image)) return out;
    out.width = image.width;
    out.height = image.height;
    out.rgba = image.rgba;
    return out;
}

}  // namespace

TEST(Pictures, LookAsTheyDidWithinTheirTolerance)
{
    const bool write = std::getenv("ZX_WRITE_PICTURE_REFERENCES") != nullptr;
    for (const Picture& picture : pictures()) {
        SCOPED_TRACE(picture.path);
        Image drawn;
        ASSERT_TRUE(load(picture.path, drawn)) << "not drawn: " << picture.path;
        Reduced now = reduce(drawn);
        if (write) {
            // References come from the exact pictures only.
            if (picture.tolerance.block == kExact.block) {
                ASSERT_TRUE(writePNG(std::string(ZX_PICTURE_REFERENCES) + "/" + picture.name, now.rgba.data(), now.width,
                                     now.height));
            }
            continue;
        }
        Reduced reference = loadReference(picture.name);
        ASSERT_FALSE(reference.rgba.empty()) << "no reference: " << picture.name;
        ASSERT_EQ(reference.width, now.width);
        ASSERT_EQ(reference.height, now.height);
        Difference d = compare(now, reference);
        EXPECT_LE(d.worst, picture.tolerance.block) << "block at (" << d.worstX << ", " << d.worstY << ") from the top left";
        EXPECT_LE(d.mean, picture.tolerance.mean);
    }
}

// The compressed pictures' bound is loose enough for ETC1 and still tight enough for a wrong picture: a part
// missing, a colour swapped, the picture moved, or another statement's picture.
TEST(Pictures, TheCompressedBoundStillCatchesAWrongPicture)
{
    if (std::getenv("ZX_WRITE_PICTURE_REFERENCES")) GTEST_SKIP() << "writing references";
    const std::string dir = ZX_STATEMENT_PICTURES;
    Image drawn;
    ASSERT_TRUE(load(dir + "/statement_05.png", drawn));
    const Reduced reference = loadReference("statement_05.png");
    ASSERT_FALSE(reference.rgba.empty());
    ASSERT_TRUE(within(compare(reduce(drawn), reference), kCompressed));  // the unspoilt picture passes

    struct Spoilt {
        const char* what;
        void (*spoil)(Image&);
    };
    const Spoilt spoilt[] = {
        {"a 24-pixel square of it black",
         [](Image& im) {
             for (int y = im.height / 2; y < im.height / 2 + 24; ++y)
                 for (int x = im.width / 2; x < im.width / 2 + 24; ++x)
                     for (int c = 0; c < 3; ++c) im.rgba[(size_t(y) * im.width + x) * 4 + c] = 0;
         }},
        {"red and blue swapped",
         [](Image& im) {
             for (size_t i = 0; i < im.rgba.size(); i += 4) std::swap(im.rgba[i], im.rgba[i + 2]);
         }},
        {"moved 8 pixels right",
         [](Image& im) {
             for (int y = 0; y < im.height; ++y)
                 for (int x = im.width - 1; x >= 8; --x)
                     for (int c = 0; c < 4; ++c)
                         im.rgba[(size_t(y) * im.width + x) * 4 + c] = im.rgba[(size_t(y) * im.width + x - 8) * 4 + c];
         }},
    };
    for (const Spoilt& s : spoilt) {
        Image image = drawn;
        s.spoil(image);
        EXPECT_FALSE(within(compare(reduce(image), reference), kCompressed)) << s.what;
    }
    Image other;
    ASSERT_TRUE(load(dir + "/statement_06.png", other));
    EXPECT_FALSE(within(compare(reduce(other), reference), kCompressed)) << "another statement's picture";
}
