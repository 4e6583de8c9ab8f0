#pragma once

// Internal to engine_host: the static methods of the host's Java class that the engine calls, on the
// engine's thread. A missing method or a Java exception is logged and skipped.

#include <memory>
#include <string>

namespace engine {

class HostAudio;

namespace hostjava {

void finish();
// The host's players, for the host audio backend.
std::shared_ptr<HostAudio> audio();
// False when the host has no dialog to show (the message then goes to the log).
bool showMessageBox(const std::string& text, const std::string& title);
void showKeyboard(bool open, bool numeric);

} // namespace hostjava
} // namespace engine
