/*
 * Checks that engine::UserDefaults holds typed values in memory, writes them as one property list
 * on flush and reads them back later. Tests set values, flush, call restart to drop the in-memory
 * state, and let the next getter load the file again. Without the restart a getter could answer
 * from memory and prove nothing about the disk. Some tests put the file in place themselves, to
 * bring in types the setters do not offer or damaged content.
 */
#include "IoTestSupport.h"

#include "engine/io/PropertyList.h"

#include <climits>
#include <iterator>

using engine::FileUtils;
using engine::PropertyList;
using engine::UserDefaults;
using engine::Value;
using engine::ValueDict;
using iotest::IoTest;
namespace fs = std::filesystem;

namespace {

class UserDefaultsTest : public IoTest {
protected:
    // Fetches the singleton at each use, so the fixture holds no state of its own.
    UserDefaults* defaults() { return UserDefaults::getInstance(); }
    // As a new process would see the store.
    void restart() { defaults()->resetForTests(); }
};

} // namespace

TEST_F(UserDefaultsTest, AbsentKeysGiveTheirDefaults)
{
    EXPECT_TRUE(defaults()->getBoolForKey("start", true));
    EXPECT_FALSE(defaults()->getBoolForKey("start"));
    EXPECT_EQ(defaults()->getIntegerForKey("video_count", 5), 5);
    EXPECT_EQ(defaults()->getIntegerForKey("video_count"), 0);
    EXPECT_EQ(defaults()->getStringForKey("id", "--"), "--");
    EXPECT_EQ(defaults()->getStringForKey("id"), "");
    // Asking with a default of true above must not have stored that default.
    EXPECT_FALSE(defaults()->hasKey("start"));
    EXPECT_TRUE(defaults()->allValues().empty());
    // Flushing with no changes counts as success even though no file is created.
    EXPECT_TRUE(defaults()->flush());
    EXPECT_FALSE(fs::exists(writable_ / UserDefaults::fileName())) << "nothing to store, nothing written";
}

TEST_F(UserDefaultsTest, FlushedValuesSurviveARestartWithTheirTypes)
{
    defaults()->setBoolForKey("on", true);
    defaults()->setBoolForKey("off", false);
    defaults()->setIntegerForKey("min", INT_MIN);
    defaults()->setIntegerForKey("max", INT_MAX);
    defaults()->setIntegerForKey("zero", 0);
    defaults()->setStringForKey("text", "caf\xC3\xA9 & <tags> \x01");
    defaults()->setStringForKey("empty", "");
    // Length 12 is 6 + 1 + 5 and takes in the zero byte; the stored text ends there, so "before"
    // comes back.
    defaults()->setStringForKey("cut", std::string("before\0after", 12));
    // Setting a key again with another type replaces both value and type, and the key is listed
    // once.
    defaults()->setIntegerForKey("replaced", 1);
    defaults()->setStringForKey("replaced", "now text");
    ASSERT_TRUE(defaults()->flush());
    restart();

    // The fallbacks here differ from the stored values, so a lost key cannot pass as a stored one.
    // An empty text likewise counts as present and beats its default.
    EXPECT_TRUE(defaults()->getBoolForKey("on", false));
    EXPECT_FALSE(defaults()->getBoolForKey("off", true));
    EXPECT_EQ(defaults()->getIntegerForKey("min", 7), INT_MIN);
    EXPECT_EQ(defaults()->getIntegerForKey("max", 7), INT_MAX);
    EXPECT_EQ(defaults()->getIntegerForKey("zero", 7), 0);
    EXPECT_EQ(defaults()->getStringForKey("text"), "caf\xC3\xA9 & <tags> \x01");
    EXPECT_EQ(defaults()->getStringForKey("empty", "default"), "");
    EXPECT_EQ(defaults()->getStringForKey("cut"), "before");
    EXPECT_EQ(defaults()->getStringForKey("replaced"), "now text");

    ValueDict all = defaults()->allValues();
    std::vector<std::string> keys;
    for (const auto& entry : all) keys.push_back(entry.first);
    // Keys come back in the order they were first set, not sorted, even after a trip through the
    // file.
    EXPECT_EQ(keys, (std::vector<std::string>{"on", "off", "min", "max", "zero", "text", "empty", "cut", "replaced"}));
    EXPECT_TRUE(all.find("on")->isBool());
    EXPECT_TRUE(all.find("max")->isInt());
    EXPECT_TRUE(all.find("text")->isString());
    EXPECT_TRUE(takeLogs().empty());
}

TEST_F(UserDefaultsTest, UnflushedChangesAreNotStoredAndRemovalIsStoredOnFlush)
{
    defaults()->setIntegerForKey("kept", 1);
    defaults()->setIntegerForKey("removed", 2);
    ASSERT_TRUE(defaults()->flush());
    // Changed in memory only; the restart discards 99 and the flushed 1 returns.
    defaults()->setIntegerForKey("kept", 99);
    restart();
    EXPECT_EQ(defaults()->getIntegerForKey("kept"), 1);

    // Removal is a pending change like any other and reaches the disk with the next flush.
    defaults()->removeValueForKey("removed");
    ASSERT_TRUE(defaults()->flush());
    restart();
    EXPECT_FALSE(defaults()->hasKey("removed"));
    EXPECT_EQ(defaults()->getIntegerForKey("removed", -1), -1);
}

TEST_F(UserDefaultsTest, StoreIsOnePropertyListInTheWritableFolder)
{
    defaults()->setIntegerForKey("tries", 3);
    defaults()->setBoolForKey("seen", true);
    ASSERT_TRUE(defaults()->flush());
    EXPECT_EQ(defaults()->filePath(), (writable_ / "UserDefaults.plist").string());
    // Lists everything under root_, so a leftover temporary or a second file would show up.
    EXPECT_EQ(filesIn(root_), (std::set<std::string>{"writable", "writable/UserDefaults.plist"}));

    // Reads the file without going through UserDefaults, to check the format itself and that a
    // bool is not stored as a number.
    ValueDict onDisk;
    ASSERT_TRUE(PropertyList::readFile(defaults()->filePath(), onDisk));
    EXPECT_EQ(onDisk.find("tries")->asInt(), 3);
    EXPECT_TRUE(onDisk.find("seen")->isBool());
}

TEST_F(UserDefaultsTest, ValuesOfAnotherTypeConvertLeniently)
{
    ValueDict stored;
    stored.set("int one", 1);
    stored.set("bool true", true);
    stored.set("text number", "42");
    stored.set("text word", "word");
    stored.set("real", 2.75);
    // The cast comes before the shift because 1 << 40 does not fit an int.
    stored.set("huge", static_cast<int64_t>(1) << 40);
    stored.set("list", engine::ValueArray{1, 2});
    ASSERT_TRUE(PropertyList::writeFile(stored, FileUtils::getInstance()->getWritablePath() + UserDefaults::fileName()));
    restart();

    // Numbers are cut or clamped to int: 2.75 gives 2, and 2^40 gives INT_MAX while its text keeps
    // all digits. A word converts to 0 and false, not to the caller's default; only the list falls
    // back to the defaults.
    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        std::string asText;
    } cases[] = {
        {"int one", true, 1, "1"},
        {"bool true", true, 1, "true"},
        {"text number", true, 42, "42"},
        {"text word", false, 0, "word"},
        {"real", true, 2, "2.75"},
        {"huge", true, INT_MAX, "1099511627776"},
        {"list", false, -5, "default"}, // containers are not values of this store
    };
    for (const auto& c : cases) {
        EXPECT_EQ(defaults()->getBoolForKey(c.key, false), c.asBool) << c.key;
        EXPECT_EQ(defaults()->getIntegerForKey(c.key, -5), c.asInt) << c.key;
        EXPECT_EQ(defaults()->getStringForKey(c.key, "default"), c.asText) << c.key;
    }
}

// A damaged store is set aside as it is, for a look, and the game starts from an empty one.
TEST_F(UserDefaultsTest, DamagedStoreIsSetAsideWithOneLogLineAndStartsEmpty)
{
    // Breaks off inside the value of "a", so the 9 below shows that nothing from a half-read file
    // is used.
    const std::string damaged = "<plist><dict><key>a</key><integer>1";
    makeFile("writable/UserDefaults.plist", damaged);
    EXPECT_EQ(defaults()->getIntegerForKey("a", 9), 9);
    std::vector<std::string> logs = takeLogs();
    ASSERT_EQ(logs.size(), 2u); // the reader's reason and the store's consequence
    EXPECT_NE(logs[1].find("Failed to load user defaults"), std::string::npos);
    EXPECT_NE(logs[1].find("UserDefaults.plist.damaged"), std::string::npos) << logs[1];

    // The fresh store takes over the usual name and loads without a log line, while the copy set
    // aside keeps the damaged bytes unchanged.
    defaults()->setIntegerForKey("a", 2);
    ASSERT_TRUE(defaults()->flush());
    restart();
    EXPECT_EQ(defaults()->getIntegerForKey("a"), 2);
    EXPECT_TRUE(takeLogs().empty());
    std::ifstream aside(writable_ / "UserDefaults.plist.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
}

TEST_F(UserDefaultsTest, FailedFlushKeepsChangesPendingAndTheOldStore)
{
    defaults()->setIntegerForKey("level", 1);
    ASSERT_TRUE(defaults()->flush());
    defaults()->setIntegerForKey("level", 2);

    // Make the folder unusable: a file where its temporary would go cannot be created inside a non-folder.
    fs::rename(writable_, root_ / "moved");
    makeFile("writable", "not a folder");
    EXPECT_FALSE(defaults()->flush());
    EXPECT_FALSE(takeLogs().empty());
    // The failed flush leaves the new value readable in memory.
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 2);

    // The plain file has to go first, since a folder cannot be renamed over it.
    fs::remove(writable_);
    fs::rename(root_ / "moved", writable_);
    // No setter runs before this second flush, so storing 2 proves the failed one did not mark the
    // change as done. Otherwise the old 1 would come back.
    ASSERT_TRUE(defaults()->flush());
    restart();
    EXPECT_EQ(defaults()->getIntegerForKey("level"), 2);
}

TEST_F(UserDefaultsTest, FollowsTheWritableFolderAfterReset)
{
    defaults()->setStringForKey("where", "first");
    ASSERT_TRUE(defaults()->flush());
    FileUtils::getInstance()->setWritablePath((root_ / "second").string());
    // Makes the store load from the folder set just before; "none" then shows that no value was
    // carried over from the first one.
    restart();
    EXPECT_EQ(defaults()->getStringForKey("where", "none"), "none");
    defaults()->setStringForKey("where", "second");
    ASSERT_TRUE(defaults()->flush());
    EXPECT_TRUE(fs::exists(root_ / "second" / UserDefaults::fileName()));

    // Going back finds "first" intact, so the flush into the second folder did not touch this
    // store.
    FileUtils::getInstance()->setWritablePath(writable_.string());
    restart();
    EXPECT_EQ(defaults()->getStringForKey("where"), "first");
}
