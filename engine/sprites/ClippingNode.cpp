/*
 * Draws a node's children through a mask made by another node. The mask is held apart from the
 * child list, so enter, exit and cleanup calls are passed to it by hand: after the base class on
 * the way in, before it on the way out. A visit makes two passes over the renderer, first the mask
 * and then the ordinary subtree.
 */
#include "engine/sprites/ClippingNode.h"

#include "engine/render/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil)
{
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

// On a running node the old stencil gets its exit calls and the new one its enter calls, since the
// forwarding methods below won't run again for this swap. The local reference keeps the old
// stencil alive until it has been replaced.
void ClippingNode::setStencil(Node* stencil)
{
    if (stencil == stencil_.get()) return;
    RefPtr<Node> old = stencil_;
    if (old && isRunning()) {
        old->onExitTransitionDidStart();
        old->onExit();
    }
    stencil_ = stencil;
    if (stencil && isRunning()) {
        stencil->onEnter();
        stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart()
{
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit()
{
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup()
{
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!isVisible()) return;
    if (!stencil_) {
        // Nothing to clip by: an empty stencil shows nothing (inverted: everything).
        if (inverted_) Node::visit(renderer, parentToWorld);
        return;
    }
    // The stencil has no parent link to rely on here, so this node's own transform is applied for
    // it; Node::visit below is handed the parent's transform instead.
    AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Holds this node until endStencil has closed the pass, even if something run by the visits
    // releases it.
    RefPtr<Node> keep(this);
    renderer.beginStencil(alphaThreshold_, inverted_);
    stencil_->visit(renderer, world);
    renderer.beginClippedContent();
    Node::visit(renderer, parentToWorld);
    renderer.endStencil();
}

}  // namespace engine
