// zx-texcompress DIR: gives every picture under DIR (PNG or JPEG) GPU-compressed siblings the engine loads instead
// of decoding the picture, where the device takes them: NAME.ktx holds the colour as ETC1 blocks (premultiplied
// by alpha, as the engine keeps every texture) and, for a picture that is not opaque, NAME.alpha.ktx its alpha as
// a second ETC1 picture (grey). ETC1 is what every OpenGL ES 2.0 phone samples natively, at a quarter of the
// memory of RGBA with the alpha plane and an eighth without. A sibling newer than its picture is kept, and
// siblings whose picture is gone are removed.
#include <android/ETC1/etc1.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEtc1 = 0x8D64;  // GL_ETC1_RGB8_OES
constexpr uint32_t kRgb = 0x1907;   // GL_RGB

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&v);  // KTX is written in the writer's byte order
    out.insert(out.end(), b, b + 4);
}

// One level of ETC1 blocks in a KTX 1.1 file, the container every texture tool reads.
std::vector<uint8_t> ktx(uint32_t width, uint32_t height, const std::vector<uint8_t>& blocks)
{
    static const uint8_t id[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(id, id + 12);
    put32(out, 0x04030201);
    for (uint32_t v : {0u, 1u, 0u, kEtc1, kRgb, width, height, 0u, 0u, 1u, 1u, 0u}) put32(out, v);
    put32(out, uint32_t(blocks.size()));
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

std::vector<uint8_t> encode(const std::vector<uint8_t>& rgb, int width, int height)
{
    std::vector<uint8_t> blocks(etc1_get_encoded_data_size(uint32_t(width), uint32_t(height)));
    etc1_encode_image(rgb.data(), uint32_t(width), uint32_t(height), 3, uint32_t(width) * 3, blocks.data());
    return blocks;
}

bool write(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);  // whole or not at all: a stopped build leaves no half file behind
    return !ec;
}

fs::path sibling(const fs::path& picture, const char* suffix)
{
    fs::path p = picture;
    return p.replace_extension(suffix);
}

bool upToDate(const fs::path& picture, const fs::path& made)
{
    std::error_code ec;
    return fs::exists(made, ec) && fs::last_write_time(made, ec) >= fs::last_write_time(picture, ec);
}

bool compress(const fs::path& picture)
{
    const fs::path colourPath = sibling(picture, ".ktx"), alphaPath = sibling(picture, ".alpha.ktx");
    std::error_code ec;
    if (upToDate(picture, colourPath) && (upToDate(picture, alphaPath) || !fs::exists(alphaPath, ec))) return true;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(picture.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "zx-texcompress: cannot read %s\n", picture.string().c_str());
        return false;
    }
    const size_t n = size_t(w) * size_t(h);
    std::vector<uint8_t> colour(n * 3), alpha(n * 3);
    bool opaque = true;
    for (size_t i = 0; i < n; ++i) {
        const unsigned a = pixels[i * 4 + 3];
        opaque = opaque && a == 255;
        for (int c = 0; c < 3; ++c) colour[i * 3 + c] = uint8_t((pixels[i * 4 + c] * a + 127) / 255);  // as the engine does
        alpha[i * 3] = alpha[i * 3 + 1] = alpha[i * 3 + 2] = uint8_t(a);
    }
    stbi_image_free(pixels);
    bool ok = write(colourPath, ktx(uint32_t(w), uint32_t(h), encode(colour, w, h)));
    if (opaque) {
        fs::remove(alphaPath, ec);
    } else {
        ok = write(alphaPath, ktx(uint32_t(w), uint32_t(h), encode(alpha, w, h))) && ok;
    }
    return ok;
}

bool isPicture(const fs::path& p)
{
    const std::string ext = p.extension().string();
    return ext == ".png" || ext == ".jpg";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zx-texcompress DIR\n");
        return 2;
    }
    std::vector<fs::path> pictures, orphans;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(argv[1], ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (isPicture(p)) {
            pictures.push_back(p);
        } else if (p.extension() == ".ktx") {
            // NAME.ktx or NAME.alpha.ktx: an orphan when neither NAME.png nor NAME.jpg is there.
            std::string stem = name.substr(0, name.size() - 4);
            if (stem.size() > 6 && stem.compare(stem.size() - 6, 6, ".alpha") == 0) stem.resize(stem.size() - 6);
            const fs::path dir = p.parent_path();
            if (!fs::exists(dir / (stem + ".png"), ec) && !fs::exists(dir / (stem + ".jpg"), ec)) orphans.push_back(p);
        }
    }
    if (ec) {
        std::fprintf(stderr, "zx-texcompress: cannot list %s\n", argv[1]);
        return 1;
    }
    for (const fs::path& p : orphans) fs::remove(p, ec);
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> pool;
    const unsigned workers = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < pictures.size();)
                if (!compress(pictures[i])) ++failures;
        });
    for (auto& t : pool) t.join();
    return failures == 0 ? 0 : 1;
}
