#pragma once

#include <string>

// The desktop host's settings that a run may set (zxhost/host.properties lists them with their defaults):
// checks one KEY=VALUE against the keys the host reads and the values each one takes. "" when the host
// would use it as given, else what is wrong, so a misspelt key or value is refused instead of the host
// quietly falling back on its default.
std::string checkHostSetting(const std::string& keyValue);
