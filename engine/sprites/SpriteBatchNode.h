#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

// A parent for sprites cut from one sheet's picture. It holds that picture while it lives, so the sheet's
// texture stays loaded even after the texture cache lets go. Its children draw in one batch as long as they
// share the texture, program and blend (the renderer batches any run of equal state; nothing here reorders).
class SpriteBatchNode : public Node {
public:
    // Through the texture cache; null when the picture is missing or does not decode.
    static SpriteBatchNode* create(const std::string& file);
    static SpriteBatchNode* createWithTexture(Texture2D* texture);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }

private:
    RefPtr<Texture2D> texture_;
};

} // namespace engine
