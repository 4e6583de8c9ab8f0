// The phone's activity launches the game through the engine's phone entry: this is the application it creates.
#include "app/GameApp.h"

#include "engine/base/Log.h"
#include "engine/phone/PhoneEntry.h"

#include <memory>

namespace {

// The phone's system log files the library's lines under its own name.
const bool kRegistered = (engine::setLogTag("zantrix"),
                          engine::PhoneEntry::setApplicationFactory([] { return std::make_unique<GameApp>(); }));

} // namespace
