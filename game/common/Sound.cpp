/*
 * Looks up music and effects by name in one shared table and hands their files to the audio
 * engine. A name has to be registered before it is played, since a name without a file starts
 * nothing. With the sound switch off, effects are not started at all, while music runs on at
 * volume 0 with its former volume saved.
 */
#include "common/Sound.h"
#include "engine/base/ProcessState.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

bool Sound::bSoundOn = true;
float Sound::pervVolumn = 1.0f;

// Built on the first call, so it exists however early a registration runs.
std::map<std::string, std::string>& Sound::table()
{
    static std::map<std::string, std::string> sounds;
    return sounds;
}

void Sound::registerBGM(const std::string& name, const std::string& file)
{
    table()[name] = file;
}

void Sound::registerSFX(const std::string& name, const std::string& file)
{
    table()[name] = file;
}

std::string Sound::fileForName(const std::string& name)
{
    auto it = table().find(name);
    return it != table().end() ? it->second : std::string();
}

void Sound::playBGM(const std::string& name)
{
    // With sound off the music still starts, silenced, so that switching sound on later just unmutes it.
    if (!bSoundOn) {
        mute(false);
    }
    auto* audio = engine::AudioEngine::getInstance();
    // Stopped before the lookup, so an unknown name ends the current music and leaves silence.
    audio->stopBackgroundMusic();
    std::string file = fileForName(name);
    if (file.empty()) {
        return;
    }
    engine::log("play %s", file.c_str());
    audio->playBackgroundMusic(file, true);
}

void Sound::playSFX(const std::string& name)
{
    if (!bSoundOn) {
        return;
    }
    std::string file = fileForName(name);
    if (!file.empty()) {
        engine::AudioEngine::getInstance()->playEffect(file);
    }
}

void Sound::stopBGM()
{
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
}

void Sound::mute(bool on)
{
    auto* audio = engine::AudioEngine::getInstance();
    if (on) {
        audio->setBackgroundMusicVolume(pervVolumn);
        return;
    }
    float volume = audio->getBackgroundMusicVolume();
    // Only a volume above 0 is saved: at 0.6 the first call stores 0.6 and sets 0; a second one
    // reads 0 and leaves the 0.6 for mute(true) to restore.
    if (volume > 0.0f) {
        pervVolumn = volume;
        audio->setBackgroundMusicVolume(0.0f);
    }
}

void Sound::setSound(bool on)
{
    mute(on);
    bSoundOn = on;
}

void Sound::setSoundVolume(float)
{
}

void Sound::reset()
{
    table().clear();
    bSoundOn = true;
    pervVolumn = 1.0f;
}

// Forgotten with the process.
const engine::ProcessState::Part kSoundTable("sound table", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Sound::reset(); });
