#include "engine/audio/AudioBackend.h"

#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Makes no sound; the engine keeps the music state. Accepts any file the resource seam can read.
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
    static bool readable(const std::string& path) { return FileUtils::getInstance()->isFileExist(path); }
};

} // namespace

std::unique_ptr<AudioBackend> makeSilentAudioBackend()
{
    return std::make_unique<SilentAudioBackend>();
}

} // namespace engine
