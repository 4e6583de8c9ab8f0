// The phone's host launches the game through the engine's host entry: this is the application it creates.
#include "app/GameApp.h"

#include "engine/base/Log.h"
#include "engine/host/HostEntry.h"

#include <memory>

namespace {

// The phone's system log files the library's lines under its own name.
const bool kRegistered = (engine::setLogTag("zantrix"),
                          engine::HostEntry::setApplicationFactory([] { return std::make_unique<GameApp>(); }));

} // namespace
