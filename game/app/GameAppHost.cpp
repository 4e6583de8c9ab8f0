// The phone's host launches the game through the engine's host entry: this is the application it creates.
#include "app/GameApp.h"

#include "engine/host/HostEntry.h"

#include <memory>

namespace {

const bool kRegistered = engine::HostEntry::setApplicationFactory([] { return std::make_unique<GameApp>(); });

} // namespace
