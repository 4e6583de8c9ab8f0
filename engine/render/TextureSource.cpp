/*
 * Reads a picture from disk into the form a texture is uploaded from: ETC1 blocks out of KTX
 * siblings, or decoded and premultiplied pixels. The GL questions are answered beforehand by
 * pickTextureCompression, and the loader takes that answer and the size limit as arguments, so it
 * makes no GL call itself. It tries the siblings first and falls back to the picture when they are
 * absent or do not fit. The KTX parser accepts one narrow shape of file, a single ETC1 level, and
 * checks each length before it reads by it.
 */
#include "engine/render/TextureSource.h"

#include "engine/io/FileUtils.h"
#include "engine/render/GLContext.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

constexpr uint32_t kEtc1 = 0x8D64;  // GL_ETC1_RGB8_OES
// Atomic because the setter may run on a different thread from the one that picks.
std::atomic<bool> g_allowed{true};

// Needs four readable bytes at p. They are copied because p may be unaligned; with swap the byte
// order is reversed, so 0x01020304 becomes 0x04030201.
uint32_t read32(const unsigned char* p, bool swap)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if (swap) v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return v;
}

}  // namespace

TextureCompression pickTextureCompression()
{
    static unsigned askedFor = 0;
    static TextureCompression picked = TextureCompression::None;
    if (!g_allowed.load() || !GLContext::isCurrent()) return TextureCompression::None;
    // The extension is looked up again only when the context generation differs from the last one
    // asked. The early return above leaves the stored pick alone, so allowing compression again in
    // the same context needs no new lookup.
    if (askedFor != GLContext::generation()) {
        picked = !GLContext::isDesktop() && GLContext::hasExtension("GL_OES_compressed_ETC1_RGB8_texture")
                     ? TextureCompression::Etc1
                     : TextureCompression::None;
        askedFor = GLContext::generation();
    }
    return picked;
}

void setTextureCompressionAllowed(bool allowed) { g_allowed.store(allowed); }

const char* textureCompressionName(TextureCompression compression)
{
    return compression == TextureCompression::Etc1 ? "etc1" : "none";
}

// ETC1 stores 4x4 pixel blocks of 8 bytes, and a partly covered block counts whole: 5x4 pixels
// take 2 * 1 * 8 = 16 bytes.
size_t etc1Bytes(int width, int height) { return size_t((width + 3) / 4) * size_t((height + 3) / 4) * 8; }

std::string compressedSiblingPath(const std::string& picturePath, bool alpha)
{
    const size_t slash = picturePath.find_last_of('/');
    const size_t dot = picturePath.find_last_of('.');
    // A dot before the last slash belongs to a directory, not to an extension: "a.b/pic" keeps its
    // whole path and gives "a.b/pic.ktx".
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? picturePath
                                 : picturePath.substr(0, dot);
    return stem + (alpha ? ".alpha.ktx" : ".ktx");
}

// The output arguments are written only after the last check, so a false return leaves them as
// they were.
bool parseEtc1Ktx(const unsigned char* data, size_t size, int& width, int& height, std::vector<unsigned char>& blocks)
{
    static const unsigned char kId[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    constexpr size_t kHeader = 64;
    // Room for the header and the four-byte level length is required up front; the header reads
    // and the subtractions from size below depend on it.
    if (!data || size < kHeader + 4 || std::memcmp(data, kId, 12) != 0) return false;
    const uint32_t order = read32(data + 12, false);
    if (order != 0x04030201 && order != 0x01020304) return false;
    // The mark reads as 0x04030201 when the file has this machine's byte order; otherwise the
    // header fields and the level length are swapped.
    const bool swap = order != 0x04030201;
    auto field = [&](int i) { return read32(data + 16 + 4 * size_t(i), swap); };
    // glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat, width, height, depth, array elements,
    // faces, mipmap levels, key-value bytes
    const uint32_t w = field(5), h = field(6), keyValueBytes = field(11);
    // Zero glType and glFormat mark compressed data in KTX. The side limits are checked while the
    // values are still unsigned, before they are cast to int.
    if (field(0) != 0 || field(2) != 0 || field(3) != kEtc1 || field(7) != 0 || field(8) != 0 || field(9) != 1 ||
        field(10) != 1 || w == 0 || h == 0 || w > uint32_t(ImageLimits::kMaxSide) || h > uint32_t(ImageLimits::kMaxSide))
        return false;
    // Subtracting from size avoids an overflow that adding a huge keyValueBytes could cause. With
    // size 100 at most 32 is accepted, which puts the level length at bytes 96 to 99.
    if (keyValueBytes > size - kHeader - 4) return false;
    const size_t at = kHeader + keyValueBytes;
    const size_t expected = etc1Bytes(int(w), int(h));
    // The stored length must match the picture size exactly (8x8 needs 32), while extra bytes
    // after the blocks are tolerated.
    if (read32(data + at, swap) != expected || size - at - 4 < expected) return false;
    width = int(w);
    height = int(h);
    blocks.assign(data + at + 4, data + at + 4 + expected);
    return true;
}

bool loadTextureSource(const std::string& fullPath, TextureCompression compression, int maxSide, TextureSource& out,
                       std::string* error)
{
    FileUtils* files = FileUtils::getInstance();
    out = TextureSource();
    if (compression == TextureCompression::Etc1) {
        const std::string colourPath = compressedSiblingPath(fullPath, false);
        if (files->isFileExist(colourPath)) {
            std::vector<unsigned char> colour = files->getDataFromFile(colourPath);
            int w = 0, h = 0;
            // A sibling larger than maxSide counts as unusable, which sends the load on to the
            // picture itself.
            bool ok = parseEtc1Ktx(colour.data(), colour.size(), w, h, out.colour.blocks) && w <= maxSide && h <= maxSide;
            const std::string alphaPath = compressedSiblingPath(fullPath, true);
            if (ok && files->isFileExist(alphaPath)) {
                std::vector<unsigned char> alpha = files->getDataFromFile(alphaPath);
                int aw = 0, ah = 0;
                // A bad or differently sized alpha rejects the colour too: empty alpha blocks mean
                // opaque, so keeping the colour alone would lose the transparency.
                ok = parseEtc1Ktx(alpha.data(), alpha.size(), aw, ah, out.alpha.blocks) && aw == w && ah == h;
            }
            if (ok) {
                out.compression = compression;
                out.width = w;
                out.height = h;
                return true;
            }
            // The reset also drops colour blocks that were already stored before the alpha failed.
            out = TextureSource();  // damaged or mismatched siblings: the picture itself still loads
        }
    }
    std::vector<unsigned char> data = files->getDataFromFile(fullPath);
    if (data.empty()) {
        if (error) *error = "file is empty or unreadable";
        return false;
    }
    if (!decodeImage(data.data(), data.size(), maxSide, out.image, error)) return false;
    // The colour blocks are premultiplied as well, so both routes hand over the same kind of
    // colour.
    out.image.premultiply();
    out.width = out.image.width;
    out.height = out.image.height;
    return true;
}

}  // namespace engine
