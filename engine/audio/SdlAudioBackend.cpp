/*
 * Plays one music track and overlapping one-shot effects through SDL2_mixer.
 * openDeviceAudioBackend starts the SDL audio subsystem and opens the mixer before it makes the
 * backend, whose destructor closes both again. Music streams from bytes the backend holds for as
 * long as the track is loaded, while effects are decoded on first use and kept by path until the
 * backend goes.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Maps 0..1 to the mixer's whole steps, 0 to 128, rounding to the nearest: 0.3 gives 38.4, so 38.
int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class SdlAudioBackend : public AudioBackend {
public:
    // Order matters: sounds are halted before their chunks are freed, and music and chunks are
    // freed while the mixer is still open.
    ~SdlAudioBackend() override
    {
        stopMusic();
        Mix_HaltChannel(-1);
        for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
        chunks_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool isSilent() const override { return false; }

    bool playMusic(const std::string& fullPath, bool loop) override
    {
        stopMusic();
        // Read through the resource seam (the resources may be inside an archive); the mixer streams the
        // track from these bytes while it plays.
        musicBytes_ = FileUtils::getInstance()->getDataFromFile(fullPath);
        // The source only points into musicBytes_, so the vector must not change or be freed while
        // music_ exists.
        SDL_RWops* source = musicBytes_.empty() ? nullptr : SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
        // The 1 gives the source to the mixer, which closes it whether or not loading succeeds.
        music_ = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
        if (!music_) {
            log("Failed to load music '%s': %s.", fullPath.c_str(), Mix_GetError());
            return false;
        }
        // -1 repeats until stopped, 1 plays the track once.
        if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
            log("Failed to play music '%s': %s.", fullPath.c_str(), Mix_GetError());
            stopMusic();
            return false;
        }
        return true;
    }

    void stopMusic() override
    {
        if (!music_) return;
        // Halt, free, then clear: the mixer may read the bytes until the music is freed.
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicBytes_.clear();
    }

    void pauseMusic() override { Mix_PauseMusic(); }
    void resumeMusic() override { Mix_ResumeMusic(); }
    // The mixer counts paused music as playing, so this turns false when a track ends or is
    // stopped, not on a pause.
    bool musicActive() const override { return music_ && Mix_PlayingMusic(); }
    void setMusicVolume(float volume) override { Mix_VolumeMusic(mixerVolume(volume)); }

    bool playEffect(const std::string& fullPath) override
    {
        Mix_Chunk* chunk = nullptr;
        auto found = chunks_.find(fullPath);
        if (found != chunks_.end()) {
            chunk = found->second;
        } else {
            // Decoded whole at once: the bytes are not needed afterwards.
            std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(fullPath);
            SDL_RWops* source = bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
            if (!chunk) {
                log("Failed to load effect '%s': %s.", fullPath.c_str(), Mix_GetError());
                return false;
            }
            // Stored only after decoding succeeded, so a failed file is read again next time. The
            // chunk must stay alive while a channel plays it.
            chunks_[fullPath] = chunk;
        }
        // -1 picks the first free channel and 0 means no repeats.
        if (Mix_PlayChannel(-1, chunk, 0) < 0) {
            // Every channel busy: the effect is dropped, as a one-shot sound may be.
            log("Failed to play effect '%s': %s.", fullPath.c_str(), Mix_GetError());
            return false;
        }
        return true;
    }

    // Channel -1 means all of them, so effects already playing change volume too.
    void setEffectsVolume(float volume) override { Mix_Volume(-1, mixerVolume(volume)); }
    void stopEffects() override { Mix_HaltChannel(-1); }

private:
    Mix_Music* music_ = nullptr;
    std::vector<unsigned char> musicBytes_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
};

} // namespace

std::unique_ptr<AudioBackend> openDeviceAudioBackend(std::string& reason)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // 2048 sample frames at 44100 Hz is a buffer of about 46 ms. On failure the steps before it
    // are undone, since no backend will exist to do it.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 2048) != 0) {
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Up to 16 effects sound at once; a seventeenth finds no free channel and is dropped.
    Mix_AllocateChannels(16);
    return std::make_unique<SdlAudioBackend>();
}

void endDeviceWorkerThread()
{
    SDL_TLSCleanup();  // SDL keeps an error string per thread, freed here for threads it did not start
}

} // namespace engine
