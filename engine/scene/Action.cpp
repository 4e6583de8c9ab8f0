#include "engine/scene/Action.h"

namespace engine {

// Built into engine_scene: the action manager drives actions through this base, and the concrete
// actions in engine_actions build on the scene's nodes.

void Action::startWithTarget(Node* target)
{
    target_ = target;
}

void Action::stop()
{
    target_ = nullptr;
}

} // namespace engine
