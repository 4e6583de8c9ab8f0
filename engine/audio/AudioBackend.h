#pragma once

// Internal to engine_audio: what AudioEngine asks of the device or of the silent stand-in.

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

// Null with `reason` filled when no device can be opened.
std::unique_ptr<AudioBackend> openSdlAudioBackend(std::string& reason);
std::unique_ptr<AudioBackend> makeSilentAudioBackend();

} // namespace engine
