#include "engine/audio/AudioBackend.h"

namespace engine {

// A build without an audio device: the engine falls back to the silent backend.
std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& reason)
{
    reason = "this build has no audio device backend";
    return nullptr;
}

void endDeviceWorkerThread() {}

} // namespace engine
