/*
 * Gives each test using the fixture its own folder on disk and file, defaults and currency
 * singletons reset to use it. SetUp creates the folder, resets the singletons and then starts
 * capturing log lines; TearDown undoes this in an order that leaves nothing pointing at the
 * fixture. Tests create input with makeFile and compare results through takeLogs and filesIn.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace iotest {

namespace fs = std::filesystem;

// A fresh temporary folder per test, the io singletons pointed at "<root>/writable/", and captured log lines.
class IoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "engine-io-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a
        // zero byte.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        root_ = buffer.data();
        writable_ = root_ / "writable";
        resetSingletons();
        engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            logs_.push_back(line);
        });
    }

    void TearDown() override
    {
        // Goes first because the sink captures this fixture and must not outlive it.
        engine::setLogSink(nullptr);
        engine::UserDefaults::getInstance()->resetForTests();
        engine::CurrencyInventory::getInstance()->resetForTests();
        engine::FileUtils::getInstance()->resetForTests();
        std::error_code ignored;
        // With an error code a failed cleanup does not throw.
        fs::remove_all(root_, ignored);
    }

    void resetSingletons()
    {
        engine::FileUtils::getInstance()->resetForTests();
        // Must follow the reset, which would drop the path again.
        engine::FileUtils::getInstance()->setWritablePath(writable_.string());
        engine::UserDefaults::getInstance()->resetForTests();
        engine::CurrencyInventory::getInstance()->resetForTests();
    }

    std::vector<std::string> takeLogs()
    {
        std::lock_guard<std::mutex> lock(logMutex_);
        std::vector<std::string> lines;
        // The swap empties the store, so each call returns only lines logged since the last.
        lines.swap(logs_);
        return lines;
    }

    // Writes a file under the root, creating its folders; returns its full path.
    std::string makeFile(const std::string& relative, const std::string& contents)
    {
        fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the contents are written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << contents;
        return path.string();
    }

    static std::set<std::string> filesIn(const fs::path& folder)
    {
        std::set<std::string> names;
        std::error_code ignored;
        // Folders are listed as well as files, and a missing folder gives an empty set.
        for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
            names.insert(fs::relative(entry.path(), folder).string());
        }
        return names;
    }

    fs::path root_;
    fs::path writable_;

private:
    std::mutex logMutex_;
    std::vector<std::string> logs_;
};

} // namespace iotest
