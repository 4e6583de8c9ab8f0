/*
 * Tests the sound switch and the name table in front of the audio engine. Names are registered
 * with a file, then played, and the engine's play records show what was started, as which kind and
 * how loud. Muting works by saving the music volume and setting it to 0, so the order of mute and
 * unmute calls matters.
 */
#include "support/GameFixture.h"

#include "common/Sound.h"
#include "engine/audio/AudioEngine.h"

namespace {

using zxtest::GameFixture;
using Kind = engine::AudioEngine::PlayRecord::Kind;

class SoundTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Sound::registerBGM("normal", "normal_bgm.mp3");
        Sound::registerSFX("1", "shoot.mp3");
    }
    engine::AudioEngine& audio() { return *engine::AudioEngine::getInstance(); }
};

TEST_F(SoundTest, MutingTwiceKeepsTheFirstSavedVolume)
{
    audio().setBackgroundMusicVolume(0.7f);
    Sound::mute(false);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Sound::pervVolumn, 0.7f);
    // The volume is already 0 at this second call. Saving it again would overwrite 0.7 and leave
    // the music silent after unmuting.
    Sound::mute(false);
    EXPECT_FLOAT_EQ(Sound::pervVolumn, 0.7f);
    Sound::mute(true);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.7f);
}

TEST_F(SoundTest, SoundSwitch)
{
    EXPECT_TRUE(Sound::isSoundOn());
    audio().setBackgroundMusicVolume(0.4f);
    Sound::setSound(false);
    EXPECT_FALSE(Sound::isSoundOn());
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.0f);

    // Effects stay quiet; music still starts, silenced, so that sound on just unmutes it.
    Sound::playSFX("1");
    Sound::playBGM("normal");
    // Two plays but one record: the effect was dropped, and the music started at volume 0.
    ASSERT_EQ(audio().getPlayRecords().size(), 1u);
    EXPECT_EQ(audio().getPlayRecords()[0].kind, Kind::Music);
    EXPECT_EQ(audio().getPlayRecords()[0].file, "normal_bgm.mp3");
    EXPECT_TRUE(audio().getPlayRecords()[0].loop);
    EXPECT_FLOAT_EQ(audio().getPlayRecords()[0].volume, 0.0f);
    EXPECT_TRUE(logged("play normal_bgm.mp3"));

    Sound::setSound(true);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 0.4f);
    Sound::playSFX("1");
    ASSERT_EQ(audio().getPlayRecords().size(), 2u);
    EXPECT_EQ(audio().getPlayRecords()[1].kind, Kind::Effect);
    EXPECT_EQ(audio().getPlayRecords()[1].file, "shoot.mp3");
}

TEST_F(SoundTest, UnknownNamesPlayNothing)
{
    Sound::playSFX("nope");
    Sound::playBGM("nope");
    EXPECT_TRUE(audio().getPlayRecords().empty());
    // An unknown name gives an empty string, not an error.
    EXPECT_EQ(Sound::fileForName("nope"), "");
}

TEST_F(SoundTest, OneTableForMusicAndEffects)
{
    // A later registration of a name replaces the file, whichever kind it was.
    Sound::registerSFX("normal", "other.mp3");
    EXPECT_EQ(Sound::fileForName("normal"), "other.mp3");
    // Played as an effect although the name was first registered as music: lookup goes by name
    // alone.
    Sound::playSFX("normal");
    ASSERT_EQ(audio().getPlayRecords().size(), 1u);
    EXPECT_EQ(audio().getPlayRecords()[0].file, "other.mp3");
}

} // namespace
