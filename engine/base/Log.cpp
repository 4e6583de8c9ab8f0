/*
 * Formats printf-style lines and hands each to the installed sink, or to the platform's log when
 * there is none. One mutex covers both replacing the sink and calling it, so sink calls never
 * overlap.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex m;
    return m;
}

LogSink& sink()
{
    static LogSink s;
    return s;
}

} // namespace

void log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses up its argument list, hence the copy: args is still needed
    // for the real formatting.
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (needed > 0) {
        std::vector<char> buf(static_cast<size_t>(needed) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        line.assign(buf.data(), static_cast<size_t>(needed));
    }
    va_end(args);

    // Workers (HTTP, texture loading) and the host's other threads log too.
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (sink()) {
        // The sink runs with the mutex held, so it must not call log or setLogSink itself.
        sink()(line);
    } else {
        writePlatformLog(line);
    }
}

namespace {
std::atomic<bool> g_debugLines{true};
} // namespace

void logDebug(const char* format, ...)
{
    // Checked before formatting, so dropped lines cost almost nothing.
    if (!g_debugLines) {
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> buf(static_cast<size_t>(needed > 0 ? needed : 0) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    va_end(args);
    // Passed as an argument, so a percent sign in the finished text is not read as a format.
    log("%s", buf.data());
}

void setDebugLines(bool on)
{
    g_debugLines = on;
}

void setLogSink(LogSink s)
{
    std::lock_guard<std::mutex> lock(sinkMutex());
    sink() = std::move(s);
}

} // namespace engine
