// The statement pictures and the showcase still, drawn by their tools in this build, against the references kept
// in reference/: whatever batching, filtering or precision the renderer uses, what it draws must look the same.
// References are an eighth of the size (the mean colour of each 8 x 8 block), so a picture costs a few kilobytes
// and a sub-pixel change stays within the tolerance while a missing, moved or recoloured part does not.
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
constexpr int kMaxBlockDifference = 8;
constexpr double kMaxMeanDifference = 0.5;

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

std::vector<std::pair<std::string, std::string>> pictures()
{
    std::vector<std::pair<std::string, std::string>> list;
    for (int n = 0; n <= 12; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "statement_%02d.png", n);
        list.emplace_back(name, std::string(ZX_STATEMENT_PICTURES) + "/" + name);
    }
    list.emplace_back("showcase.png", ZX_SHOWCASE_PICTURE);
    return list;
}

}  // namespace

TEST(Pictures, LookAsTheyDidWithinASubPixelTolerance)
{
    const bool write = std::getenv("ZX_WRITE_PICTURE_REFERENCES") != nullptr;
    for (const auto& [name, path] : pictures()) {
        SCOPED_TRACE(name);
        Image drawn;
        ASSERT_TRUE(load(path, drawn)) << "not drawn: " << path;
        Reduced now = reduce(drawn);
        const std::string referencePath = std::string(ZX_PICTURE_REFERENCES) + "/" + name;
        if (write) {
            ASSERT_TRUE(writePNG(referencePath, now.rgba.data(), now.width, now.height));
            continue;
        }
        Image reference;
        ASSERT_TRUE(load(referencePath, reference)) << "no reference: " << referencePath;
        ASSERT_EQ(reference.width, now.width);
        ASSERT_EQ(reference.height, now.height);
        int worst = 0, worstX = 0, worstY = 0;
        double total = 0;
        for (int y = 0; y < now.height; ++y) {
            for (int x = 0; x < now.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    size_t i = (size_t(y) * now.width + x) * 4 + c;
                    int d = std::abs(int(now.rgba[i]) - int(reference.rgba[i]));
                    total += d;
                    if (d > worst) {
                        worst = d;
                        worstX = x * kBlock;
                        worstY = y * kBlock;
                    }
                }
            }
        }
        const double mean = total / (double(now.width) * now.height * 3);
        EXPECT_LE(worst, kMaxBlockDifference) << "block at (" << worstX << ", " << worstY << ") from the top left";
        EXPECT_LE(mean, kMaxMeanDifference);
    }
}
