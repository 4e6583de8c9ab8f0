#pragma once

#include <memory>
#include <string>

namespace engine {

// What plays sound on the phone (ZX_AUDIO_BACKEND=host): the host activity's own players, which the engine's
// phone entry reaches through its Java class. Sounds are named as FileUtils::nameInSearchPath names them: a
// name within the resource folder the host gave (an asset name when that folder is in the package), or the
// absolute path of a file elsewhere. Called on the engine's thread.
class PhoneAudio {
public:
    virtual ~PhoneAudio() = default;
    // An effect made ready to play at once; false when the host cannot play it.
    virtual bool loadEffect(const std::string& name) = 0;
    virtual bool playEffect(const std::string& name, float volume) = 0;
    virtual void stopEffects() = 0;
    virtual bool playMusic(const std::string& name, bool loop, float volume) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // False once a track played once has ended.
    virtual bool isMusicPlaying() = 0;
};

// Installed by the phone entry before launch; the phone's audio backend plays through it.
void setPhoneAudio(std::shared_ptr<PhoneAudio> audio);
std::shared_ptr<PhoneAudio> phoneAudio();

} // namespace engine
