/*
 * Exercises engine::FileUtils against real files: how a name turns into a full path, how long that
 * result is remembered, how files are read and atomically replaced, and which folder is writable.
 * Tests build a small tree under root_ with makeFile, configure the shared FileUtils singleton,
 * then compare paths, contents and log lines. Search paths and resolution order live in that
 * singleton, so they are set before the lookups that rely on them. takeLogs hands over the
 * collected lines and clears them, which lets a test count what a single step logs.
 */
#include "IoTestSupport.h"

#include <cstdlib>

using engine::FileUtils;
using iotest::IoTest;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public IoTest {
protected:
    // The test runner calls only the most derived SetUp, so the base one has to be called by hand.
    void SetUp() override
    {
        IoTest::SetUp();
        files = FileUtils::getInstance();
    }
    // Joins without normalising, so ".." parts stay in the text; one test needs that to pass a
    // full path that climbs. An argument starting with a slash would replace root_ instead of
    // extending it.
    std::string at(const std::string& relative) { return (root_ / relative).string(); }
    FileUtils* files = nullptr;
};

} // namespace

TEST_F(FileUtilsTest, ResolvesNamesSearchPathFirstThenResolutionFolder)
{
    makeFile("a/2048/en/x.png", "a-2048-en");
    makeFile("a/2048/x.png", "a-2048");
    makeFile("a/x.png", "a");
    makeFile("a/z.png", "a");
    makeFile("a/1024/only1024.png", "");
    makeFile("a/2048/sub/w.plist", "");
    // Starts with two dots but is an ordinary file name, so refusing parent steps must look at
    // whole path parts, not at a prefix.
    makeFile("a/..hidden", "");
    makeFile("b/2048/y.png", "");
    makeFile("b/2048/en/z.png", "");
    // A folder named like a picture: the lookup must match files only, so this name resolves to
    // nothing.
    fs::create_directories(root_ / "a/2048/folder.png");
    // One path comes without a trailing slash and one with it; both are expected back with exactly
    // one.
    files->setSearchPaths({at("a"), at("b") + "/"});
    // "." stands for the search folder itself and leaves no trace in the result: a/z.png, not
    // a/./z.png.
    files->setSearchResolutionsOrder({"2048/en", "2048", "."});

    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"x.png", at("a/2048/en/x.png")},
        {"y.png", at("b/2048/y.png")},
        {"z.png", at("a/z.png")}, // an earlier search path wins over an earlier resolution folder
        {"only1024.png", ""},
        {"sub/w.plist", at("a/2048/sub/w.plist")},
        {"..hidden", at("a/..hidden")},
        {"folder.png", ""},
        {"missing.png", ""},
        {"", ""},
    };
    // For y.png all three folders under a miss, then b/2048/en misses and b/2048 hits.
    // only1024.png exists, but its folder is not in the order, so it counts as absent.
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{at("a") + "/", at("b") + "/"}));
    EXPECT_EQ(files->getSearchResolutionsOrder(), (std::vector<std::string>{"2048/en", "2048", "."}));

    // With true the path goes to the front, so b/2048/en/z.png now beats a/z.png.
    files->addSearchPath(at("b"), true);
    EXPECT_EQ(files->fullPathForFilename("z.png"), at("b/2048/en/z.png"));
    files->addSearchPath(at("a"), true);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{at("a") + "/", at("b") + "/"}))
        << "a known search path moves instead of repeating";
    EXPECT_EQ(files->fullPathForFilename("z.png"), at("a/z.png"));

    // A full path skips the search but must still name an existing file, otherwise the result is
    // empty.
    EXPECT_EQ(files->fullPathForFilename(at("a/z.png")), at("a/z.png"));
    EXPECT_EQ(files->fullPathForFilename(at("a/nothing.png")), "");
}

TEST_F(FileUtilsTest, WorkingDirectoryIsTheSearchPathWhenNoneIsSet)
{
    makeFile("cwd/2048/r.txt", "in 2048");
    // The working directory belongs to the whole process. It is put back before the checks, and
    // nothing in between can leave the test early, so later tests are not affected.
    fs::path previous = fs::current_path();
    fs::current_path(root_ / "cwd");
    files->setSearchResolutionsOrder({"2048"});
    std::string text = files->getStringFromFile("r.txt");
    fs::current_path(previous);
    EXPECT_EQ(text, "in 2048");
}

// Full paths are absolute whatever the search path, so one found through a relative folder reads back (a
// relative resource folder once lost every picture loaded by its full path, the splash logos first).
TEST_F(FileUtilsTest, FullPathsFromARelativeSearchPathAreAbsoluteAndReadBack)
{
    makeFile("cwd/res/1024/logo.png", "logo");
    fs::path previous = fs::current_path();
    fs::current_path(root_);
    files->setSearchPaths({"cwd/res"});
    files->setSearchResolutionsOrder({"1024"});
    const std::string full = files->fullPathForFilename("logo.png");
    const std::string text = files->getStringFromFile(full);
    fs::current_path(previous);
    EXPECT_EQ(full, at("cwd/res/1024/logo.png"));
    EXPECT_EQ(text, "logo");
}

TEST_F(FileUtilsTest, NamesThatLeaveTheSearchPathsResolveNothingAndLogOnce)
{
    makeFile("secret.txt", "secret");
    makeFile("res/2048/x", "x");
    makeFile("res/2048/inner/ok.txt", "ok");
    files->setSearchPaths({at("res")});
    files->setSearchResolutionsOrder({"2048", "."});
    // The climbing names aim at a file that really exists, so an empty result means refusal, not a
    // miss. The names with a zero byte carry explicit lengths; cut at that byte they would become
    // "x", which exists in res/2048.
    const std::string names[] = {
        "../secret.txt", "2048/../../secret.txt", "inner/../../../secret.txt", "..", "inner/..",
        std::string("x\0y", 3), std::string("x\0", 2), at("res/2048/../../secret.txt"),
    };
    // Eight names with four calls each make 32 requests, yet only eight log lines may come out.
    for (const auto& name : names) {
        EXPECT_EQ(files->fullPathForFilename(name), "") << name;
        EXPECT_FALSE(files->isFileExist(name)) << name;
        EXPECT_TRUE(files->getDataFromFile(name).empty()) << name;
        EXPECT_EQ(files->getStringFromFile(name), "") << name;
    }
    std::vector<std::string> logs = takeLogs();
    EXPECT_EQ(logs.size(), std::size(names)) << "one line per rejected name, however often it is asked for";
    for (const auto& line : logs) EXPECT_NE(line.find("Failed to resolve"), std::string::npos) << line;
    EXPECT_EQ(files->getStringFromFile("inner/ok.txt"), "ok");
}

TEST_F(FileUtilsTest, KeepsResolvedNamesUntilPurged)
{
    makeFile("res/2048/x.png", "");
    files->setSearchPaths({at("res")});
    files->setSearchResolutionsOrder({"2048/en", "2048"});
    EXPECT_EQ(files->fullPathForFilename("x.png"), at("res/2048/x.png"));
    // This file would win a fresh lookup, yet the remembered answer stays until the purge.
    makeFile("res/2048/en/x.png", "");
    EXPECT_EQ(files->fullPathForFilename("x.png"), at("res/2048/x.png"));
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("x.png"), at("res/2048/en/x.png"));

    // A new order is a new lookup.
    files->setSearchResolutionsOrder({"2048"});
    EXPECT_EQ(files->fullPathForFilename("x.png"), at("res/2048/x.png"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsBytesAndText)
{
    // The length is spelled out because the text holds a zero byte, where a plain C string would
    // end.
    std::string binary("a\0b\xff\n", 5);
    binary += std::string(200000, 'z'); // longer than one read
    makeFile("res/blob.bin", binary);
    files->addSearchPath(at("res"));
    std::vector<unsigned char> bytes = files->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
    EXPECT_EQ(files->getStringFromFile(at("res/blob.bin")), binary);

    // Drops lines logged so far, so the count below covers the absent file alone.
    takeLogs();
    EXPECT_TRUE(files->getDataFromFile("absent.bin").empty());
    std::vector<std::string> logs = takeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Failed to read 'absent.bin': file not found.");
}

TEST_F(FileUtilsTest, WritableFolderDefaultsToTheUserDataFolderAndIsCreated)
{
    std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied because the text getenv returns may change once setenv runs; afterwards the xdg
    // pointer only tells whether the variable was set.
    std::string savedXdg = xdg ? xdg : "";

    // Starts with no chosen writable folder, so the environment decides: XDG_DATA_HOME first, then
    // .local/share under HOME, until setWritablePath overrides both.
    files->resetForTests();
    files->setApplicationName("someapp");
    setenv("HOME", at("home").c_str(), 1);
    setenv("XDG_DATA_HOME", at("xdg").c_str(), 1);
    std::string fromXdg = files->getWritablePath();
    unsetenv("XDG_DATA_HOME");
    std::string fromHome = files->getWritablePath();
    files->setWritablePath(at("chosen/deep"));
    std::string chosen = files->getWritablePath();

    setenv("HOME", savedHome.c_str(), 1);
    if (xdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);

    EXPECT_EQ(fromXdg, at("xdg/someapp/"));
    EXPECT_EQ(fromHome, at("home/.local/share/someapp/"));
    EXPECT_EQ(chosen, at("chosen/deep/"));
    for (const auto& folder : {fromXdg, fromHome, chosen}) EXPECT_TRUE(fs::is_directory(folder)) << folder;

    // A name that would climb out of the data folder is refused and the previous one stays.
    files->setApplicationName("../escape");
    EXPECT_EQ(files->getApplicationName(), "someapp");
}

TEST_F(FileUtilsTest, AtomicWriteReplacesTheFileAndLeavesNoTemporaries)
{
    std::string target = files->getWritablePath() + "store.bin";
    ASSERT_TRUE(files->writeStringAtomically(target, "first version, longer than the second"));
    // Shorter than the first content on purpose: writing over the old bytes in place would leave a
    // tail behind "second".
    ASSERT_TRUE(files->writeFileAtomically(target, "second", 6));
    EXPECT_EQ(files->getStringFromFile(target), "second");
    // Zero bytes is a valid write that leaves an empty file, not a removal or a failure.
    ASSERT_TRUE(files->writeFileAtomically(target, "", 0));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(filesIn(writable_), (std::set<std::string>{"store.bin"}));
}

TEST_F(FileUtilsTest, FailedAtomicWriteKeepsTheOldFileAndLogs)
{
    std::string target = files->getWritablePath() + "store.bin";
    ASSERT_TRUE(files->writeStringAtomically(target, "old"));
    takeLogs();
    // Three paths that cannot be written: parent folders that do not exist and are not created,
    // the writable folder itself, and a file used as a folder. Each must log exactly one line.
    struct Case {
        std::string path;
    } cases[] = {
        {files->getWritablePath() + "no/such/folder/f.bin"},
        {files->getWritablePath()},
        {target + "/child"}, // a file is not a folder
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(files->writeStringAtomically(c.path, "new")) << c.path;
        EXPECT_EQ(takeLogs().size(), 1u) << c.path;
    }
    // Here the parent folder is fine and only the target is in the way. The listing at the end
    // also shows that the failed attempts left no temporary.
    fs::create_directories(target + ".dir");
    EXPECT_FALSE(files->writeStringAtomically(target + ".dir", "cannot replace a folder"));
    EXPECT_EQ(files->getStringFromFile(target), "old");
    EXPECT_EQ(filesIn(writable_), (std::set<std::string>{"store.bin", "store.bin.dir"}));
}

TEST_F(FileUtilsTest, RemovesTemporariesLeftByAnInterruptedWrite)
{
    std::string target = files->getWritablePath() + "store.bin";
    makeFile("writable/store.bin", "kept");
    makeFile("writable/store.bin.tmp-999999-3", "half a file");
    // Same suffix but another file's name: cleaning up for store.bin must leave it alone, since it
    // belongs to a different target.
    makeFile("writable/other.bin.tmp-999999-3", "someone else's");
    files->removeStaleTemporaries(target);
    EXPECT_EQ(filesIn(writable_), (std::set<std::string>{"store.bin", "other.bin.tmp-999999-3"}));
}
