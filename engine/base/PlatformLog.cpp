// The platform's log: where every log line goes unless a test installs a sink of its own. On the phone
// standard error is discarded, so the lines go to the system log.
#include "engine/base/Log.h"

#include <mutex>

#ifdef __ANDROID__
#include <android/log.h>
#else
#include <cstdio>
#endif

namespace engine {

namespace {

std::mutex& tagMutex()
{
    static std::mutex m;
    return m;
}

std::string& tag()
{
    static std::string* value = new std::string("zxengine");  // lines may be logged while the process exits
    return *value;
}

} // namespace

void setLogTag(const std::string& newTag)
{
    if (newTag.empty()) return;
    std::lock_guard<std::mutex> lock(tagMutex());
    tag() = newTag;
}

void writePlatformLog(const std::string& line)
{
#ifdef __ANDROID__
    std::string current;
    {
        std::lock_guard<std::mutex> lock(tagMutex());
        current = tag();
    }
    __android_log_write(ANDROID_LOG_INFO, current.c_str(), line.c_str());
#else
    // One write per line, so lines of two threads never interleave.
    std::string whole = line;
    whole.push_back('\n');
    std::fwrite(whole.data(), 1, whole.size(), stderr);
#endif
}

} // namespace engine
