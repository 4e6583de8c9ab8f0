#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLObjects.h"
#include "engine/render/ImageDecoder.h"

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

    // A picture file found through FileUtils (fullPath as it resolved; name for log lines). Null and a log
    // line when it cannot be read or decoded.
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
    // GL, as the other inits). The one way a texture is loaded from a file or bytes.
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
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    // Linear (default) or nearest filtering; applies to the GL texture at once.
    void setAntiAliasTexParameters();
    void setAliasTexParameters();
    bool isAntiAlias() const { return antiAlias_; }
    // Renderer, with this texture bound: nearest sampling for a draw that shows texels one to one (where linear
    // filtering would change nothing but sub-pixel softening), else the texture's own filtering.
    void useNearestSampling(bool exact);
    // Bytes of every texture uploaded to GL and not yet released (four per pixel).
    static size_t residentBytes();

    // The factor between pixels and design units (1.0 for the full-size folder, 0.5 for half size).
    // The director forwards its own value here; sprites size themselves with it.
    static void setContentScaleFactor(float factor);
    static float getContentScaleFactor();

private:
    bool upload(const unsigned char* rgba);
    void releaseGL();

    int width_ = 0;
    int height_ = 0;
    std::string sourcePath_;
    std::string sourceName_;  // how log lines call it
    std::shared_ptr<const std::vector<unsigned char>> sourceBytes_;
    unsigned name_ = 0;
    unsigned generation_ = 0;
    bool premultiplied_ = true;
    bool antiAlias_ = true;
    int glFilter_ = 0;  // the filter the GL texture has now
};

} // namespace engine
