#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style log line, no levels. Goes to standard error unless a sink is installed.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go (tests capture them); an empty sink restores standard error.
void setLogSink(LogSink sink);

} // namespace engine
