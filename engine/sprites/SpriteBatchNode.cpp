/*
 * Builds a node that holds a reference to one texture, found through the texture cache by file
 * name or passed in directly; both routes end in initWithTexture, and a node whose init fails is
 * deleted so the caller gets null.
 */
#include "engine/sprites/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file)
{
    auto* node = new SpriteBatchNode();
    if (!node->initWithFile(file)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture)
{
    auto* node = new SpriteBatchNode();
    if (!node->initWithTexture(texture)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool SpriteBatchNode::init() { return Node::init(); }

bool SpriteBatchNode::initWithFile(const std::string& file)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Failed to create sprite batch '%s': no picture.", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture)
{
    if (!texture) {
        log("Failed to create sprite batch: no texture.");
        return false;
    }
    // The base init runs before the texture is stored, so a failure there leaves texture_ as it
    // was.
    if (!init()) return false;
    texture_ = texture;
    return true;
}

}  // namespace engine
