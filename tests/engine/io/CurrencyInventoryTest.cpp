/*
 * Tests the currency store through its singleton, mostly by changing balances, restarting and
 * reading them back from the SQLite file. Besides plain gives and takes it covers refused changes,
 * change reports, damaged files, changes tied to a record, and stores that cannot be opened or
 * written. Fetching the log lines also empties them, so tests do that before a step whose messages
 * they count. Several cases replace the file or its permissions behind the inventory's back, which
 * needs a restart so that the next call opens the store afresh.
 */
#include "IoTestSupport.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <iterator>

#include <unistd.h>

using engine::CurrencyInventory;
using iotest::IoTest;
namespace fs = std::filesystem;

namespace {

class CurrencyInventoryTest : public IoTest {
protected:
    CurrencyInventory* inventory() { return CurrencyInventory::getInstance(); }
    // Plays the part of a new process: later calls have to find balances and records on disk, not
    // in memory.
    void restart() { inventory()->resetForTests(); }
};

} // namespace

TEST_F(CurrencyInventoryTest, GiveAndTakeChangeBalancesThatSurviveARestart)
{
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_TRUE(inventory()->give("coins", 5));
    EXPECT_TRUE(inventory()->give("coins", 10));
    EXPECT_TRUE(inventory()->take("coins", 3));
    EXPECT_TRUE(inventory()->give("gems", 1));
    EXPECT_EQ(inventory()->balance("coins"), 12);
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 12);
    EXPECT_EQ(inventory()->balance("gems"), 1);
    // Taking the whole balance is allowed; the limit is going below zero.
    EXPECT_TRUE(inventory()->take("coins", 12));
    EXPECT_EQ(inventory()->balance("coins"), 0);
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_TRUE(takeLogs().empty());
    // One file is all that may be left behind, so no journal stays beside the database.
    EXPECT_EQ(filesIn(root_), (std::set<std::string>{"writable", "writable/CurrencyInventory.db"}));
}

TEST_F(CurrencyInventoryTest, RefusedChangesLeaveTheBalanceAndLog)
{
    ASSERT_TRUE(inventory()->give("coins", 4));
    // One short of the largest int: giving 2 has to be refused in the table below, while giving 1
    // at the end just fits.
    ASSERT_TRUE(inventory()->give("full", INT_MAX - 1));
    int reports = 0;
    inventory()->setBalanceChangedCallback([&](const std::string&, int) { ++reports; });
    takeLogs();

    // INT_MIN is listed apart from -3 because it has no positive counterpart in an int, so a check
    // that negates the amount would overflow.
    struct Case {
        const char* what;
        bool giving;
        const char* item;
        int amount;
    } cases[] = {
        {"more than the balance", false, "coins", 5},
        {"from an item never given", false, "never", 1},
        {"zero given", true, "coins", 0},
        {"zero taken", false, "coins", 0},
        {"negative given", true, "coins", -3},
        {"negative taken", false, "coins", -3},
        {"most negative taken", false, "coins", INT_MIN},
        {"beyond the largest count", true, "full", 2},
        {"an empty item", true, "", 1},
    };
    for (const auto& c : cases) {
        bool ok = c.giving ? inventory()->give(c.item, c.amount) : inventory()->take(c.item, c.amount);
        EXPECT_FALSE(ok) << c.what;
        // Exactly one line per refusal: silence would hide the reason, and a second line would
        // mean it is reported at two levels.
        EXPECT_EQ(takeLogs().size(), 1u) << c.what;
    }
    EXPECT_EQ(reports, 0);
    // After the restart the untouched balances come from the file, which shows that no refused
    // change was stored.
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 4);
    EXPECT_EQ(inventory()->balance("full"), INT_MAX - 1);
    EXPECT_EQ(inventory()->balance("never"), 0);
    EXPECT_TRUE(inventory()->give("full", 1)) << "up to the largest count is fine";
    EXPECT_EQ(inventory()->balance("full"), INT_MAX);
}

TEST_F(CurrencyInventoryTest, ReportsEachNewBalanceAndAllowsCallsFromTheReport)
{
    std::vector<std::pair<std::string, int>> reports;
    std::vector<int> seenInside;
    inventory()->setBalanceChangedCallback([&](const std::string& item, int balance) {
        reports.emplace_back(item, balance);
        // Asks the inventory again from inside its own callback. This has to return, so no lock
        // that blocks re-entry may be held, and it has to see the new balance already.
        seenInside.push_back(CurrencyInventory::getInstance()->balance(item));
    });
    inventory()->give("coins", 5);
    inventory()->take("coins", 2);
    // Refused, since only 3 are left, and so missing from the expected reports.
    inventory()->take("coins", 9);
    inventory()->give("gems", 1);
    EXPECT_EQ(reports, (std::vector<std::pair<std::string, int>>{{"coins", 5}, {"coins", 3}, {"gems", 1}}));
    EXPECT_EQ(seenInside, (std::vector<int>{5, 3, 1}));

    inventory()->setBalanceChangedCallback(nullptr);
    EXPECT_TRUE(inventory()->give("coins", 1));
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(CurrencyInventoryTest, UnusableWritableFolderFailsWithoutCrashing)
{
    // With a plain file where the writable folder should be, neither the folder nor the database
    // in it can be created.
    makeFile("blocked", "a file, not a folder");
    engine::FileUtils::getInstance()->setWritablePath((root_ / "blocked").string());
    restart();
    takeLogs();
    EXPECT_FALSE(inventory()->give("coins", 1));
    EXPECT_EQ(inventory()->balance("coins"), 0);
    EXPECT_FALSE(takeLogs().empty());
}

// Stores changed by hand or damaged on the device: each opens to a valid balance with one log line, shows what
// it stores, and keeps working across restarts.
TEST_F(CurrencyInventoryTest, TamperedOrDamagedStoresAreRepairedWithOneLogLineAndKeepWorking)
{
    // No key, no CHECK and no type on the balance column, so SQLite keeps the odd values below
    // just as they are inserted.
    const std::string loose = "CREATE TABLE balances(item TEXT, balance);";
    struct Case {
        const char* what;
        std::string sql;  // run on a fresh database file; empty: the raw bytes below are the file
        std::string bytes;
        // The balance of "coins" after the repair. 2^40 is cut to INT_MAX, 12.7 to 12, and the two
        // rows of 3 and 9 for one item give 9, not their sum.
        int shown;
        bool futureFormat = false;  // the header names a schema format no reader knows
        bool damagedIndex = false;  // an index record broken so that only reading it shows the damage
    } cases[] = {
        {"a negative balance", loose + "INSERT INTO balances VALUES('coins', -5);", "", 0},
        {"above the largest count", loose + "INSERT INTO balances VALUES('coins', 1099511627776);", "", INT_MAX},
        {"a balance of text", loose + "INSERT INTO balances VALUES('coins', 'lots');", "", 0},
        {"a fraction", loose + "INSERT INTO balances VALUES('coins', 12.7);", "", 12},
        {"the same item twice", loose + "INSERT INTO balances VALUES('coins', 3), ('coins', 9);", "", 9},
        {"no balance column", "CREATE TABLE balances(item TEXT); INSERT INTO balances VALUES('coins');", "", 0},
        {"a view in the table's place",
         "CREATE TABLE t(item, balance); CREATE VIEW balances AS SELECT * FROM t;", "", 0},
        {"not a database", "", std::string("SQLite format 3") + std::string(200, '\xff'), 0},
        {"an unknown schema format", loose + "INSERT INTO balances VALUES('coins', 5);", "", 0, true},
        {"damage the check at opening does not see",
         "CREATE TABLE balances(item TEXT PRIMARY KEY NOT NULL, balance INTEGER NOT NULL CHECK(balance >= 0));"
         "INSERT INTO balances VALUES('coins', 5);",
         "", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lets go of the previous case's store before its file is deleted and replaced.
        restart();
        const std::string path = (writable_ / CurrencyInventory::fileName()).string();
        fs::remove(path);
        // Otherwise the copy left by an earlier case would satisfy or upset the last check of this
        // one.
        fs::remove(path + ".damaged");
        fs::create_directories(writable_);
        if (c.sql.empty()) {
            makeFile("writable/" + std::string(CurrencyInventory::fileName()), c.bytes);
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            int indexPage = 0;
            // SQLite gives the index behind a text primary key this name. Tables without such a
            // key have no match, and indexPage stays 0.
            sqlite3_exec(
                db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_balances_1'",
                [](void* out, int, char** values, char**) { *static_cast<int*>(out) = std::atoi(values[0]); return 0; },
                &indexPage, nullptr);
            // Closing comes before the byte edits below, so that SQLite has finished with the file
            // and cannot write over them.
            sqlite3_close(db);
            if (c.damagedIndex) {
                // The index page's first cell: its record claims a header far longer than the record.
                ASSERT_GT(indexPage, 1);
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                // SQLite numbers pages from 1, so page 3 starts at byte 8192. This counts on the
                // default page size of 4096. Page 1 is ruled out above because it begins with the
                // file header, which would shift the offsets.
                const std::streamoff page = std::streamoff(indexPage - 1) * 4096;
                unsigned char pointer[2];
                // A leaf page has an 8-byte header, followed by the two-byte offsets of its cells.
                file.seekg(page + 8);
                file.read(reinterpret_cast<char*>(pointer), 2);
                // The offset is big-endian and counts from the page start: bytes 15 and 247 give
                // 4087. The added 1 steps over the cell's payload size, a single byte for so short
                // a record, to the record's header size.
                file.seekp(page + (pointer[0] << 8 | pointer[1]) + 1);
                // The high bit is set, so SQLite reads this as a number that goes on into the next
                // byte and becomes far too large.
                file.put(char(0xC7));
            }
            if (c.futureFormat) {
                std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
                // Byte 44 of the SQLite header holds the schema format as four big-endian bytes.
                // SQLite defines 1 to 4, and 9 is written. The length is passed because the text
                // contains zero bytes.
                file.seekp(44);
                file.write("\0\0\0\x09", 4);
            }
        }
        takeLogs();

        // The first call after the restart opens the store, so the repair and its log line happen
        // here.
        EXPECT_EQ(inventory()->balance("coins"), c.shown);
        const auto lines = takeLogs();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 matches only at the start of the line.
        EXPECT_EQ(lines[0].rfind("Repaired the currency inventory '", 0), 0u) << lines[0];
        // What is shown is what can be spent, and the store takes changes again.
        if (c.shown > 0) {
            // For INT_MAX, adding 1 would overflow, and no larger amount can be asked for anyway.
            if (c.shown < INT_MAX) {
                EXPECT_FALSE(inventory()->take("coins", c.shown + 1));
            }
            EXPECT_TRUE(inventory()->take("coins", c.shown));
        }
        EXPECT_EQ(inventory()->balance("coins"), 0);
        EXPECT_TRUE(inventory()->give("coins", 7));
        restart();
        EXPECT_EQ(inventory()->balance("coins"), 7);
        // Changes the store again after reopening it, as a repaired store might read well and
        // still refuse a second write.
        EXPECT_TRUE(inventory()->give("coins", 1));
        EXPECT_EQ(inventory()->balance("coins"), 8);
        takeLogs();
        restart();
        EXPECT_EQ(inventory()->balance("coins"), 8);
        EXPECT_TRUE(takeLogs().empty()) << "repaired once, then a store like any other";
        // A damaged copy is set aside for raw bytes, the unknown format and the broken index. In
        // the other cases SQLite can read the file, and it is repaired without one.
        EXPECT_EQ(fs::exists(path + ".damaged"), c.sql.empty() || c.futureFormat || c.damagedIndex);
    }
}

// A change with a record is made once, with its record, and a refused one stores neither.
TEST_F(CurrencyInventoryTest, ChangesWithARecordHappenOnceAndOnlyTogetherWithIt)
{
    using Outcome = CurrencyInventory::Outcome;
    std::vector<int> reports;
    inventory()->setBalanceChangedCallback([&](const std::string&, int balance) { reports.push_back(balance); });
    EXPECT_EQ(inventory()->giveOnce("coins", 5, "gift"), Outcome::Done);
    EXPECT_EQ(inventory()->giveOnce("coins", 5, "gift"), Outcome::AlreadyDone);
    EXPECT_EQ(inventory()->takeOnce("coins", 3, "sword"), Outcome::Done);
    EXPECT_EQ(inventory()->takeOnce("coins", 3, "sword"), Outcome::AlreadyDone);
    // Only 5 - 3 = 2 coins are left. The refusal must not leave a record, or a later try with
    // enough coins would count as already done.
    EXPECT_EQ(inventory()->takeOnce("coins", 9, "castle"), Outcome::Refused);
    // An empty record could not tell one change from another, so it is refused, although the
    // amount is fine.
    EXPECT_EQ(inventory()->giveOnce("coins", 1, ""), Outcome::Refused);
    EXPECT_EQ(reports, (std::vector<int>{5, 2}));
    restart();
    EXPECT_EQ(inventory()->balance("coins"), 2);
    EXPECT_TRUE(inventory()->hasRecord("gift"));
    EXPECT_TRUE(inventory()->hasRecord("sword"));
    EXPECT_FALSE(inventory()->hasRecord("castle"));
    // The record is stored with the change, so a repeat is still recognised after a restart.
    EXPECT_EQ(inventory()->giveOnce("coins", 5, "gift"), Outcome::AlreadyDone);
    EXPECT_EQ(inventory()->balance("coins"), 2);
}

// The store refuses every change (its file is a folder): a give that must not be lost is kept beside it and
// added, once, by the first process that finds the store working again.
TEST_F(CurrencyInventoryTest, GivesKeptWhileTheStoreRefusesAreAddedOnceWhenItWorksAgain)
{
    using Outcome = CurrencyInventory::Outcome;
    const fs::path store = writable_ / CurrencyInventory::fileName();
    const fs::path kept = writable_ / CurrencyInventory::keptFileName();
    // A folder under the database's name keeps SQLite from opening it, while other files can still
    // be written next to it.
    fs::create_directories(store);
    // The last argument asks for the give to be kept if the store fails; without it the same
    // failure gives Failed, as for "gift" below.
    EXPECT_EQ(inventory()->giveOnce("coins", 10, "entry", true), Outcome::Kept);
    // Two equal gives without a record of the caller's own are separate gifts, so both have to
    // count later.
    EXPECT_EQ(inventory()->giveKept("coins", 1), Outcome::Kept);
    EXPECT_EQ(inventory()->giveKept("coins", 1), Outcome::Kept);
    EXPECT_EQ(inventory()->giveOnce("coins", 5, "gift"), Outcome::Failed) << "not asked to be kept";
    EXPECT_EQ(inventory()->takeOnce("coins", 1, "sword"), Outcome::Failed);
    // Kept gives are not part of the balance until the store has taken them.
    EXPECT_EQ(inventory()->balance("coins"), 0);
    ASSERT_TRUE(fs::exists(kept));
    std::ifstream in(kept, std::ios::binary);
    // Copied now, because the file is gone once its gives have been added, and the end of the test
    // puts it back.
    const std::string keptBefore((std::istreambuf_iterator<char>(in)), {});

    fs::remove(store);
    restart();
    std::vector<int> reports;
    // Set before the first balance call, as that call opens the store, adds the kept gives and
    // reports each of them.
    inventory()->setBalanceChangedCallback([&](const std::string&, int balance) { reports.push_back(balance); });
    EXPECT_EQ(inventory()->balance("coins"), 12);
    // One report per kept give, in the order they were made: 10, then 1 and 1.
    EXPECT_EQ(reports, (std::vector<int>{10, 11, 12}));
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(inventory()->hasRecord("entry"));
    EXPECT_EQ(inventory()->giveOnce("coins", 10, "entry", true), Outcome::AlreadyDone);

    // The kept file back as it was (its removal lost in a crash): nothing is added twice.
    std::ofstream(kept, std::ios::binary) << keptBefore;
    restart();
    // Adding everything again would give 24, and repeating just the two gives without a record 14,
    // so those must be recognised as well.
    EXPECT_EQ(inventory()->balance("coins"), 12);
    EXPECT_FALSE(fs::exists(kept));
}

// A store that can be read but not written shows its balance and refuses changes with the reason. The check
// runs in a child without root's right to write anywhere.
TEST_F(CurrencyInventoryTest, AStoreThatCanOnlyBeReadShowsItsBalanceAndRefusesChanges)
{
    // The store has to exist with a balance before its permissions are taken away.
    ASSERT_TRUE(inventory()->give("coins", 7));
    restart();
    // The child runs as another user and needs to read and enter this folder to reach the store.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(writable_ / CurrencyInventory::fileName(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The folder loses its write permission too; otherwise SQLite could still create a journal
    // there, or the file could be replaced.
    fs::permissions(writable_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    auto unprivileged = [this]() {
        // Root ignores permission bits, so the child gives it up. The group goes first, because
        // after setuid the process may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            std::fprintf(stderr, "cannot drop root\n");
            std::_Exit(2);
        }
        const int shown = inventory()->balance("coins");
        const bool given = inventory()->give("coins", 1);
        // Anything other than Failed counts as bought, even Refused: the coins are there, so the
        // cause has to be the store.
        const bool bought = inventory()->takeOnce("coins", 1, "sword") != CurrencyInventory::Outcome::Failed;
        bool readOnlyLogged = false;
        bool meaningless = false;
        for (const auto& line : takeLogs()) {
            readOnlyLogged |= line.find("can only be read") != std::string::npos;
            // "not an error" is SQLite's text for success. In a log line it would mean the message
            // was read after the real error had been lost.
            meaningless |= line.find("not an error") != std::string::npos;
            std::fprintf(stderr, "log: %s\n", line.c_str());
        }
        std::fprintf(stderr, "shown %d given %d bought %d\n", shown, given, bought);
        // _Exit leaves at once without destructors or exit handlers, so the code alone carries the
        // result to the parent: 0 only if every condition holds.
        std::_Exit(shown == 7 && !given && !bought && readOnlyLogged && !meaningless ? 0 : 1);
    };
    // EXPECT_EXIT runs the call in a child process, so the test itself keeps its user and can
    // restore the permissions.
    EXPECT_EXIT(unprivileged(), ::testing::ExitedWithCode(0), "");
    // Without write permission on the folder, the files in it could not be deleted afterwards by
    // an ordinary user.
    fs::permissions(writable_, fs::perms::owner_all);
}
