#include "engine/audio/AudioEngine.h"
#include "engine/base/ProcessState.h"

#include "engine/audio/AudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

float clampVolume(float volume)
{
    // NaN counts as silence rather than reaching the mixer.
    if (!(volume > 0.0f)) return 0.0f;
    return std::min(volume, 1.0f);
}

bool silentByEnvironment()
{
    const char* setting = std::getenv("ZX_AUDIO");
    return setting && std::strcmp(setting, "silent") == 0;
}

} // namespace

AudioEngine* AudioEngine::getInstance()
{
    static AudioEngine engine;
    return &engine;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() { shutdown(); }

bool AudioEngine::wantsSilence() const
{
    // The environment variable is consulted for Auto only; an explicitly requested backend
    // overrides it.
    return requested_ == Backend::Silent || (requested_ == Backend::Auto && silentByEnvironment());
}

AudioBackend& AudioEngine::backend()
{
    if (backend_) return *backend_;
    // An opening already under way is used in any case, so the wish for silence is not looked up
    // then.
    const bool silent = !opening_.valid() && wantsSilence();
    Opened opened;
    if (opening_.valid()) {
        // Blocks until the worker has finished, and leaves opening_ invalid so the result is taken
        // once.
        opened = opening_.get();
    } else if (!silent) {
        opened.device = openDeviceAudioBackend(opened.reason);
    }
    backend_ = std::move(opened.device);
    if (!backend_) {
        if (!silent) log("No audio device (%s): sounds are silent.", opened.reason.c_str());
        backend_ = makeSilentAudioBackend();
    }
    // The volume setters skip a backend that does not exist yet, so a volume of 0.3 set before the
    // first sound reaches the device here.
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
    return *backend_;
}

void AudioEngine::openInBackground()
{
    if (backend_ || opening_.valid() || wantsSilence()) return;
    opening_ = std::async(std::launch::async, [] {
        Opened opened;
        opened.device = openDeviceAudioBackend(opened.reason);
        // Has to run on the worker itself and after the opening, because it frees what the device
        // library keeps for that thread.
        endDeviceWorkerThread();
        return opened;
    });
}

void AudioEngine::setBackend(Backend backend)
{
    // Asking again for the backend in use must not cut off its sound. Otherwise the old one closes
    // now and the new choice opens at the next call that needs it.
    if (backend == requested_ && (backend_ || opening_.valid())) return;
    shutdown();
    requested_ = backend;
}

bool AudioEngine::isSilent() { return backend().isSilent(); }

std::string AudioEngine::resolve(const std::string& file) const
{
    if (file.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    AudioBackend& device = backend();
    // The old track stops before the new file is looked up, so a missing file leaves silence
    // rather than the previous music.
    device.stopMusic();
    musicState_ = MusicState::Stopped;
    musicFile_ = file;

    PlayRecord record;
    record.kind = PlayRecord::Kind::Music;
    record.file = file;
    record.fullPath = resolve(file);
    record.loop = loop;
    record.volume = musicVolume_;
    if (record.fullPath.empty()) {
        log("Failed to play music '%s': file not found.", file.c_str());
    } else if (device.playMusic(record.fullPath, loop)) {
        record.played = true;
        musicState_ = MusicState::Playing;
    }
    records_.push_back(std::move(record));
}

void AudioEngine::stopBackgroundMusic()
{
    // Uses backend_ directly, since backend() would open a device just to stop nothing.
    if (backend_) backend_->stopMusic();
    musicState_ = MusicState::Stopped;
}

void AudioEngine::pauseBackgroundMusic()
{
    if (musicState_ != MusicState::Playing) return;
    backend().pauseMusic();
    musicState_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic()
{
    if (musicState_ != MusicState::Paused) return;
    backend().resumeMusic();
    musicState_ = MusicState::Playing;
}

bool AudioEngine::isBackgroundMusicPlaying()
{
    if (musicState_ != MusicState::Playing) return false;
    // The stored state does not notice a track running out, so this query asks the backend and
    // corrects the state.
    if (!backend().musicActive()) {
        // A track played once has run out.
        musicState_ = MusicState::Stopped;
        return false;
    }
    return true;
}

bool AudioEngine::isBackgroundMusicPaused() const { return musicState_ == MusicState::Paused; }

void AudioEngine::setBackgroundMusicVolume(float volume)
{
    musicVolume_ = clampVolume(volume);
    if (backend_) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume)
{
    effectsVolume_ = clampVolume(volume);
    if (backend_) backend_->setEffectsVolume(effectsVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file)
{
    AudioBackend& device = backend();
    PlayRecord record;
    record.kind = PlayRecord::Kind::Effect;
    record.file = file;
    record.fullPath = resolve(file);
    record.volume = effectsVolume_;
    if (record.fullPath.empty()) {
        log("Failed to play effect '%s': file not found.", file.c_str());
    } else {
        record.played = device.playEffect(record.fullPath);
    }
    // Read before the record is moved into the list.
    bool played = record.played;
    records_.push_back(std::move(record));
    // Ids count up from 1 and only for effects that started, which leaves 0 free to mean failure.
    return played ? nextEffectId_++ : 0;
}

void AudioEngine::stopAllEffects()
{
    if (backend_) backend_->stopEffects();
}

void AudioEngine::shutdown()
{
    // Waiting comes first, as the worker may still be opening the device; dropping the returned
    // value closes it.
    if (opening_.valid()) opening_.get();  // a device still opening is closed with the rest
    backend_.reset();
    musicState_ = MusicState::Stopped;
}

void AudioEngine::resetForTests()
{
    forgetPlayback();
    requested_ = Backend::Auto;
}

// Clears volumes, records and ids but keeps the requested backend, which resetForTests also
// returns to Auto.
void AudioEngine::forgetPlayback()
{
    shutdown();
    musicFile_.clear();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    nextEffectId_ = 1;
    records_.clear();
}

const ProcessState::Part kSound("sound", ProcessState::Services, ProcessState::Process,
    [] { AudioEngine::getInstance()->forgetPlayback(); });
const ProcessState::Part kSoundBackend("sound backend", ProcessState::Services, ProcessState::Device,
    [] { AudioEngine::getInstance()->resetForTests(); });

} // namespace engine
