#include "engine/render/Renderer.h"

namespace engine {

Renderer::Renderer(bool useGL) : useGL_(useGL) {}

Renderer::~Renderer() = default;

void Renderer::beginFrame(const Size& viewportPixels, const Rect& designRect, const Color4F& clearColor)
{
    viewport_ = viewportPixels;
    designRect_ = designRect;
    pending_.clear();
    drawCalls_ = 0;
    quads_ = 0;
}

void Renderer::addQuad(Texture2D* texture, GLProgram* program, const BlendFunc& blend, const Quad& quad)
{
    if (!pending_.empty() &&
        (texture != current_.texture || program != current_.program || blend != current_.blend)) {
        issue();
    }
    current_ = Batch{texture, program, blend};
    pending_.push_back(quad);
}

void Renderer::flush()
{
    if (!pending_.empty()) issue();
}

void Renderer::endFrame()
{
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
}

void Renderer::issue()
{
    // The GL backend uploads pending_ and draws it here.
    ++drawCalls_;
    quads_ += static_cast<int>(pending_.size());
    pending_.clear();
}

} // namespace engine
