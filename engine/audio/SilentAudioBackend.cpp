#include "engine/audio/AudioBackend.h"

#include <fstream>

namespace engine {

namespace {

// Makes no sound; the engine keeps the music state. Accepts any file that can be opened.
class SilentAudioBackend : public AudioBackend {
public:
    bool isSilent() const override { return true; }
    bool playMusic(const std::string& fullPath, bool) override { return readable(fullPath); }
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    bool musicActive() const override { return true; }
    void setMusicVolume(float) override {}
    bool playEffect(const std::string& fullPath) override { return readable(fullPath); }
    void setEffectsVolume(float) override {}
    void stopEffects() override {}

private:
    static bool readable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }
};

} // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend()
{
    return std::make_unique<SilentAudioBackend>();
}

} // namespace engine
