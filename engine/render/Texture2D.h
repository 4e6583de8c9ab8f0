#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLObjects.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/TextureSource.h"

namespace engine {

// A picture the renderer can draw. The pixel size is known with or without a GL context; the GL texture
// exists only while a context is current to hold it (getName() is 0 otherwise). Pixels are kept
// premultiplied by alpha throughout, so every textured draw blends with ONE, ONE_MINUS_SRC_ALPHA.
//
// A texture remembers its source, not its pixels: the resource file it was read from, or the encoded bytes
// it was made from. When its context is lost it is read from that source again in the next one (restoreGL);
// a texture of generated pixels has no source, and its owner makes it again (labels, render textures).
class Texture2D : public Ref, public GLRestorable {
public:
    Texture2D();
    ~Texture2D() override;

    // A picture file found through FileUtils (fullPath as it resolved; name for log lines), read through
    // loadTextureSource: its compressed siblings where the context takes them, else the picture decoded. Main
    // thread. Null and a log line when neither loads.
    static Texture2D* createWithFile(const std::string& fullPath, const std::string& name);
    // PNG or JPEG bytes in memory, decoded whole (with or without GL). Null and a log line when they do not
    // decode or exceed ImageLimits. The encoded bytes are kept as the texture's source.
    static Texture2D* createWithData(const unsigned char* data, size_t size, const std::string& name = "bytes");
    // Straight-alpha RGBA pixels, top row first (labels and generated bitmaps). Null for empty sizes.
    static Texture2D* createWithPixels(const unsigned char* rgba, int width, int height);
    // An empty texture of the given pixel size (render targets); its contents are undefined until drawn.
    static Texture2D* createEmpty(int width, int height);

    // Two-phase creation entry points (createAutoreleased).
    bool init(const unsigned char* data, size_t size, const std::string& name);
    bool init(const unsigned char* rgba, int width, int height, bool premultiplied);
    // Premultiplies the image in place, then uploads it when a context is current.
    bool initWithImage(Image& image);
    bool initWithData(const unsigned char* data, size_t size, const std::string& name);
    bool initWithFile(const std::string& fullPath, const std::string& name);
    // Uploads what loadTextureSource read (a decoded picture is premultiplied in place first). Nothing of the
    // source's pixels or blocks is kept: it can be dropped at once (the file stays the texture's source).
    bool initWithSource(TextureSource& source);
    bool initWithPixels(const unsigned char* rgba, int width, int height, bool premultiplied = false);
    // Makes the GL texture (contents undefined) for premultiplied pixels of that size; without a context only
    // the size is kept. It also begins an upload in parts, so a large picture can reach GL over several frames:
    // uploadRows then sends rows [firstRow, firstRow + rows) of the whole picture (top row first).
    bool initEmpty(int width, int height);
    void uploadRows(const unsigned char* rgba, int firstRow, int rows);
    // Replaces a rectangle (premultiplied pixels, top row first, width texels a row) of an uploaded texture.
    void uploadRegion(const unsigned char* rgba, int x, int y, int width, int height);

    // What the texture is read from again in a new context: a resource file, or encoded bytes (shared, not
    // copied). For a texture whose pixels came another way (an upload in parts of a decoded file).
    void setSourceFile(const std::string& fullPath);
    void setSourceBytes(std::shared_ptr<const std::vector<unsigned char>> bytes);
    bool hasSource() const { return !sourcePath_.empty() || sourceBytes_; }
    // Reads, decodes and uploads the picture from its source, replacing the texture's pixels (with or without
    // GL, as the other inits). The one way a texture is loaded from a file (its compressed siblings where the
    // context takes them, through loadTextureSource) or bytes.
    bool loadFromSource();
    // GLRestorable: a texture with a source and no GL texture in the current context reads it again.
    void restoreGL() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Design units: pixels divided by the content scale factor.
    Size getContentSize() const;
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // GL texture id; 0 when there was no GL context.
    unsigned getName() const;
    // The second texture holding the alpha of a compressed picture that is not opaque (0 for every other).
    // Programs sample it as "u_texture_alpha" on texture unit 1; its green channel is the alpha.
    unsigned getAlphaName() const;
    // How the GL texture stores its pixels: "rgba", "bgra" or "etc1" (with a second plane for the alpha when
    // getAlphaName() is not 0).
    const char* storageName() const;
    TextureCompression compression() const { return compression_; }
    // Bytes of GL storage this texture holds (both planes of a compressed one); 0 without GL.
    size_t residentBytesOfTexture() const { return bytes_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // Linear (default) or nearest filtering; applies to the GL texture at once.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return antiAlias_; }
    // Renderer: binds the texture to unit 0 (and an alpha plane to unit 1, leaving unit 0 active) with nearest
    // sampling when exact (see useNearestSampling).
    void bindForDraw(bool exact);
    // Renderer, with this texture bound: nearest sampling for a draw that shows texels one to one (where linear
    // filtering would change nothing but sub-pixel softening), else the texture's own filtering.
    void useNearestSampling(bool exact);
    // Bytes of every texture uploaded to GL and not yet released (four per pixel, or the compressed blocks), and
    // of those the compressed textures' alone.
    static size_t residentBytes();
    static size_t compressedResidentBytes();

    // The factor between pixels and design units (1.0 for the full-size folder, 0.5 for half size).
    // The director forwards its own value here; sprites size themselves with it.
    static void setContentScaleFactor(float factor)
    {
        if (factor > 0.f) contentScale_ = factor;
    }
    // Inline: every sprite's draw asks.
    static float getContentScaleFactor() { return contentScale_; }

private:
    static inline float contentScale_ = 1.f;

    bool upload(const unsigned char* rgba);
    bool uploadCompressed(const TextureSource& source);
    void releaseGL();
    void applyFilter(int filter);

    int width_ = 0;
    int height_ = 0;
    std::string sourcePath_;
    std::string sourceName_;  // how log lines call it
    std::shared_ptr<const std::vector<unsigned char>> sourceBytes_;
    unsigned name_ = 0;
    unsigned alphaName_ = 0;
    unsigned generation_ = 0;
    size_t bytes_ = 0;
    unsigned storage_ = 0;  // GL format of the storage
    TextureCompression compression_ = TextureCompression::None;
    bool premultiplied_ = true;
    bool antiAlias_ = true;
    int glFilter_ = 0;  // the filter the GL texture has now
};

} // namespace engine
