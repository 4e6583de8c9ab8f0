#pragma once

// What the battle's local half and its online half share: the host's notifications and the message framing.
namespace battleOnline {

inline constexpr const char* kReadyNotification = "multiplayer_Ready";
inline constexpr const char* kDisconnectNotification = "multiplayer_GameDisconnect";

// One message to the other device: a type, a one-letter subtype and a number.
void sendMessage(const char* type, char subtype, int value);

} // namespace battleOnline
