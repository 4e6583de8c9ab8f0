/*
 * Tests the table of texts and values that is read from one plist file per language. The tests
 * write small tables into a folder of their own, ask for the shared instance and look up keys. The
 * instance stays with the language it was created for until it is purged, so a test writes its
 * files before the first request and purges after a change of language.
 */
#include "support/GameFixture.h"

#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/io/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using zxtest::GameFixture;

class StaticDataTest : public GameFixture {
protected:
    // Only the test's own folder is searched, and "." keeps language and size folders out of the
    // lookup, so the game's real tables cannot answer.
    void SetUp() override
    {
        GameFixture::SetUp();
        folder_ = writablePath() + "data/";
        std::filesystem::create_directories(folder_);
        engine::FileUtils::getInstance()->setSearchPaths({folder_});
        engine::FileUtils::getInstance()->setSearchResolutionsOrder({"."});
    }

    // The entries go into the dict as raw XML, so they must be well formed and escaped by the
    // caller. The stream closes on return, which puts the whole file on disk before it is read.
    void writeTable(const std::string& file, const std::string& entries)
    {
        std::ofstream out(folder_ + file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
               "<plist version=\"1.0\"><dict>"
            << entries << "</dict></plist>\n";
    }

    std::string folder_;
};

TEST_F(StaticDataTest, LookupsByKindAndEmptyValuesForMissingKeys)
{
    writeTable("static_data_en.plist",
               "<key>freeday</key><string>Free day today!</string>"
               "<key>count</key><integer>42</integer>"
               "<key>speed</key><real>1.5</real>"
               "<key>on</key><true/>"
               "<key>at</key><string>{120,-40.5}</string>"
               "<key>box</key><string>{{10,20},{300,400}}</string>"
               "<key>dims</key><string>{64,32}</string>");
    // Points, rectangles and sizes are stored as strings in braces. {{10,20},{300,400}} gives the
    // origin first and then the size.
    StaticData* data = StaticData::sharedStaticData();
    EXPECT_EQ(data->stringFromKey("freeday"), "Free day today!");
    EXPECT_EQ(data->intFromKey("count"), 42);
    EXPECT_FLOAT_EQ(data->floatFromKey("speed"), 1.5f);
    EXPECT_TRUE(data->booleanFromKey("on"));
    EXPECT_FLOAT_EQ(data->pointFromKey("at").x, 120);
    EXPECT_FLOAT_EQ(data->pointFromKey("at").y, -40.5);
    engine::Rect box = data->rectFromKey("box");
    EXPECT_FLOAT_EQ(box.origin.x, 10);
    EXPECT_FLOAT_EQ(box.origin.y, 20);
    EXPECT_FLOAT_EQ(box.size.width, 300);
    EXPECT_FLOAT_EQ(box.size.height, 400);
    EXPECT_FLOAT_EQ(data->sizeFromKey("dims").width, 64);
    EXPECT_FLOAT_EQ(data->sizeFromKey("dims").height, 32);

    // A missing key gives the empty value of its kind, so callers cannot tell it from a stored 0,
    // false or "".
    EXPECT_EQ(data->stringFromKey("absent"), "");
    EXPECT_EQ(data->intFromKey("absent"), 0);
    EXPECT_EQ(data->floatFromKey("absent"), 0.0f);
    EXPECT_FALSE(data->booleanFromKey("absent"));
    EXPECT_EQ(data->pointFromKey("absent").x, 0);
    EXPECT_EQ(data->rectFromKey("absent").size.width, 0);
    EXPECT_EQ(data->sizeFromKey("absent").height, 0);
}

TEST_F(StaticDataTest, MissingFileGivesAnEmptyTable)
{
    // No table was written here. The instance must still exist and answer like one without keys.
    StaticData* data = StaticData::sharedStaticData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->stringFromKey("freeday"), "");
    EXPECT_EQ(data->intFromKey("count"), 0);
}

TEST_F(StaticDataTest, OneTablePerLanguageUntilPurged)
{
    writeTable("static_data_en.plist", "<key>hello</key><string>Hello</string>");
    writeTable("static_data_th.plist", "<key>hello</key><string>Sawasdee</string>");
    StaticData* first = StaticData::sharedStaticData();
    EXPECT_EQ(first->stringFromKey("hello"), "Hello");
    GameData::langType = 2;
    // Same pointer and same text, although the language has changed.
    EXPECT_EQ(StaticData::sharedStaticData(), first);
    EXPECT_EQ(StaticData::sharedStaticData()->stringFromKey("hello"), "Hello");

    StaticData::purge();
    // Asked for anew instead of through first, which points to the table from before the purge.
    EXPECT_EQ(StaticData::sharedStaticData()->stringFromKey("hello"), "Sawasdee");
    EXPECT_EQ(StaticData::sharedStaticData()->getStaticDAtaPath(), "static_data_th.plist");

    const char* files[] = {"static_data_en.plist", "static_data_bh.plist", "static_data_th.plist",
                           "static_data_ml.plist", "static_data_en.plist", "static_data_en.plist"};
    // 0 to 3 have files of their own; 4 and -1 lie just outside and fall back to English.
    const int languages[] = {0, 1, 2, 3, 4, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_STREQ(StaticData::fileForLanguage(languages[i]), files[i]) << languages[i];
    }
}

#ifdef ZX_RESOURCE_DIR
TEST_F(StaticDataTest, GeneratedEnglishTableHasTheReminderText)
{
    // Replaces the folder set in SetUp, so that this test reads the real resources.
    engine::FileUtils::getInstance()->setSearchPaths({ZX_RESOURCE_DIR});
    engine::FileUtils::getInstance()->setSearchResolutionsOrder({"2048/en", "2048", "."});
    // Only presence is tested, so the wording can change without breaking the test.
    EXPECT_FALSE(StaticData::sharedStaticData()->stringFromKey("freeday").empty());
}
#endif

} // namespace
