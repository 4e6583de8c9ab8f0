#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"

namespace engine {

// The GPU-compressed kinds a picture file may have beside it, made at build time.
enum class TextureCompression {
    None,
    // ETC1 colour blocks (premultiplied) in NAME.ktx and, unless the picture is opaque, its alpha as a second ETC1
    // picture in NAME.alpha.ktx: what every OpenGL ES 2.0 phone samples natively.
    Etc1,
};

// The compression the current context takes, asked of it once per context (main thread): ETC1 where it offers
// GL_OES_compressed_ETC1_RGB8_texture, none otherwise or when turned off. Desktop GL has no ETC1 of its own.
TextureCompression pickTextureCompression();
// On by default; off loads every picture from its PNG or JPEG (tests compare the two, tools may want exact pixels).
void setTextureCompressionAllowed(bool allowed);
const char* textureCompressionName(TextureCompression compression);

// ETC1 blocks of one picture plane.
struct CompressedPlane {
    std::vector<unsigned char> blocks;
};

// What a texture is made from: the decoded picture, or its compressed planes.
struct TextureSource {
    Image image;  // when compression is None
    TextureCompression compression = TextureCompression::None;
    int width = 0;
    int height = 0;
    CompressedPlane colour;
    CompressedPlane alpha;  // empty blocks: opaque
};

// The one way a texture is read from its file, on any thread: the compressed siblings of fullPath when
// `compression` names a kind and they are there (and well formed), else the picture itself decoded within maxSide
// and premultiplied. A context lost and made again loads the same file through here. False with a reason.
bool loadTextureSource(const std::string& fullPath, TextureCompression compression, int maxSide, TextureSource& out,
                       std::string* error = nullptr);

// The compressed sibling of a picture: "dir/name.png" -> "dir/name.ktx", or "dir/name.alpha.ktx" for the alpha.
std::string compressedSiblingPath(const std::string& picturePath, bool alpha);
// One ETC1 level from KTX bytes; false when they are not that (wrong format, size or length).
bool parseEtc1Ktx(const unsigned char* data, size_t size, int& width, int& height, std::vector<unsigned char>& blocks);
// Bytes of ETC1 blocks for a picture of that size.
size_t etc1Bytes(int width, int height);

} // namespace engine
