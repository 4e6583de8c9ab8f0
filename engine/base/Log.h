#pragma once

#include <functional>
#include <string>

namespace engine {

// printf-style log line, no levels. Every line goes to one sink: the platform's log unless another is
// installed. Any thread.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A line for whoever debugs the code (what a rule decided, a question's answer): logged like any other
// while debug lines are on (the default), dropped when a program turns them off.
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setDebugLines(bool on);

using LogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go (tests capture them); an empty sink restores the platform's log.
void setLogSink(LogSink sink);

// The platform's log, the default sink: the phone's system log under the log tag, standard error on the
// desktop (one line each).
void writePlatformLog(const std::string& line);
// The tag the phone's system log files the lines under (default "zxengine"); the library sets its own.
void setLogTag(const std::string& tag);

} // namespace engine
