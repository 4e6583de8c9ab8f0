/*
 * Tests the shared helpers of the game: choice of resources and language, scaling to the screen,
 * the ad counter, day numbers, voices, message framing, sprite sheets and the question label. The
 * helpers read global state, so a test first sets the frame size, language or clock through the
 * fixture and then looks at what the engine singletons and the log report. Tests that need the
 * real pictures, fonts and sounds are built only when ZX_RESOURCE_DIR is defined.
 */
#include "support/GameFixture.h"

#include "app/GameApp.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Configuration.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"

#include <string>
#include <vector>

namespace {

using zxtest::GameFixture;

class CommonTest : public GameFixture {};

TEST_F(CommonTest, ResourceResolutionFollowsFrameHeightAndTextureSize)
{
    struct Case {
        float width, height;
        int maxTexture;
        int language;
        std::vector<std::string> order;
        float scale;
    };
    // The big set needs both a frame higher than 1024 and textures of at least 4096: 1025 with
    // 4096 gets it, while 1280 with 2048 does not. The scale follows the set, 1.0 for the big one
    // and 0.5 for the small one.
    const Case cases[] = {
        {576, 1024, 8192, 0, {"1024/en", "1024", "."}, 0.5f},   // exactly 1024 high: the small set
        {720, 1280, 4096, 0, {"2048/en", "2048", "."}, 1.0f},
        {720, 1280, 2048, 0, {"1024/en", "1024", "."}, 0.5f},   // textures too small for the big set
        {1080, 1920, 16384, 2, {"2048/th", "2048", "."}, 1.0f},
        {1080, 1920, 4096, 1, {"2048/bh", "2048", "."}, 1.0f},
        {600, 1025, 4096, 3, {"2048/ml", "2048", "."}, 1.0f},
        {480, 800, 4096, 7, {"1024/en", "1024", "."}, 0.5f},    // unknown language: English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.height)) + " " + std::to_string(c.maxTexture));
        setFrameSize(c.width, c.height);
        engine::Configuration::getInstance()->setMaxTextureSizeOverride(c.maxTexture);
        GameData::langType = c.language;
        // Emptied for each case, so that the log lines checked below come from this setup and not
        // from an earlier one.
        clearLog();
        Common::setupLanguage();
        EXPECT_EQ(engine::FileUtils::getInstance()->getSearchResolutionsOrder(), c.order);
        EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), c.scale);
        EXPECT_TRUE(logged("screen size " + std::to_string(int(c.width)) + "x" + std::to_string(int(c.height))));
        EXPECT_TRUE(logged(c.scale == 1.0f ? "using 2048 res" : "using 1024 res"));
    }
}

TEST_F(CommonTest, FullScreenPicturesCoverTallerAndWiderScreensAndWideTextsFit)
{
    struct Case {
        float width, height;
        float scale;  // of a 1536 x 2048 picture
    };
    // The expected scale is the largest of width / 1536, height / 2048 and 1. For 1152 x 2560
    // these are 0.75, 1.25 and 1, so the picture grows by 1.25 and overlaps the sides.
    const Case cases[] = {
        {1152, 2048, 1.0f},    // covered already: never made smaller
        {1536, 2048, 1.0f},
        {1152, 2560, 1.25f},   // taller: scaled to the height
        {2048, 2048, 4.0f / 3},  // wider: scaled to the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
        engine::Director::getInstance()->setDesignResolutionSize(c.width, c.height);
        engine::Node* picture = engine::Node::create();
        picture->setContentSize(engine::Size(1536, 2048));
        Common::coverScreen(picture);
        EXPECT_FLOAT_EQ(picture->getScale(), c.scale);
    }

    engine::Node* row = engine::Node::create();
    row->setContentSize(engine::Size(1600, 100));
    Common::fitWidth(row, 1000);
    EXPECT_FLOAT_EQ(row->getScale(), 1000.f / 1600);
    // The row still carries the scale 0.625 from the first call. Expecting 1 here shows that
    // fitWidth sets the scale anew from the content size, even when the row already fits, and that
    // it never enlarges a narrow row.
    row->setContentSize(engine::Size(800, 100));
    Common::fitWidth(row, 1000);
    EXPECT_FLOAT_EQ(row->getScale(), 1.f);
}

TEST_F(CommonTest, SetupLanguageDropsTheStaticDataOfTheOldLanguage)
{
    // The first request after this fixes the table to English; changing langType alone does not
    // reach it.
    GameData::langType = 0;
    EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), "static_data_en.plist");
    GameData::langType = 2;
    // Still the old table until the language is set up again.
    EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), "static_data_en.plist");
    Common::setupLanguage();
    EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), "static_data_th.plist");
}

TEST_F(CommonTest, CountedInterstitialShowsOnEverySixthCall)
{
    // The show itself is a bridge call; here the counter says when it happened: it restarts at 0.
    std::vector<int> counts;
    // Thirteen calls cover two full rounds of six and the start of a third, so the restart is seen
    // twice.
    for (int call = 0; call < 13; ++call) {
        Common::countedFullscreenAd();
        counts.push_back(Common::adsNum);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1}));
}

TEST_F(CommonTest, DayNumber)
{
    struct Case {
        int year, month, day, hour;
        int number;
    };
    // The number is (year - 1900) * 1000 plus the day of the year counted from 0. 1 January 2026
    // gives 126 * 1000 + 0, and 31 December gives 126364. 2028 is a leap year, so its last day is
    // 365. The hour has no influence.
    const Case cases[] = {
        {2026, 1, 1, 0, 126000}, {2026, 12, 31, 23, 126364}, {2027, 1, 1, 0, 127000}, {2028, 12, 31, 12, 128365},
    };
    for (const Case& c : cases) {
        setTime(localEpoch(c.year, c.month, c.day, c.hour));
        EXPECT_EQ(Common::getDate(), c.number) << c.year << "-" << c.month << "-" << c.day;
    }
    // Local time decides: 20:00 UTC on 31 December is already 1 January in Jakarta (UTC+7).
    const double utc16 = localEpoch(2026, 12, 31, 16);
    // 16:00 UTC is 23:00 in Jakarta, still the old year; four hours later it is 03:00 on 1 January
    // and the number jumps to 127000.
    setTime(utc16, "Asia/Jakarta");
    EXPECT_EQ(Common::getDate(), 126364);
    setTime(utc16 + 4 * 3600, "Asia/Jakarta");
    EXPECT_EQ(Common::getDate(), 127000);
}

TEST_F(CommonTest, VoicesForCharactersOneToEighteen)
{
    createApp();  // registers the sound table
    auto* audio = engine::AudioEngine::getInstance();
    // Values just outside both ends of the range, and some further off, must be ignored without a
    // play record.
    for (int c : {-1, 0, 19, 100}) {
        Common::playVoice(c);
    }
    EXPECT_TRUE(audio->getPlayRecords().empty());
    for (int c : {1, 9, 18}) {
        // Cleared in each round, so that the single record belongs to this voice.
        audio->clearPlayRecords();
        Common::playVoice(c);
        ASSERT_EQ(audio->getPlayRecords().size(), 1u) << c;
        EXPECT_EQ(audio->getPlayRecords()[0].kind, engine::AudioEngine::PlayRecord::Kind::Effect);
        EXPECT_EQ(audio->getPlayRecords()[0].file, Sound::fileForName("char" + std::to_string(c)));
    }
}

TEST_F(CommonTest, MultiplayerMessageFraming)
{
    // The type is simply put in front of the data with no separator, and a null part counts as
    // empty.
    EXPECT_EQ(Common::composeMultiplayerMessage("S", "Z3"), "SZ3");
    EXPECT_EQ(Common::composeMultiplayerMessage("G", ""), "G");
    EXPECT_EQ(Common::composeMultiplayerMessage(nullptr, "x"), "x");
    // Type and data together fill at most 51 characters of the 52-byte message.
    const std::string fifty(50, 'd');
    EXPECT_EQ(Common::composeMultiplayerMessage("E", fifty.c_str()), "E" + fifty);
    EXPECT_EQ(Common::composeMultiplayerMessage("E", (fifty + "xyz").c_str()), "E" + fifty);
    EXPECT_EQ(Common::composeMultiplayerMessage(std::string(60, 't').c_str(), "zz"), std::string(51, 't'));

    struct Case {
        const char* message;
        const char* type;
        const char* data;
    };
    // Reading a message back takes the first character as the type and the rest as data, so only
    // types of one character survive the round trip. An empty message gives two empty parts.
    const Case cases[] = {{"SZ3", "S", "Z3"}, {"G", "G", ""}, {"", "", ""}, {"EW-12", "E", "W-12"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Common::getMultiplayerMsgType(c.message), c.type) << c.message;
        EXPECT_EQ(Common::getMultiplayerMsgData(c.message), c.data) << c.message;
    }
}

TEST_F(CommonTest, DisplayMetrics)
{
    setFrameSize(720, 1280);
    EXPECT_EQ(Common::getFrameSize().width, 720);
    EXPECT_EQ(Common::getFrameSize().height, 1280);
    // The visible height is 2048 and the width follows the shape of the frame: 720 * 2048 / 1280 =
    // 1152. The centre is half of each.
    EXPECT_FLOAT_EQ(Common::getVisibleSize().width, 1152);
    EXPECT_FLOAT_EQ(Common::getVisibleSize().height, 2048);
    EXPECT_FLOAT_EQ(Common::getVisibleCenter().x, 576);
    EXPECT_FLOAT_EQ(Common::getVisibleCenter().y, 1024);
}

#ifdef ZX_RESOURCE_DIR
TEST_F(CommonTest, SheetLoadsAddTheirFramesAndKeepTheirPictures)
{
    setFrameSize(720, 1280);
    // Sets the search order by which the sheets are found, so it has to come before any load.
    Common::setupLanguage();
    struct Case {
        void (*load)(engine::Node*);
        std::vector<std::string> sheets;
    };
    // The order of the names counts: child i of the node is expected to be the batch of sheet i.
    const Case cases[] = {
        {Common::loadMenu, {"mainmenu", "lang", "multiplayer"}},
        {Common::loadDayPass, {"daypass"}},
        {Common::loadInGame, {"ingame3", "select_char", "select_char2", "icon"}},
        {Common::loadCharHead, {"char_head"}},
        {Common::loadCharBody, {"char_body", "alien_body"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheets.front());
        engine::RefPtr<engine::Node> node(engine::Node::create());
        c.load(node.get());
        ASSERT_EQ(node->getChildrenCount(), c.sheets.size());
        for (size_t i = 0; i < c.sheets.size(); ++i) {
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSheetLoaded(c.sheets[i] + ".plist")) << c.sheets[i];
            auto* batch = dynamic_cast<engine::SpriteBatchNode*>(node->getChildren()[i]);
            ASSERT_NE(batch, nullptr);
            // The batch node holds the sheet's texture, which keeps the picture in use as long as
            // the node lives.
            EXPECT_NE(batch->getTexture(), nullptr);
            EXPECT_EQ(batch->getLocalZOrder(), 0);
        }
    }
}

TEST_F(CommonTest, QuestionLabel)
{
    setFrameSize(720, 1280);
    Common::setupLanguage();
    // The label comes back without a parent, so the RefPtr keeps it alive during the checks.
    engine::RefPtr<engine::Label> label(Common::createQuestionLabel("3 + 4 = 7"));
    ASSERT_NE(label.get(), nullptr);
    EXPECT_EQ(label->getString(), "3 + 4 = 7");
    EXPECT_EQ(label->getFontFile(), "bradybun.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 50);
    EXPECT_FLOAT_EQ(label->getDimensions().width, 350);
    EXPECT_FLOAT_EQ(label->getDimensions().height, 140);
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlign::Center);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlign::Center);
    // 576 is half the visible width of 1152 at this frame size; the label sits 200 to the right of
    // the centre.
    EXPECT_FLOAT_EQ(label->getPositionX(), 576 + 200);
    EXPECT_FLOAT_EQ(label->getPositionY(), 170);
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getColor().g, 255);
    EXPECT_EQ(label->getColor().b, 255);
    EXPECT_EQ(label->getParent(), nullptr);  // the caller adds it
}

TEST_F(CommonTest, EverySoundOfTheTableIsAResource)
{
    // Both calls are needed: createApp fills the name table, and setupLanguage sets the folders in
    // which the files are looked up.
    createApp();
    Common::setupLanguage();
    std::vector<std::string> names = {"normal", "boss", "1", "2", "3", "4", "5", "6"};
    for (int c = 1; c <= 18; ++c) names.push_back("char" + std::to_string(c));
    for (const std::string& name : names) {
        const std::string file = Sound::fileForName(name);
        // An unknown name gives an empty file name, for which the existence check below would say
        // nothing useful, so the test stops here.
        ASSERT_FALSE(file.empty()) << name;
        EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(file)) << name << " -> " << file;
    }
}
#endif

TEST_F(CommonTest, ExitEndsTheDirector)
{
    Common::exit();
    // The end of the director is checked after one more frame has run.
    frames(1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

} // namespace
