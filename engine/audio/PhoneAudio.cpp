/*
 * Holds the installed PhoneAudio behind a mutex, null until one is set; the getter returns a
 * counted copy, so installing another leaves earlier callers' object alive.
 */
#include "engine/audio/PhoneAudio.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& audioMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<PhoneAudio>& installed()
{
    static std::shared_ptr<PhoneAudio> audio;
    return audio;
}

} // namespace

void setPhoneAudio(std::shared_ptr<PhoneAudio> audio)
{
    std::lock_guard<std::mutex> lock(audioMutex());
    installed() = std::move(audio);
}

std::shared_ptr<PhoneAudio> phoneAudio()
{
    std::lock_guard<std::mutex> lock(audioMutex());
    return installed();
}

} // namespace engine
