#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureRegion.h"

namespace engine {

// A textured quad: a whole picture, a rectangle of a texture (in texture pixels) or a sprite frame. Its content
// size is the picture's size in design units (pixels / content scale factor). Holds its texture and frame.
// Colour and opacity (the node's displayed ones) tint the texture. With no texture, a texture rectangle makes
// a plain block of the sprite's colour.
class Sprite : public Node {
public:
    static Sprite* create();
    // Through the texture cache; null when the file is missing or does not decode.
    static Sprite* create(const std::string& file);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false);
    // Image bytes in memory (format detected from the bytes); the sprite holds the texture.
    static Sprite* createWithImageData(const unsigned char* data, size_t size);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithSpriteFrameName(const std::string& frameName);
    bool initWithSpriteFrame(SpriteFrame* frame);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false);
    bool initWithImageData(const unsigned char* data, size_t size);

    // Shows another frame; the content size follows it. A name that is not in the cache changes nothing.
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Name of the frame shown ("" if the sprite shows no named frame).
    std::string getFrameName() const;
    // The picture file it was made from ("" for frames, textures and bytes).
    const std::string& getFileName() const { return fileName_; }
    bool isFrameDisplayed(SpriteFrame* frame) const { return frame && frame == frame_.get(); }

    // Keeps the texture rectangle when the new texture is large enough, else shows the whole texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // In texture pixels; the content size becomes the rectangle's size in design units.
    void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedSizeInPixels);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // Mirror left to right / top to bottom about the centre (the content size does not change).
    void setFlippedX(bool flipped)
    {
        flippedX_ = flipped;
        geometryDirty_ = true;
    }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped)
    {
        flippedY_ = flipped;
        geometryDirty_ = true;
    }
    bool isFlippedY() const { return flippedY_; }

    // Null: the renderer's default textured program. The sprite holds the program.
    void setGLProgram(GLProgram* program) { program_ = program; }
    GLProgram* getGLProgram() const { return program_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quad this sprite would draw under nodeToWorld (world positions, vertex colour, texture coordinates).
    Quad buildQuad(const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void updateContentSizeFromRect();
    // The quad's corners in node space and their texture coordinates, kept until the picture or flips change.
    void updateGeometry() const;
    // Inlined into draw, which every visible sprite runs every frame.
    [[gnu::always_inline]] inline void writeQuad(Quad& quad, const AffineTransform& nodeToWorld, const Color4B& color) const;

    // What draw reads first, side by side.
    RefPtr<Texture2D> texture_;
    RefPtr<GLProgram> program_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();
    mutable bool geometryDirty_ = true;
    mutable float geometryScale_ = 0.f;  // content scale factor the geometry was worked out for
    mutable const Texture2D* geometryTexture_ = nullptr;
    mutable float x0_ = 0.f, y0_ = 0.f, x1_ = 0.f, y1_ = 0.f;
    mutable Vec2 uvBL_, uvBR_, uvTL_, uvTR_;

    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 offsetInPixels_;
    Size untrimmedInPixels_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::string fileName_;
};

} // namespace engine
