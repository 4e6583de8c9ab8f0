#pragma once

// Internal to engine_phone: the static methods of the host's Java class that the engine calls, on the
// engine's thread. A missing method or a Java exception is logged and skipped.

#include <memory>
#include <string>

namespace engine {

class PhoneAudio;

namespace phonejava {

void finish();
// The host's players, for the host audio backend.
std::shared_ptr<PhoneAudio> audio();
// False when the host has no dialog to show (the message then goes to the log).
bool showMessageBox(const std::string& text, const std::string& title);
void showKeyboard(bool open, bool numeric);

} // namespace phonejava
} // namespace engine
