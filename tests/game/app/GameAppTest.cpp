/*
 * Launches the app against a prepared clock, frame size and set of stored defaults, then checks
 * the global game state, the director and the log that the launch leaves behind. The order
 * matters: restart the process, set the time and the stored values, then launch, because the
 * launch is what reads them. Stored defaults outlive restartProcess(), which lets a test relaunch
 * on the same data but also means that table loops have to remove or overwrite the keys of the row
 * before. Expected values that depend on the day use local dates in December 2026.
 */
#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/UserDefaultKeys.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/Director.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using zxtest::GameFixture;

// Looks the instance up on each call, so that no reference is carried across restartProcess().
engine::UserDefaults& defaults()
{
    return *engine::UserDefaults::getInstance();
}

// Reads the inventory itself, so a test can compare it with the separate copy in GameData::cocoa.
int balance()
{
    return engine::CurrencyInventory::getInstance()->balance("currency_cocoa");
}

// A short silent PCM WAV, enough for the audio engine to decode and "play".
std::string writeWav(const std::string& path)
{
    // 800 samples at 8000 Hz last a tenth of a second. At 16 bits mono they take 1600 bytes.
    const uint32_t samples = 800;
    const uint32_t dataSize = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // Both lambdas write the bytes in the machine's own order. WAV fields are little-endian, so
    // the header depends on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36, plus 1600
    // of data gives 1636.
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    // The format chunk in its fixed order: 16 bytes long, PCM, one channel, 8000 samples and 16000
    // bytes a second, 2 bytes a frame, 16 bits a sample. The byte rate and frame size must be
    // changed along with the rate or depth.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(16000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    for (uint32_t i = 0; i < samples; ++i) u16(0);
    // The stream is flushed and closed as the function returns, so the caller gets the path of a
    // complete file.
    return path;
}

class GameAppTest : public GameFixture {};

TEST_F(GameAppTest, FirstLaunchGivesFiveCocoaOnlyOnce)
{
    launchApp();
    EXPECT_EQ(balance(), 5);
    EXPECT_EQ(GameData::cocoa, 5);
    // The fallback is true, so this passes only if the launch really stored false; an absent key
    // would fail.
    EXPECT_FALSE(defaults().getBoolForKey("start", true));
    EXPECT_TRUE(logged("cocoa = 5"));

    restartProcess();
    // The second launch finds the stored state of the first. A repeated gift would show as 10.
    launchApp();
    EXPECT_EQ(balance(), 5);
    EXPECT_EQ(GameData::cocoa, 5);
}

TEST_F(GameAppTest, CocoaMirrorFollowsLaterBalanceChanges)
{
    launchApp();
    // The mirror has to move without another launch: 5 from the first launch, plus 3 is 8, minus 2
    // is 6.
    engine::CurrencyInventory::getInstance()->give("currency_cocoa", 3);
    EXPECT_EQ(GameData::cocoa, 8);
    engine::CurrencyInventory::getInstance()->take("currency_cocoa", 2);
    EXPECT_EQ(GameData::cocoa, 6);
}

TEST_F(GameAppTest, FreeRideDayComesFromTheStoredWeekday)
{
    struct Case {
        int day;          // of December 2026: 20 is a Sunday, 22 a Tuesday, 23 a Wednesday
        int stored;       // -1: key absent
        bool freeRide;
    };
    // Weekdays count from Sunday as 0. An absent key means Tuesday, so day 22 is free and day 23
    // is not. A stored 7 is not taken as Sunday and 9 matches no day; neither falls back to
    // Tuesday.
    const Case cases[] = {
        {22, -1, true}, {23, -1, false}, {23, 3, true}, {20, 0, true}, {20, 7, false}, {22, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " stored " + std::to_string(c.stored));
        restartProcess();
        setTime(localEpoch(2026, 12, c.day, 9));
        defaults().removeValueForKey("tessaly_freeride");
        if (c.stored >= 0) {
            defaults().setIntegerForKey("tessaly_freeride", c.stored);
        }
        // Drops the previous row's lines, which could otherwise satisfy the "today is" check
        // below.
        clearLog();
        launchApp();
        EXPECT_EQ(GameData::bFreeRide, c.freeRide);
        EXPECT_TRUE(logged("today is " + std::to_string(c.day == 20 ? 0 : c.day == 22 ? 2 : 3)));
    }
}

TEST_F(GameAppTest, DayPassLastsLessThanOneDay)
{
    // A free-ride day would open mission 7 as well and hide whether the day pass did it.
    const double now = localEpoch(2026, 12, 23, 9);  // a Wednesday: no free ride
    struct Case {
        double earnedAgo;
        bool active;
    };
    // The pass runs out at exactly 86400 seconds. A pass earned 5000 seconds in the future, as
    // after the clock is set back, gives a negative age, which is under a day and so still active.
    const Case cases[] = {{86399, true}, {86400, false}, {200000, false}, {-5000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("earned " + std::to_string(c.earnedAgo) + " s ago");
        restartProcess();
        setTime(now);
        const int earned = static_cast<int>(now - c.earnedAgo);
        defaults().setIntegerForKey("day_pass", earned);
        clearLog();
        launchApp();
        EXPECT_EQ(GameData::bDayPass, c.active);
        const long n = static_cast<long>(now);
        const std::string line = "daypass last:" + std::to_string(earned) + " t:" + std::to_string(n) +
                                 " (t-last):" + std::to_string(n - earned);
        EXPECT_TRUE(logged(line)) << line;
        // The pass opens the locked missions for today.
        EXPECT_EQ(GameData::statementLock[7], c.active ? 3 : 0);
    }
}

TEST_F(GameAppTest, NoDayPassStoredMeansNone)
{
    launchApp();
    EXPECT_FALSE(GameData::bDayPass);
}

TEST_F(GameAppTest, StatementLocksFollowTheDayRule)
{
    // Stored: 1 owned, 2 deselected, 3 and 4 free from an earlier day, 7 never stored (locked).
    defaults().setIntegerForKey("unlock_statement_2", 2);
    defaults().setIntegerForKey("unlock_statement_8", 3);
    defaults().setIntegerForKey("unlock_statement_9", 4);
    defaults().setIntegerForKey("unlock_statement_10", 1);

    setTime(localEpoch(2026, 12, 23, 9));  // ordinary day
    launchApp();
    // The index is the statement number. The stored 3 and 4 of statements 8 and 9 drop to 0
    // because those states don't carry over to an ordinary day, while the stored 2 and 1 of
    // statements 2 and 10 stay. Statements 1 and 3 to 6 are owned with nothing stored.
    const int ordinary[13] = {0, 1, 2, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0};
    for (int n = 0; n <= 12; ++n) {
        EXPECT_EQ(GameData::statementLock[n], ordinary[n]) << "statement " << n;
    }

    // The stored values are still in place after the restart, so only the date differs between the
    // two halves.
    restartProcess();
    setTime(localEpoch(2026, 12, 22, 9));  // Tuesday, the default free-ride day
    launchApp();
    // Locked statements such as 7 and 11 turn from 0 to 3. Statement 9 keeps its stored 4 instead
    // of being reset to 3, and owned or deselected ones don't change.
    const int freeDay[13] = {0, 1, 2, 1, 1, 1, 1, 3, 3, 4, 1, 3, 3};
    for (int n = 0; n <= 12; ++n) {
        EXPECT_EQ(GameData::statementLock[n], freeDay[n]) << "statement " << n;
    }
    // Launch itself writes nothing back: the stored values are unchanged.
    EXPECT_FALSE(defaults().hasKey("unlock_statement_7"));
}

TEST_F(GameAppTest, CharacterTable)
{
    // Characters 7 and 16 cost 8 and 5, so they are open only because of these keys.
    defaults().setBoolForKey("unlock_char_7", true);
    defaults().setBoolForKey("unlock_char_16", true);
    launchApp();
    const int price[20] = {-1, 0, 0, 3, 0, 0, 3, 8, 3, 3, 5, 5, 5, 3, 1, 1, 5, 8, 8, -1};
    // Here 1 means open, unlike a price. Free characters are open, and so are 14 and 15 although
    // their price is 1. The two end entries, priced -1, stay at 0.
    const int lock[20] = {0, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
    for (int n = 0; n < 20; ++n) {
        EXPECT_EQ(GameData::charPrice[n], price[n]) << "character " << n;
        EXPECT_EQ(GameData::charLock[n], lock[n]) << "character " << n;
    }
}

TEST_F(GameAppTest, SoundTableNamesTheGameFiles)
{
    // Creating the app is enough: the table has to be filled before any launch.
    createApp();
    const struct {
        const char* name;
        const char* file;
    } sounds[] = {
        {"boss", "boss_bgm.mp3"}, {"1", "shoot.mp3"}, {"2", "jump.mp3"},    {"3", "bleep.mp3"},
        {"4", "item.mp3"},        {"5", "minion.mp3"}, {"6", "item.mp3"},
    };
    for (const auto& s : sounds) {
        EXPECT_EQ(Sound::fileForName(s.name), s.file) << s.name;
    }
    // The main music and the voices are ours to name, but each voice sits in the voice folder.
    EXPECT_FALSE(Sound::fileForName("normal").empty());
    for (int c = 1; c <= 18; ++c) {
        // rfind with position 0 can match only at the start, so this is a prefix test: 0 when the
        // name begins with "voice/", npos otherwise.
        EXPECT_EQ(Sound::fileForName("char" + std::to_string(c)).rfind("voice/", 0), 0u) << c;
    }
    // The voices start at 1, and an unknown name gives an empty string rather than an error.
    EXPECT_EQ(Sound::fileForName("char0"), "");
}

TEST_F(GameAppTest, DailyVideoCounter)
{
    struct Case {
        const char* name;
        int storedDate;   // -1: absent
        int storedCount;  // -1: absent
        int year, month, day;
        int count;
        int date;
    };
    // The dates work out as years since 1900 times 1000 plus the day of the year from 0: 31
    // December 2026 is 126 * 1000 + 364 = 126364, and 1 January 2027 is 127000. A changed date
    // resets the count to 0, while the same date with no stored count gives 5.
    const Case cases[] = {
        // A fresh install starts a new day at once.
        {"fresh", -1, -1, 2026, 12, 23, 0, 126356},
        {"same day", 126364, 3, 2026, 12, 31, 3, 126364},
        {"same day, count absent", 126364, -1, 2026, 12, 31, 5, 126364},
        {"next day", 126363, 3, 2026, 12, 31, 0, 126364},
        {"new year", 126364, 3, 2027, 1, 1, 0, 127000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartProcess();
        setTime(localEpoch(c.year, c.month, c.day, 10));
        defaults().removeValueForKey("video_date");
        defaults().removeValueForKey("video_count");
        if (c.storedDate >= 0) defaults().setIntegerForKey("video_date", c.storedDate);
        if (c.storedCount >= 0) defaults().setIntegerForKey("video_count", c.storedCount);
        launchApp();
        EXPECT_EQ(GameData::videoCount, c.count);
        EXPECT_EQ(GameData::videoDate, c.date);
        // The fallback of -1 is no valid date, so this shows that the launch left the date in the
        // store and not only in GameData.
        EXPECT_EQ(defaults().getIntegerForKey("video_date", -1), c.date);
        // A reset count must be stored too, or the next launch on the same day would bring back
        // the old one.
        if (c.count == 0) {
            EXPECT_EQ(defaults().getIntegerForKey("video_count", -1), 0);
        }
    }
}

TEST_F(GameAppTest, ReferralAndOfferValues)
{
    struct Case {
        std::string stored;
        std::string kept;
    };
    const std::string fifty(50, 'r');
    // At most 49 characters are kept: 49 pass whole, while 50 and 120 are cut to their first 49.
    const Case cases[] = {
        {"", ""},
        {"abc123", "abc123"},
        {std::string(49, 'q'), std::string(49, 'q')},
        {fifty, std::string(49, 'r')},
        {std::string(120, 'z'), std::string(49, 'z')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        restartProcess();
        defaults().setStringForKey("referral_id", c.stored);
        launchApp();
        EXPECT_EQ(std::string(GameData::referralid), c.kept);
        // The last element must be a terminator for short ids as well as cut ones, so reading the
        // array as a C string can't run past its end.
        EXPECT_EQ(GameData::referralid[GameData::kReferralIdSize - 1], '\0');
    }

    // Defaults of the other launch values, then stored ones.
    restartProcess();
    // The last row of the loop left its id in the store.
    defaults().removeValueForKey("referral_id");
    launchApp();
    EXPECT_TRUE(GameData::specialOffer);
    EXPECT_EQ(GameData::referral, 0);
    EXPECT_TRUE(GameData::showReferral);
    EXPECT_FALSE(GameData::referral_cocoa[0] || GameData::referral_cocoa[1] || GameData::referral_cocoa[2]);

    restartProcess();
    defaults().setBoolForKey("facebook", false);
    defaults().setIntegerForKey("referral_num", 4);
    defaults().setBoolForKey("referral_show", false);
    // The key counts from 1 and the array from 0, so referral_cocoa2 sets index 1 alone.
    defaults().setBoolForKey("referral_cocoa2", true);
    launchApp();
    EXPECT_FALSE(GameData::specialOffer);
    EXPECT_EQ(GameData::referral, 4);
    EXPECT_FALSE(GameData::showReferral);
    EXPECT_FALSE(GameData::referral_cocoa[0]);
    EXPECT_TRUE(GameData::referral_cocoa[1]);
    EXPECT_FALSE(GameData::referral_cocoa[2]);
}

TEST_F(GameAppTest, TheLanguageStoredByTheMainMenuIsTheOneTheNextLaunchStartsIn)
{
    struct Case {
        bool stored;
        int value;
        int langType;
        const char* file;
        const char* folder;
    };
    // Only 1 to 3 select another language. Values past either end, 4 and -1, give language 0 with
    // its file and folder instead of being used as they are.
    const Case cases[] = {
        {false, 0, 0, "static_data_en.plist", "/en"},  // never chosen
        {true, 2, 2, "static_data_th.plist", "/th"},
        {true, 3, 3, "static_data_ml.plist", "/ml"},
        {true, 1, 1, "static_data_bh.plist", "/bh"},
        {true, 4, 0, "static_data_en.plist", "/en"},   // no such language
        {true, -1, 0, "static_data_en.plist", "/en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        restartProcess();
        if (c.stored) {
            defaults().setIntegerForKey("languange", c.value);
            defaults().flush();
        }
        launchApp();
        EXPECT_EQ(GameData::langType, c.langType);
        EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), c.file);
        const std::string first = engine::FileUtils::getInstance()->getSearchResolutionsOrder().front();
        // Compares the last three characters, a slash and two letters. The entry must be at least
        // that long, since a shorter one would wrap the start position and make substr throw.
        EXPECT_EQ(first.substr(first.size() - 3), c.folder);
        // Clears the choice so that no row, nor the first one's check of an absent key, depends on
        // what ran before.
        defaults().removeValueForKey("languange");
        defaults().flush();
    }
}

TEST_F(GameAppTest, LaunchSetsUpTheDirector)
{
    setFrameSize(720, 1280);
    launchApp();
    auto* director = engine::Director::getInstance();
    EXPECT_EQ(GameApp::pDirector, director);
    EXPECT_FLOAT_EQ(director->getDesignHeight(), 2048.f);
    // 2048 * 720 / 1280 = 1152.
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, 1152.f);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_TRUE(logged("screen size 720x1280"));
    EXPECT_TRUE(logged("using 2048 res"));

}

TEST_F(GameAppTest, DesignSizeKeepsTheWholeWidthOnTallPhonesAndTheWholeHeightOnWideScreens)
{
    struct Case {
        float frameWidth, frameHeight;
        float width, height;
    };
    // The dividing line is 9:16. Taller frames get 1152 * height / width as their height, so
    // 1080x2340 gives 2496; wider ones get 2048 * width / height as their width. The fraction is
    // dropped.
    const Case cases[] = {
        {720, 1280, 1152, 2048},    // 9:16 as laid out
        {1080, 2340, 1152, 2496},   // taller: the width stays, the height grows
        {1000, 2001, 1152, 2305},   // 2305.15, kept as whole units
        {1536, 2048, 1536, 2048},   // wider: the height stays, the width grows
        {1200, 1921, 1279, 2048},   // 1279.33
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.frameWidth)) + "x" + std::to_string(int(c.frameHeight)));
        restartProcess();
        setFrameSize(c.frameWidth, c.frameHeight);
        launchApp();
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        EXPECT_FLOAT_EQ(visible.width, c.width);
        EXPECT_FLOAT_EQ(visible.height, c.height);
        // A touch at the frame's far corner lands on the visible corner, whichever side was fixed.
        const engine::Vec2 corner = engine::Director::getInstance()->pixelToDesign(engine::Vec2(c.frameWidth, 0));
        // One unit of slack, because the visible size has lost its fraction: 2305 stands for
        // 2305.15.
        EXPECT_NEAR(corner.x, c.width, 1.0f);
        EXPECT_NEAR(corner.y, c.height, 1.0f);
    }
}

TEST_F(GameAppTest, ReminderDelayAimsAtTuesdayEvening)
{
    struct Case {
        int day, hour, minute;
        int delay;
    };
    // The delay is the whole days to Tuesday plus 18:00 minus the time of day. On a Tuesday the
    // day part is 0 even after six, so 20:00 gives -7200 and not a week less two hours.
    const Case cases[] = {
        {20, 10, 0, 2 * 86400 + 8 * 3600},        // Sunday morning: this Tuesday 18:00
        {22, 17, 59, 60},                        // Tuesday just before six
        {22, 20, 0, -2 * 3600},                  // Tuesday after six: negative, passed on as it is
        {23, 18, 0, 6 * 86400},                  // Wednesday 18:00: next Tuesday
        {26, 12, 0, 3 * 86400 + 6 * 3600},        // Saturday noon
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour) + ":" + std::to_string(c.minute));
        EXPECT_EQ(GameApp::reminderDelay(static_cast<time_t>(localEpoch(2026, 12, c.day, c.hour, c.minute))), c.delay);
    }
    // The same rule in a zone far from UTC.
    setTime(0, "Asia/Jakarta");
    EXPECT_EQ(GameApp::reminderDelay(static_cast<time_t>(localEpoch(2026, 12, 20, 10))), 2 * 86400 + 8 * 3600);
}

TEST_F(GameAppTest, BackgroundAndForegroundPauseTheLoopAndTheMusic)
{
    setTime(localEpoch(2026, 12, 23, 9));
    GameApp& app = launchApp();
    auto* audio = engine::AudioEngine::getInstance();
    // Looped, because the clip lasts only a tenth of a second and could end before the pause is
    // checked.
    audio->playBackgroundMusic(writeWav(writablePath() + "music.wav"), true);
    // Fatal on failure: the paused checks below would mean nothing if no music had started.
    ASSERT_TRUE(audio->isBackgroundMusicPlaying());
    auto* director = engine::Director::getInstance();

    clearLog();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    EXPECT_TRUE(audio->isBackgroundMusicPaused());
    EXPECT_TRUE(logged("today tm_wday 3"));

    // Must undo both halves of the pause, the director's loop and the music, with no further call
    // from the test.
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_FALSE(audio->isBackgroundMusicPaused());
}

} // namespace
