// Resources read from zip archives through the same search paths as folders: the runner's packed resource
// tree, or a package whose resources lie in a folder inside it.
#include "IoTestSupport.h"

#include "engine/io/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <map>

using engine::FileUtils;
using iotest::IoTest;
namespace fs = std::filesystem;

namespace {

// Writes a zip archive of the entries (a name ending in "/" is a folder entry); stored uncompressed, so a
// test can find an entry's bytes in the file.
void writeZip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << error;
    for (const auto& [name, contents] : entries) {
        if (name.back() == '/') {
            ASSERT_GE(zip_dir_add(zip, name.substr(0, name.size() - 1).c_str(), 0), 0);
            continue;
        }
        // libzip copies nothing until it closes: the map outlives the call.
        zip_source_t* source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
        ASSERT_NE(source, nullptr);
        zip_int64_t index = zip_file_add(zip, name.c_str(), source, 0);
        ASSERT_GE(index, 0) << name;
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

class ZipResourcesTest : public IoTest {
protected:
    void SetUp() override
    {
        IoTest::SetUp();
        files = FileUtils::getInstance();
    }
    std::string at(const std::string& relative) { return (root_ / relative).string(); }
    std::string text(const std::string& name)
    {
        std::vector<unsigned char> bytes = files->getDataFromFile(name);
        return std::string(bytes.begin(), bytes.end());
    }
    FileUtils* files = nullptr;
};

} // namespace

TEST_F(ZipResourcesTest, ArchivesAreSearchedLikeFoldersAndReadThroughTheSameCalls)
{
    const std::map<std::string, std::string> pack = {
        {"2048/en/x.png", "zip-2048-en"}, {"2048/x.png", "zip-2048"}, {"z.png", "zip-root"},
        {"2048/sub/w.plist", "<plist/>"}, {"2048/folder.png/", ""}, {"secret.txt", "secret"},
    };
    ASSERT_NO_FATAL_FAILURE(writeZip(at("pack.zip"), pack));
    // A package whose resources sit in a folder of it, as the phone's package keeps its assets.
    ASSERT_NO_FATAL_FAILURE(writeZip(at("app.apk"), {{"assets/2048/y.png", "apk-y"}, {"classes.dex", "dex"}}));
    makeFile("folder/2048/only-folder.png", "folder");
    makeFile("folder/z.png", "folder-root");
    files->setSearchPaths({at("pack.zip"), at("app.apk/assets"), at("folder")});
    files->setSearchResolutionsOrder({"2048/en", "2048", "."});

    struct Case {
        const char* name;
        std::string path;
        std::string contents;
        bool plain;
    } cases[] = {
        {"x.png", at("pack.zip/2048/en/x.png"), "zip-2048-en", false},
        {"z.png", at("pack.zip/z.png"), "zip-root", false},  // the archive is searched before the folder
        {"sub/w.plist", at("pack.zip/2048/sub/w.plist"), "<plist/>", false},
        {"y.png", at("app.apk/assets/2048/y.png"), "apk-y", false},
        {"only-folder.png", at("folder/2048/only-folder.png"), "folder", true},
        {"folder.png", "", "", false},     // a folder entry is no file
        {"classes.dex", "", "", false},    // outside the package's resource folder
        {"../secret.txt", "", "", false},  // names never leave the search paths, archives included
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files->fullPathForFilename(c.name), c.path);
        EXPECT_EQ(text(c.name), c.contents);
        if (c.path.empty()) continue;
        // A resolved path stands for the resource wherever it is asked for again, as a folder's path does.
        EXPECT_EQ(files->fullPathForFilename(c.path), c.path);
        EXPECT_TRUE(files->isFileExist(c.path));
        EXPECT_EQ(text(c.path), c.contents);
        EXPECT_EQ(files->isPlainFile(c.path), c.plain);
    }
    EXPECT_EQ(files->fullPathForFilename(at("pack.zip/2048/missing.png")), "");

    // Dropped with its search path.
    files->setSearchPaths({at("folder")});
    EXPECT_EQ(files->fullPathForFilename(at("pack.zip/z.png")), "");
    EXPECT_EQ(text("z.png"), "folder-root");
}

TEST_F(ZipResourcesTest, DamagedArchivesAndEntriesReadNothingAndSaySo)
{
    makeFile("not-a.zip", "plain text, no archive");
    files->setSearchPaths({at("not-a.zip")});
    EXPECT_EQ(files->fullPathForFilename("anything.png"), "");
    std::vector<std::string> logs = takeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("Failed to open resource archive '" + at("not-a.zip") + "': ", 0), 0u) << logs[0];

    // An entry whose stored bytes changed after it was written fails its checksum.
    const std::string marker = "MARKER-contents-of-the-picture";
    ASSERT_NO_FATAL_FAILURE(writeZip(at("bad.zip"), {{"good.txt", "fine"}, {"bad.png", marker}}));
    std::string bytes;
    {
        std::ifstream in(at("bad.zip"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t found = bytes.find(marker);
    ASSERT_NE(found, std::string::npos);
    bytes[found] = 'X';
    std::ofstream(at("bad.zip"), std::ios::binary | std::ios::trunc) << bytes;

    files->setSearchPaths({at("bad.zip")});
    EXPECT_EQ(text("good.txt"), "fine");
    EXPECT_TRUE(files->getDataFromFile("bad.png").empty());
    logs = takeLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("Failed to read '" + at("bad.zip/bad.png") + "': ", 0), 0u) << logs[0];

    std::string error;
    EXPECT_EQ(engine::ZipArchive::open(at("missing.zip"), error), nullptr);
    EXPECT_FALSE(error.empty());
}
