#pragma once

// Internal to engine_audio: what AudioEngine asks of the device or of the silent stand-in. The device
// backend is one source file per platform that defines openDeviceAudioBackend (SDL2_mixer on the desktop,
// none in a build without sound); the build picks the file.

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool isSilent() const = 0;
    // False (with a log line) when the file cannot be decoded.
    virtual bool playMusic(const std::string& fullPath, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // False once a track played once has ended.
    virtual bool musicActive() const = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual bool playEffect(const std::string& fullPath) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void stopEffects() = 0;
};

// The build's device backend; null with `reason` filled when no device can be opened.
std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& reason);
// Last on a worker thread that opened the device: frees what the device library keeps per thread.
void endDeviceWorkerThread();
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

} // namespace engine
