#pragma once

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend;

// Background music (one track, looping or once, with pause and volume) and one-shot effects.
// Files are found through FileUtils (bare names through the search paths, full paths as they are).
// Plays on the audio device through the build's device backend (SDL2_mixer on the desktop; a build without
// one is silent); when no device can be opened, or when asked to (the environment variable ZX_AUDIO=silent
// or setBackend(Backend::Silent)), a silent backend keeps the same state without making a sound. Every request is recorded so tests can see what was asked for.
// Main thread only.
class AudioEngine {
public:
    enum class Backend { Auto, Device, Silent };

    struct PlayRecord {
        enum class Kind { Music, Effect };
        Kind kind = Kind::Music;
        std::string file;     // as asked
        std::string fullPath; // as resolved, "" when not found
        bool loop = false;    // music only
        float volume = 1.0f;  // the music or effects volume in force when it was asked for
        bool played = false;  // false when the file was missing or could not be decoded
    };

    static AudioEngine* getInstance();

    // Auto (the default) tries the device unless ZX_AUDIO=silent, and falls back to silence.
    // Changing the backend stops the music and the effects; volumes are kept.
    void setBackend(Backend backend);
    // True when sounds are not reaching a device (opens the backend if not open yet).
    bool isSilent();
    // Starts opening the device on a worker thread, so that no frame waits for it: opening one can take a
    // tenth of a second. The first use waits for it if it is still opening. Nothing happens when the backend
    // is already open or opening, or when it would be silent anyway.
    void openInBackground();

    // Stops the current music first. A missing or undecodable file logs, plays nothing and leaves the
    // music stopped.
    void playBackgroundMusic(const std::string& file, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // Started, not paused, not stopped and (for a track played once on the device) not finished yet.
    bool isBackgroundMusicPlaying();
    bool isBackgroundMusicPaused() const;
    // The file of the current or last music, as asked.
    const std::string& getBackgroundMusicFile() const { return musicFile_; }

    // 0 (silent) to 1 (full); values outside are clamped. Kept exactly as set.
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);

    // Plays the file once; returns an id (> 0), or 0 when nothing could be played.
    unsigned playEffect(const std::string& file);
    void stopAllEffects();

    const std::vector<PlayRecord>& getPlayRecords() const { return records_; }
    void clearPlayRecords() { records_.clear(); }

    // Stops everything and closes the device (also done at exit).
    void shutdown();
    // shutdown(), then the defaults a launch starts from: volumes 1, no music, empty records. The backend
    // asked for stays.
    void forgetPlayback();
    // forgetPlayback(), and the Auto backend (re-chosen on next use).
    void resetForTests();

    ~AudioEngine();

private:
    enum class MusicState { Stopped, Playing, Paused };

    AudioEngine();
    AudioBackend& backend();
    std::string resolve(const std::string& file) const;

    struct Opened {
        std::unique_ptr<AudioBackend> device;  // null when none could be opened
        std::string reason;
    };
    bool wantsSilence() const;

    Backend requested_ = Backend::Auto;
    std::unique_ptr<AudioBackend> backend_;
    std::future<Opened> opening_;  // valid while the device opens in the background
    MusicState musicState_ = MusicState::Stopped;
    std::string musicFile_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
    std::vector<PlayRecord> records_;
};

} // namespace engine
