/*
 * Keeps one shared HostAudio for the process, null until set; both functions take the same mutex,
 * and callers receive their own reference, which outlives a later replacement.
 */
#include "engine/audio/HostAudio.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& audioMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<HostAudio>& installed()
{
    static std::shared_ptr<HostAudio> audio;
    return audio;
}

} // namespace

void setHostAudio(std::shared_ptr<HostAudio> audio)
{
    std::lock_guard<std::mutex> lock(audioMutex());
    installed() = std::move(audio);
}

std::shared_ptr<HostAudio> hostAudio()
{
    std::lock_guard<std::mutex> lock(audioMutex());
    return installed();
}

} // namespace engine
