// The phone's sound: the host activity plays music and effects with its own players, asked through the
// engine's host class (see PhoneAudio). Chosen by ZX_AUDIO_BACKEND=host.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/PhoneAudio.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <unordered_set>

namespace engine {

namespace {

class PhoneAudioBackend : public AudioBackend {
public:
    explicit PhoneAudioBackend(std::shared_ptr<PhoneAudio> host) : host_(std::move(host)) {}
    // The host object is shared and can outlive this backend, so its sounds are stopped here
    // instead of playing on without an owner.
    ~PhoneAudioBackend() override
    {
        host_->stopMusic();
        host_->stopEffects();
    }

    bool isSilent() const override { return false; }

    bool playMusic(const std::string& fullPath, bool loop) override
    {
        const std::string name = FileUtils::getInstance()->nameInSearchPath(fullPath);
        // The stored volume goes with the request, so a volume set before the music starts applies
        // from its first note.
        if (!host_->playMusic(name, loop, musicVolume_)) {
            log("Failed to play music '%s': the host cannot play it.", name.c_str());
            return false;
        }
        return true;
    }
    void stopMusic() override { host_->stopMusic(); }
    void pauseMusic() override { host_->pauseMusic(); }
    void resumeMusic() override { host_->resumeMusic(); }
    bool musicActive() const override { return host_->isMusicPlaying(); }
    void setMusicVolume(float volume) override
    {
        musicVolume_ = volume;
        host_->setMusicVolume(volume);
    }

    bool playEffect(const std::string& fullPath) override
    {
        const std::string name = FileUtils::getInstance()->nameInSearchPath(fullPath);
        // Loaded once, on first use: the host's players keep it ready.
        if (!loaded_.count(name)) {
            if (!host_->loadEffect(name)) {
                log("Failed to load effect '%s': the host cannot play it.", name.c_str());
                return false;
            }
            // Only a successful load is remembered; a failed one is asked for again at the next
            // request.
            loaded_.insert(name);
        }
        return host_->playEffect(name, effectsVolume_);
    }
    // Nothing is sent to the host here: the new volume goes along with the next playEffect.
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    void stopEffects() override { host_->stopEffects(); }

private:
    std::shared_ptr<PhoneAudio> host_;
    // Holds names as the host knows them, not full paths. stopEffects leaves the set alone, so a
    // stopped effect plays again without a second loadEffect.
    std::unordered_set<std::string> loaded_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

} // namespace

std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& reason)
{
    // A null host means no device: the caller gets the reason and a null backend, and the
    // backend's own methods can use host_ unchecked.
    std::shared_ptr<PhoneAudio> host = phoneAudio();
    if (!host) {
        reason = "the host gave no players";
        return nullptr;
    }
    return std::make_unique<PhoneAudioBackend>(std::move(host));
}

void endDeviceWorkerThread() {}

} // namespace engine
