/*
 * Turns encoded files, raw pixels or compressed blocks into GL textures, and rebuilds those that
 * have a source when the context is replaced. Loading goes from loadFromSource through
 * initWithSource or initWithImage, which check the input, release the old GL objects, record the
 * size and hand over to uploadCompressed or upload. Without a current context both uploads succeed
 * with just the size set. A GL name counts only together with the generation it was made in, and
 * releaseGL must run before a new name is stored, or the old object and its share of the byte
 * totals would be left behind.
 */
#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLContext.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

namespace engine {

namespace {
std::atomic<size_t> g_residentBytes{0};
// A part of g_residentBytes, not an addition to it: a compressed texture is counted in both.
std::atomic<size_t> g_compressedBytes{0};
constexpr GLenum kEtc1 = 0x8D64;  // GL_ETC1_RGB8_OES
}

Texture2D::Texture2D() : GLRestorable(Stage::Textures) {}

Texture2D::~Texture2D() { releaseGL(); }

// A name means something only in the context that made it, so after a change of generation this
// reads 0 although name_ still holds the old number until releaseGL.
unsigned Texture2D::getName() const { return generation_ == GLContext::generation() ? name_ : 0; }

unsigned Texture2D::getAlphaName() const { return generation_ == GLContext::generation() ? alphaName_ : 0; }

const char* Texture2D::storageName() const
{
    constexpr GLenum kBGRA = 0x80E1;
    return storage_ == kEtc1 ? "etc1" : storage_ == kBGRA ? "bgra" : "rgba";
}

bool Texture2D::initWithSource(TextureSource& source)
{
    if (source.compression == TextureCompression::None) return initWithImage(source.image);
    const size_t blocks = etc1Bytes(source.width, source.height);
    // The colour plane is required and the alpha plane optional, but both must have exactly the
    // byte count for this size, since GL rejects a compressed upload of any other length. ETC1
    // packs 4x4 pixels into 8 bytes, so 8x8 pixels take 4 blocks, 32 bytes.
    if (source.width <= 0 || source.height <= 0 || source.colour.blocks.size() != blocks ||
        (!source.alpha.blocks.empty() && source.alpha.blocks.size() != blocks)) {
        log("Failed to create texture '%dx%d': bad compressed picture.", source.width, source.height);
        return false;
    }
    releaseGL();
    width_ = source.width;
    height_ = source.height;
    premultiplied_ = true;
    compression_ = source.compression;
    return uploadCompressed(source);
}

bool Texture2D::uploadCompressed(const TextureSource& source)
{
    if (!GLContext::isCurrent()) return true;  // size only, as for pictures
    // ETC1 has no alpha channel, so a picture with alpha needs a second texture for it. Without
    // one, ids[1] stays 0 and alphaName_ becomes 0, which bindForDraw reads as a single texture.
    GLuint ids[2] = {0, 0};
    const bool withAlpha = !source.alpha.blocks.empty();
    glGenTextures(withAlpha ? 2 : 1, ids);
    GLObjects::made(GLObjects::Texture, withAlpha ? 2 : 1);
    glFilter_ = antiAlias_ ? GL_LINEAR : GL_NEAREST;
    const CompressedPlane* planes[2] = {&source.colour, &source.alpha};
    for (int i = 0; i < (withAlpha ? 2 : 1); ++i) {
        glBindTexture(GL_TEXTURE_2D, ids[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, kEtc1, width_, height_, 0, GLsizei(planes[i]->blocks.size()),
                               planes[i]->blocks.data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // One check covers both planes: if either failed, both textures are deleted and no member has
    // changed yet, so name_ stays 0 after the releaseGL in initWithSource.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        glDeleteTextures(withAlpha ? 2 : 1, ids);
        GLObjects::deleted(GLObjects::Texture, withAlpha ? 2 : 1);
        log("Failed to upload compressed texture '%dx%d': GL error 0x%x.", width_, height_, unsigned(err));
        return false;
    }
    name_ = ids[0];
    alphaName_ = ids[1];
    generation_ = GLContext::generation();
    storage_ = kEtc1;
    bytes_ = source.colour.blocks.size() + source.alpha.blocks.size();
    g_residentBytes += bytes_;
    g_compressedBytes += bytes_;
    return true;
}

// Pixels divided by the content scale: 200 pixels at scale 2 give 100 units.
Size Texture2D::getContentSize() const { return Size(width_ / contentScale_, height_ / contentScale_); }

Texture2D* Texture2D::createWithData(const unsigned char* data, size_t size, const std::string& name)
{
    return createAutoreleased<Texture2D>(data, size, name);
}

Texture2D* Texture2D::createWithFile(const std::string& fullPath, const std::string& name)
{
    auto* texture = new Texture2D();
    if (!texture->initWithFile(fullPath, name)) {
        // Deleted directly because the object has not been handed to autorelease yet; on success
        // the caller must retain it to keep it.
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

// Takes straight alpha: the false marks the pixels as not premultiplied. No source is recorded, so
// restoreGL can rebuild such a texture only after setSourceFile or setSourceBytes.
Texture2D* Texture2D::createWithPixels(const unsigned char* rgba, int width, int height)
{
    return createAutoreleased<Texture2D>(rgba, width, height, false);
}

Texture2D* Texture2D::createEmpty(int width, int height)
{
    auto* texture = new Texture2D();
    if (!texture->initEmpty(width, height)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::init(const unsigned char* data, size_t size, const std::string& name)
{
    return initWithData(data, size, name);
}

bool Texture2D::init(const unsigned char* rgba, int width, int height, bool premultiplied)
{
    return initWithPixels(rgba, width, height, premultiplied);
}

bool Texture2D::initWithData(const unsigned char* data, size_t size, const std::string& name)
{
    sourcePath_.clear();
    sourceName_ = name;
    // The encoded bytes are copied so that restoreGL can decode them again after the caller's
    // buffer is gone. Null data gives an empty vector whatever size says, so no pointer arithmetic
    // is done on null.
    sourceBytes_ = std::make_shared<const std::vector<unsigned char>>(data, data + (data ? size : 0));
    return loadFromSource();
}

bool Texture2D::initWithFile(const std::string& fullPath, const std::string& name)
{
    sourcePath_ = fullPath;
    sourceName_ = name;
    sourceBytes_.reset();
    return loadFromSource();
}

// Only records where a later restore reads from; nothing is loaded here. The bytes are dropped so
// that one source remains.
void Texture2D::setSourceFile(const std::string& fullPath)
{
    sourcePath_ = fullPath;
    sourceName_ = fullPath;
    sourceBytes_.reset();
}

void Texture2D::setSourceBytes(std::shared_ptr<const std::vector<unsigned char>> bytes)
{
    // loadFromSource prefers a path over bytes, so an old path left here would win over the new
    // bytes.
    sourcePath_.clear();
    sourceBytes_ = std::move(bytes);
}

bool Texture2D::loadFromSource()
{
    if (!sourcePath_.empty()) {
        // The file's compressed siblings where this context takes them, else the whole picture decoded (with or
        // without GL: a picture that loads headless loads on the device).
        TextureSource source;
        std::string error;
        if (!loadTextureSource(sourcePath_, pickTextureCompression(), maxImageSide(), source, &error)) {
            log("Failed to load texture '%s': %s.", sourceName_.c_str(), error.c_str());
            return false;
        }
        return initWithSource(source);
    }
    if (!sourceBytes_) {
        log("Failed to load texture '%s': it has no source to load from.", sourceName_.c_str());
        return false;
    }
    const std::vector<unsigned char>& data = *sourceBytes_;
    // The whole picture even without GL: a picture that loads headless loads on the device.
    Image image;
    std::string error;
    if (!Image::decode(data.data(), data.size(), image, &error)) {
        log("Failed to load texture '%s': %s.", sourceName_.c_str(), error.c_str());
        return false;
    }
    return initWithImage(image);
}

void Texture2D::restoreGL()
{
    // Does nothing when the texture already lives in the current context, was never given a size,
    // or has no source. Otherwise the load runs in full, and the releaseGL inside it takes the old
    // context's bytes off the totals before the new ones are added.
    if (getName() != 0 || width_ <= 0 || !hasSource() || !GLContext::isCurrent()) return;
    loadFromSource();  // logs when the source cannot be read any more
}

bool Texture2D::initWithImage(Image& image)
{
    // The product is widened to size_t before multiplying, because 32768 x 32768 x 4 does not fit
    // an int. A larger buffer is accepted; a shorter one would make GL read past its end.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() < size_t(image.width) * image.height * 4) {
        log("Failed to create texture '%dx%d': bad image.", image.width, image.height);
        return false;
    }
    // Must come before the upload, which sends the bytes as they are. It changes the caller's
    // image in place.
    image.premultiply();
    releaseGL();
    width_ = image.width;
    height_ = image.height;
    premultiplied_ = true;
    compression_ = TextureCompression::None;
    return upload(image.rgba.data());
}

bool Texture2D::initWithPixels(const unsigned char* rgba, int width, int height, bool premultiplied)
{
    if (!rgba || width <= 0 || height <= 0) {
        log("Failed to create texture '%dx%d': empty pixels.", width, height);
        return false;
    }
    Image image;
    image.width = width;
    image.height = height;
    // A copy, since initWithImage premultiplies in place and the caller's pixels are const.
    image.rgba.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    image.premultiplied = premultiplied;
    return initWithImage(image);
}

bool Texture2D::initEmpty(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("Failed to create texture '%dx%d': empty size.", width, height);
        return false;
    }
    releaseGL();
    width_ = width;
    height_ = height;
    premultiplied_ = true;
    compression_ = TextureCompression::None;
    // Null reserves storage without filling it, so the contents are undefined until something is
    // drawn or uploaded.
    return upload(nullptr);
}

// rgba points to the first row of the whole picture, not to firstRow; the offset is added below.
// Rows past the bottom are cut: with height 64, firstRow 60 and rows 10, four rows are sent.
void Texture2D::uploadRows(const unsigned char* rgba, int firstRow, int rows)
{
    if (!rgba || !name_ || generation_ != GLContext::generation() || !GLContext::isCurrent()) return;
    rows = std::min(rows, height_ - firstRow);
    if (firstRow < 0 || rows <= 0) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, firstRow, width_, rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    rgba + size_t(firstRow) * size_t(width_) * 4);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Here rgba holds just the region, its rows packed with no gap. A region that reaches outside the
// texture is ignored as a whole rather than cut, because the row length has to match width.
void Texture2D::uploadRegion(const unsigned char* rgba, int x, int y, int width, int height)
{
    if (!rgba || !name_ || generation_ != GLContext::generation() || !GLContext::isCurrent()) return;
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > width_ || y + height > height_) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool Texture2D::upload(const unsigned char* rgba)
{
    if (!GLContext::isCurrent()) return true;  // size only; nothing to draw with anyway
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (maxSize > 0 && (width_ > maxSize || height_ > maxSize)) {
        log("Failed to upload texture '%dx%d': larger than the device's %d.", width_, height_, int(maxSize));
        return false;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    GLObjects::made(GLObjects::Texture);
    glBindTexture(GL_TEXTURE_2D, id);
    // The alignment is context state that other code may have changed. At 8, for example, GL would
    // expect a 3-pixel row of 12 bytes to be padded to 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glFilter_ = antiAlias_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLenum storage = GLContext::textureStorageFormat();
    // The pixels are RGBA, so passing them here under another format would mix up the channels. In
    // that case this call only allocates, and the sub-image call below uploads them with their
    // real format.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, storage, GL_UNSIGNED_BYTE,
                 storage == GL_RGBA ? rgba : nullptr);
    if (rgba && storage != GL_RGBA)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        glDeleteTextures(1, &id);
        GLObjects::deleted(GLObjects::Texture);
        log("Failed to upload texture '%dx%d': GL error 0x%x.", width_, height_, unsigned(err));
        return false;
    }
    name_ = id;
    generation_ = GLContext::generation();
    storage_ = storage;
    // Four bytes per pixel, so 256x128 counts as 131072. The same figure is kept for releaseGL to
    // subtract later.
    bytes_ = size_t(width_) * size_t(height_) * 4;
    g_residentBytes += bytes_;
    return true;
}

size_t Texture2D::residentBytes() { return g_residentBytes.load(); }

size_t Texture2D::compressedResidentBytes() { return g_compressedBytes.load(); }

// Leaves texture unit 0 active with the colour plane bound, and the alpha plane, if there is one,
// on unit 1.
void Texture2D::bindForDraw(bool exact)
{
    const int wanted = exact || !antiAlias_ ? GL_NEAREST : GL_LINEAR;
    if (alphaName_) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, alphaName_);
        // The alpha plane comes first because both planes share glFilter_, and useNearestSampling
        // updates it. In the other order this test would find no change and the alpha plane would
        // keep its old filter.
        if (wanted != glFilter_) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wanted);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wanted);
        }
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    useNearestSampling(exact);
}

void Texture2D::applyFilter(int filter)
{
    // With no live texture nothing needs setting: the callers have already stored antiAlias_, and
    // the next upload takes its filter from there.
    if (!name_ || generation_ != GLContext::generation() || !GLContext::isCurrent()) return;
    glFilter_ = filter;
    for (GLuint id : {GLuint(alphaName_), GLuint(name_)}) {
        if (!id) continue;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Acts on whatever is bound to the active unit, so this texture must be bound first. The GL calls
// are skipped when the filter is already right, which keeps repeated draws cheap.
void Texture2D::useNearestSampling(bool exact)
{
    int wanted = exact || !antiAlias_ ? GL_NEAREST : GL_LINEAR;
    if (wanted == glFilter_) return;
    glFilter_ = wanted;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, wanted);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, wanted);
}

void Texture2D::setAntiAliasTexParameters()
{
    antiAlias_ = true;
    applyFilter(GL_LINEAR);
}

void Texture2D::setAliasTexParameters()
{
    antiAlias_ = false;
    applyFilter(GL_NEAREST);
}

void Texture2D::releaseGL()
{
    // Tests name_ rather than getName(), so a texture from an older context still leaves the
    // totals. The generation goes along with the name because the same number may belong to
    // another object in the current context.
    if (name_) {
        g_residentBytes -= bytes_;
        if (storage_ == kEtc1) g_compressedBytes -= bytes_;
        GLObjects::release(GLObjects::Texture, name_, generation_);
        if (alphaName_) GLObjects::release(GLObjects::Texture, alphaName_, generation_);
    }
    // Cleared only after the totals were reduced, which needs bytes_ and storage_. With name_ at 0
    // a second call subtracts nothing.
    name_ = 0;
    alphaName_ = 0;
    bytes_ = 0;
    storage_ = 0;
}

}  // namespace engine
