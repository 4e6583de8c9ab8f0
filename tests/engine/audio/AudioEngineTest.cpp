// The silent backend is what CI gets; the device backend runs on SDL's dummy audio driver, which mixes in
// real time without hardware, so the SDL2_mixer path is exercised for real.
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using engine::AudioEngine;
using Kind = engine::AudioEngine::PlayRecord::Kind;
namespace fs = std::filesystem;

namespace {

// 16-bit mono PCM: a quiet sine tone of the given length.
void writeWav(const fs::path& path, double seconds)
{
    // A length of 0.05 s gives 1102 samples, because the fraction of 1102.5 is cut off, and so
    // 2204 bytes of sound data.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::vector<int16_t> pcm(samples);
    // The peak of 3000 is under a tenth of the 16-bit range. A step of 0.05 radians per sample at
    // this rate is a tone of about 175 Hz.
    for (uint32_t i = 0; i < samples; ++i) pcm[i] = static_cast<int16_t>(3000 * std::sin(i * 0.05));
    // Both helpers write the value's bytes as they lie in memory. WAV fields are little-endian, so
    // the header comes out right on a little-endian host.
    auto u32 = [](std::ofstream& out, uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& out, uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataSize = samples * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: the header is 44 bytes long, so 36
    // of them count, plus the samples.
    u32(out, 36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1); // PCM
    u16(out, 1); // mono
    u32(out, rate);
    // Bytes per second, then bytes per sample frame, then bits per sample. With one channel of two
    // bytes these are 44100, 2 and 16, and they have to agree with the rate and channel count
    // above.
    u32(out, rate * 2);
    u16(out, 2);
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataSize);
    out.write(reinterpret_cast<const char*>(pcm.data()), dataSize);
}

// Gives each test a temporary folder of sounds, a freshly reset engine and a sink that collects
// its log lines. The engine is a singleton that also depends on environment variables, so both
// SetUp and TearDown put all of these back to a known state.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "engine-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a
        // zero byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        root_ = buffer.data();
        fs::create_directories(root_ / "sounds" / "voice");
        writeWav(root_ / "sounds" / "tune.wav", 2.0);
        writeWav(root_ / "sounds" / "blip.wav", 0.05);
        writeWav(root_ / "sounds" / "voice" / "hello.wav", 0.05);
        // A file that exists but cannot be decoded. It separates "not found", which both backends
        // refuse, from "not playable", which only the device can notice.
        std::ofstream(root_ / "sounds" / "broken.wav", std::ios::binary) << "RIFF, but nothing after it";
        engine::FileUtils::getInstance()->resetForTests();
        // The search path is the sounds folder itself, so tests name files relative to it, as in
        // "voice/hello.wav".
        engine::FileUtils::getInstance()->setSearchPaths({(root_ / "sounds").string()});
        // A value inherited from the shell could ask for silence and keep the device tests from
        // opening anything. The dummy driver has to be in the environment before SDL's audio
        // starts.
        unsetenv("ZX_AUDIO");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio()->resetForTests();
        // The sink captures this fixture, so it has to be removed before the fixture goes away. It
        // takes a lock because the device can be opened on a worker thread, which may log from
        // there.
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
    }

    void TearDown() override
    {
        // The engine is reset while the sink is still in place and the dummy driver still set, so
        // that a device still being opened is dealt with before either is taken away.
        audio()->resetForTests();
        engine::setLogSink(nullptr);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("ZX_AUDIO");
        engine::FileUtils::getInstance()->resetForTests();
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(root_, ignored);
    }

    static AudioEngine* audio() { return AudioEngine::getInstance(); }

    // Hands over the collected lines and leaves the list empty, so a size check counts only what
    // was logged since the previous call. Tests also call it just to discard the lines of their
    // own setup.
    std::vector<std::string> takeLogs()
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        std::vector<std::string> lines;
        lines.swap(logs_);
        return lines;
    }

    fs::path root_;

private:
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

// What the game relies on, whichever backend plays: state, volumes, records and refusals. Only the device
// decodes, so only there is the damaged file refused.
void exerciseMusicAndEffects(AudioEngine* a, const fs::path& sounds, bool decodes)
{
    // One volume is in range and one is above it. The opposite limit is tested further down with
    // -0.5, which shows up as 0 in the last two records.
    a->setBackgroundMusicVolume(0.25f);
    a->setEffectsVolume(1.5f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 1.0f) << "clamped to full";

    a->playBackgroundMusic("tune.wav");
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(a->getBackgroundMusicFile(), "tune.wav");
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(a->isBackgroundMusicPaused());
    a->pauseBackgroundMusic(); // a second pause changes nothing
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    EXPECT_FALSE(a->isBackgroundMusicPaused());

    // Identifiers grow with each effect, and 0 is kept for "not played", so a caller can test the
    // result directly.
    unsigned first = a->playEffect("blip.wav");
    unsigned second = a->playEffect("voice/hello.wav");
    EXPECT_GT(first, 0u);
    EXPECT_GT(second, first);
    EXPECT_EQ(a->playEffect("absent.wav"), 0u);
    // Compares two truth values: the identifier must be 0 exactly when the backend decodes. The
    // silent backend accepts the file because it exists.
    EXPECT_EQ(a->playEffect("broken.wav") == 0u, decodes);

    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_FALSE(a->isBackgroundMusicPaused());
    a->resumeBackgroundMusic(); // resuming stopped music does not restart it
    EXPECT_FALSE(a->isBackgroundMusicPlaying());

    a->setBackgroundMusicVolume(-0.5f);
    a->playBackgroundMusic("absent.mp3", false);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("broken.wav");
    EXPECT_EQ(a->isBackgroundMusicPlaying(), !decodes);
    a->stopBackgroundMusic();

    // Each play request leaves a record, the refused ones included: three for music and four for
    // effects. Pausing, resuming, stopping and setting volumes leave none.
    const auto& records = a->getPlayRecords();
    ASSERT_EQ(records.size(), 7u);
    // "found" says whether the name resolved to a file and "played" whether the backend accepted
    // it; broken.wav on the device is found but not played. The volume is the one in force at the
    // request, so the first track keeps 0.25 although the setting changed later.
    struct Expected {
        Kind kind;
        const char* file;
        bool found;
        bool loop;
        float volume;
        bool played;
    } expected[] = {
        {Kind::Music, "tune.wav", true, true, 0.25f, true},
        {Kind::Effect, "blip.wav", true, false, 1.0f, true},
        {Kind::Effect, "voice/hello.wav", true, false, 1.0f, true},
        {Kind::Effect, "absent.wav", false, false, 1.0f, false},
        {Kind::Effect, "broken.wav", true, false, 1.0f, !decodes},
        {Kind::Music, "absent.mp3", false, false, 0.0f, false},
        {Kind::Music, "broken.wav", true, true, 0.0f, !decodes},
    };
    // The index is shared with the table of seven, which is why the size check above is an ASSERT:
    // with more records this loop would read past the table.
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i) + " " + expected[i].file);
        EXPECT_EQ(records[i].kind, expected[i].kind);
        EXPECT_EQ(records[i].file, expected[i].file);
        // A name that was not found leaves the full path empty, while the file field still holds
        // the name that was asked for.
        EXPECT_EQ(records[i].fullPath,
                  expected[i].found ? (sounds / expected[i].file).string() : std::string());
        EXPECT_EQ(records[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(records[i].volume, expected[i].volume);
        EXPECT_EQ(records[i].played, expected[i].played);
    }
}

} // namespace

TEST_F(AudioEngineTest, SilentBackendKeepsStateAndRecordsEveryRequest)
{
    audio()->setBackend(AudioEngine::Backend::Silent);
    ASSERT_TRUE(audio()->isSilent());
    takeLogs();
    exerciseMusicAndEffects(audio(), root_ / "sounds", false);
    // The lines are for absent.wav and absent.mp3. broken.wav logs nothing here, since this
    // backend does not look inside it.
    EXPECT_EQ(takeLogs().size(), 2u) << "one line per missing file";
}

TEST_F(AudioEngineTest, DeviceBackendPlaysThroughTheMixer)
{
    audio()->setBackend(AudioEngine::Backend::Device);
    ASSERT_FALSE(audio()->isSilent()) << "SDL's dummy audio driver should open";

    audio()->setBackgroundMusicVolume(0.5f);
    audio()->setEffectsVolume(0.25f);
    // A volume of -1 asks SDL2_mixer for the current value without changing it. Full volume is
    // 128, so music should stand at 64 and effect channel 0 at 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);

    audio()->playBackgroundMusic("tune.wav");
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "a new track keeps the volume";
    audio()->pauseBackgroundMusic();
    // SDL2_mixer still counts paused music as playing, so the engine's isBackgroundMusicPlaying
    // cannot rest on Mix_PlayingMusic alone.
    EXPECT_TRUE(Mix_PausedMusic());
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());

    EXPECT_GT(audio()->playEffect("blip.wav"), 0u);
    // Channel -1 asks about all channels and gives the number in use. The check follows at once
    // because the effect lasts only 50 ms.
    EXPECT_GE(Mix_Playing(-1), 1);
    audio()->stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);

    audio()->stopBackgroundMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    takeLogs();
    EXPECT_EQ(audio()->playEffect("broken.wav"), 0u);
    EXPECT_EQ(takeLogs().size(), 1u) << "an undecodable effect is logged";
}

TEST_F(AudioEngineTest, DeviceBackendMeetsTheSameContract)
{
    audio()->setBackend(AudioEngine::Backend::Device);
    ASSERT_FALSE(audio()->isSilent());
    takeLogs();
    exerciseMusicAndEffects(audio(), root_ / "sounds", true);
    // Two more than on the silent backend: broken.wav is tried once as an effect and once as
    // music, and each refusal is logged.
    EXPECT_EQ(takeLogs().size(), 4u) << "one line per missing or undecodable file";
}

// The game's sounds are MP3 files (made with lame, as the resource generator does).
TEST_F(AudioEngineTest, DeviceDecodesMp3MusicAndEffects)
{
    std::string wav = (root_ / "sounds" / "blip.wav").string();
    std::string mp3 = (root_ / "sounds" / "blip.mp3").string();
    // Runs the external lame program, with the paths quoted for the shell. A machine without it
    // fails this test instead of skipping it.
    ASSERT_EQ(std::system(("lame --quiet '" + wav + "' '" + mp3 + "' >/dev/null 2>&1").c_str()), 0)
        << "lame is needed to make the MP3 fixture";
    audio()->setBackend(AudioEngine::Backend::Device);
    ASSERT_FALSE(audio()->isSilent());
    audio()->playBackgroundMusic("blip.mp3");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_GT(audio()->playEffect("blip.mp3"), 0u);
    // The "played" flags are what show that decoding worked, since a file can be found and still
    // be refused.
    ASSERT_EQ(audio()->getPlayRecords().size(), 2u);
    EXPECT_TRUE(audio()->getPlayRecords()[0].played);
    EXPECT_TRUE(audio()->getPlayRecords()[1].played);
}

TEST_F(AudioEngineTest, TrackPlayedOnceEndsAndLoopingTrackGoesOn)
{
    audio()->setBackend(AudioEngine::Backend::Device);
    ASSERT_FALSE(audio()->isSilent());
    audio()->playBackgroundMusic("blip.wav", false);
    // The dummy driver plays in real time, so the end has to be waited for. Polling lets the test
    // finish soon after the 50 ms track does, and the three seconds only bound a failing run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (audio()->isBackgroundMusicPlaying() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying()) << "a 50 ms track should have ended";

    audio()->playBackgroundMusic("blip.wav", true);
    // Six times the length of the track, so it must have started over several times to be still
    // playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying()) << "a looping track starts over";
}

TEST_F(AudioEngineTest, FallsBackToSilenceWhenNoDeviceOpensAndWhenAskedTo)
{
    struct Case {
        const char* what;
        const char* driver;
        const char* zxAudio;
        bool expectLog;
    } cases[] = {
        {"no usable driver", "no-such-driver", nullptr, true},
        {"silence asked for", "dummy", "silent", false},
    };
    // The same whether the device was asked for by the first sound or opened in the background before it.
    for (bool background : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (background ? ", opened in the background" : ""));
            // The previous pass may have left a device open. It has to be closed before the
            // environment changes, because the driver name takes effect only when SDL's audio
            // starts.
            audio()->resetForTests();
            ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
            setenv("SDL_AUDIODRIVER", c.driver, 1);
            if (c.zxAudio) setenv("ZX_AUDIO", c.zxAudio, 1);
            else unsetenv("ZX_AUDIO");
            takeLogs();
            if (background) audio()->openInBackground();
            // With the background open still running, this answer has to wait for its outcome. The
            // log count is read afterwards for that reason: a driver that fails gives one line,
            // requested silence none.
            EXPECT_TRUE(audio()->isSilent());
            EXPECT_EQ(takeLogs().size(), c.expectLog ? 1u : 0u);
            EXPECT_FALSE(c.zxAudio && SDL_WasInit(SDL_INIT_AUDIO)) << "silence asked for opens nothing";
            audio()->playBackgroundMusic("tune.wav");
            // Falling back is not an error to the caller: music counts as playing, and effects get
            // an identifier and a record marked as played.
            EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
            EXPECT_GT(audio()->playEffect("blip.wav"), 0u);
            ASSERT_EQ(audio()->getPlayRecords().size(), 2u);
            EXPECT_TRUE(audio()->getPlayRecords()[1].played);
        }
    }
}

// Opening a device can take a tenth of a second, so the game starts it on a worker at launch: no frame waits,
// and the first sound uses the device exactly as if it had been opened then (the silent outcomes are in the
// test above).
TEST_F(AudioEngineTest, DeviceOpenedInTheBackgroundServesTheFirstSound)
{
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    // Set before the device exists, so the value has to be kept and applied once it opens; 64 is
    // expected from the mixer below.
    audio()->setBackgroundMusicVolume(0.5f);
    audio()->openInBackground();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Only SDL's state is polled here. Asking the engine anything could itself make it open or
    // wait for the device, and then the worker would prove nothing.
    while (!SDL_WasInit(SDL_INIT_AUDIO) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_AUDIO)) << "the worker opens the device while nobody asks for a sound";
    audio()->setEffectsVolume(0.25f);  // set while it may still be opening
    audio()->playBackgroundMusic("tune.wav");
    // SDL's audio can be initialised a moment before the mixer is ready, so the engine has to
    // finish opening before the mixer is questioned below.
    ASSERT_FALSE(audio()->isSilent());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
    audio()->openInBackground();  // already open: nothing more
    EXPECT_TRUE(Mix_PlayingMusic());

    // Shut down while the device may still be opening: it is closed with the rest.
    audio()->resetForTests();
    audio()->openInBackground();
    // Called straight after the worker is started. Shutdown has to wait for it or cancel it, or
    // the device could open after everything else was closed.
    audio()->shutdown();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

// Starts on the silent backend so that the volumes are set with no mixer to hold them; the engine
// itself must carry them over to the device. Music is not carried over, so the caller has to start
// it again.
TEST_F(AudioEngineTest, SwitchingBackendStopsMusicAndKeepsVolumes)
{
    audio()->setBackend(AudioEngine::Backend::Silent);
    audio()->setBackgroundMusicVolume(0.3f);
    audio()->setEffectsVolume(0.6f);
    audio()->playBackgroundMusic("tune.wav");
    ASSERT_TRUE(audio()->isBackgroundMusicPlaying());

    audio()->setBackend(AudioEngine::Backend::Device);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    ASSERT_FALSE(audio()->isSilent());
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.6f);
    // The newly opened device gets the kept volumes.
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.3f * MIX_MAX_VOLUME)));
    // The mixer takes whole steps out of 128, and the engine rounds to the nearest: 0.3 gives 38.4
    // and so 38, while 0.6 gives 76.8 and so 77, where cutting off would give 76.
    EXPECT_EQ(Mix_Volume(0, -1), static_cast<int>(std::lround(0.6f * MIX_MAX_VOLUME)));
}
