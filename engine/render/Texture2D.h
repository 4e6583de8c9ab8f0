#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/TextureSource.h"

namespace engine {

// A picture the renderer can draw. The pixel size is known with or without a GL context; the GL texture
// exists only when a context was current at creation (getName() is 0 otherwise). Pixels are kept
// premultiplied by alpha throughout, so every textured draw blends with ONE, ONE_MINUS_SRC_ALPHA.
class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // A picture file (a full path) through loadTextureSource: its compressed siblings where the context takes them,
    // else the picture decoded. Main thread. Null and a log line (naming it `name`, the path when empty) when
    // neither loads.
    static Texture2D* createWithFile(const std::string& fullPath, const std::string& name = std::string());
    // PNG or JPEG bytes in memory, decoded whole (with or without GL). Null and a log line when they do not
    // decode or exceed ImageLimits.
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
    // Uploads what loadTextureSource read (a decoded picture is premultiplied in place first). Nothing of the
    // source is kept: it can be dropped at once.
    bool initWithSource(TextureSource& source);
    bool initWithPixels(const unsigned char* rgba, int width, int height, bool premultiplied = false);
    // Makes the GL texture (contents undefined) for premultiplied pixels of that size; without a context only
    // the size is kept. It also begins an upload in parts, so a large picture can reach GL over several frames:
    // uploadRows then sends rows [firstRow, firstRow + rows) of the whole picture (top row first).
    bool initEmpty(int width, int height);
    void uploadRows(const unsigned char* rgba, int firstRow, int rows);
    // Replaces a rectangle (premultiplied pixels, top row first, width texels a row) of an uploaded texture.
    void uploadRegion(const unsigned char* rgba, int x, int y, int width, int height);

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
