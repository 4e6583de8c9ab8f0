#pragma once

#include "engine/scene/Node.h"

namespace engine {

// Root of what the director shows. Its content size is the visible size when created; its
// position is its bottom-left corner and it pivots about its centre.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // A transition scene takes over the outgoing scene when the director switches to it
    // (see Director::replaceScene).
    virtual bool isTransition() const { return false; }
};

} // namespace engine
