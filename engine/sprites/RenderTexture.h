#pragma once

#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/GLObjects.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"

namespace engine {

// An off-screen canvas: nodes are drawn into its texture between begin() and end(), and its sprite child shows
// the result, centred on this node's position. Canvas space is design units with the origin at the canvas's
// bottom-left. It draws through the director's renderer (with no renderer or no GL context every call is
// accepted and nothing is drawn, so scenes behave the same in logic tests). What was drawn is read back
// when the drawing ends and kept, so a new GL context shows the same picture (restoreGL).
class RenderTexture : public Node, public GLRestorable {
public:
    // Size in design units; the texture has that size times the content scale factor in pixels.
    static RenderTexture* create(int width, int height);
    RenderTexture();
    ~RenderTexture() override;
    bool init() override { return init(0, 0); }
    bool init(int width, int height);

    void begin();
    // begin() and clear to the colour (components 0..1, straight alpha).
    void beginWithClear(float r, float g, float b, float a);
    // Draws node and its children as placed in canvas space. Only between begin() and end().
    void visitNode(Node* node);
    void end();
    // Clears outside begin()/end() as well.
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }

    Sprite* getSprite() const { return sprite_.get(); }
    Texture2D* getTexture() const { return texture_.get(); }
    // The canvas's pixels, RGBA top row first (empty without GL).
    std::vector<unsigned char> readPixels();
    // GLRestorable: a canvas whose texture was lost is made again with the pixels drawn last.
    void restoreGL() override;

private:
    Renderer& renderer();
    bool ensureFramebuffer();
    void releaseGL();

    RefPtr<Texture2D> texture_;
    RefPtr<Sprite> sprite_;
    std::unique_ptr<Renderer> fallback_;  // counts draws when the director has no renderer
    Renderer* drawingWith_ = nullptr;
    Size sizeInUnits_;
    std::vector<unsigned char> kept_;  // the canvas as the last drawing left it, GL's row order
    unsigned framebuffer_ = 0;
    unsigned stencil_ = 0;
    unsigned generation_ = 0;
    bool drawing_ = false;
};

} // namespace engine
