#include "engine/io/CurrencyInventory.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>

namespace engine {
namespace {

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Balance of item, or -1 when the statement fails; 0 for an absent row.
int64_t readBalance(sqlite3* db, const std::string& item)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT balance FROM balances WHERE item = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        return -1;
    }
    sqlite3_bind_text(stmt, 1, item.data(), static_cast<int>(item.size()), SQLITE_TRANSIENT);
    int64_t result = 0;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) result = sqlite3_column_int64(stmt, 0);
    else if (rc != SQLITE_DONE) result = -1;
    sqlite3_finalize(stmt);
    return result;
}

bool writeBalance(sqlite3* db, const std::string& item, int64_t balance)
{
    sqlite3_stmt* stmt = nullptr;
    const char* sql = "INSERT INTO balances(item, balance) VALUES(?1, ?2) "
                      "ON CONFLICT(item) DO UPDATE SET balance = excluded.balance";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(stmt, 1, item.data(), static_cast<int>(item.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, balance);
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

CurrencyInventory* CurrencyInventory::getInstance()
{
    static CurrencyInventory* instance = new CurrencyInventory();
    return instance;
}

bool CurrencyInventory::openLocked()
{
    if (db_) return true;
    path_ = FileUtils::getInstance()->getWritablePath() + fileName();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        log("Failed to open the currency inventory '%s': %s.", path_.c_str(),
            db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        closeLocked();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Rollback journal with full syncs: a commit that returned is on disk, an interrupted one is rolled back
    // when the store is next opened.
    if (!exec(db_, "PRAGMA journal_mode=DELETE") || !exec(db_, "PRAGMA synchronous=FULL") ||
        !exec(db_, "CREATE TABLE IF NOT EXISTS balances("
                   "item TEXT PRIMARY KEY NOT NULL, balance INTEGER NOT NULL CHECK(balance >= 0))")) {
        log("Failed to open the currency inventory '%s': %s.", path_.c_str(), sqlite3_errmsg(db_));
        closeLocked();
        return false;
    }
    return true;
}

void CurrencyInventory::closeLocked()
{
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool CurrencyInventory::change(const std::string& item, int amount, bool giving)
{
    const char* operation = giving ? "give" : "take";
    if (item.empty()) {
        log("Failed to %s currency: the item id is empty.", operation);
        return false;
    }
    if (amount <= 0) {
        log("Failed to %s currency '%s': the amount %d is not positive.", operation, item.c_str(), amount);
        return false;
    }
    int64_t newBalance = 0;
    BalanceChangedCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!openLocked()) return false;
        // IMMEDIATE takes the write lock before reading, so the balance checked is the one updated.
        if (!exec(db_, "BEGIN IMMEDIATE")) {
            log("Failed to %s currency '%s': %s.", operation, item.c_str(), sqlite3_errmsg(db_));
            return false;
        }
        int64_t current = readBalance(db_, item);
        const char* refusal = nullptr;
        if (current < 0) refusal = sqlite3_errmsg(db_);
        else if (giving && current + amount > INT_MAX) refusal = "the balance would exceed the largest count";
        else if (!giving && current < amount) refusal = "the balance is too small";
        if (refusal) {
            log("Failed to %s %d of currency '%s' (balance %lld): %s.", operation, amount, item.c_str(),
                static_cast<long long>(current < 0 ? 0 : current), refusal);
            exec(db_, "ROLLBACK");
            return false;
        }
        newBalance = giving ? current + amount : current - amount;
        if (!writeBalance(db_, item, newBalance) || !exec(db_, "COMMIT")) {
            log("Failed to %s currency '%s': %s.", operation, item.c_str(), sqlite3_errmsg(db_));
            exec(db_, "ROLLBACK");
            return false;
        }
        callback = callback_;
    }
    if (callback) callback(item, static_cast<int>(newBalance));
    return true;
}

bool CurrencyInventory::give(const std::string& item, int amount) { return change(item, amount, true); }

bool CurrencyInventory::take(const std::string& item, int amount) { return change(item, amount, false); }

int CurrencyInventory::balance(const std::string& item)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!openLocked()) return 0;
    int64_t current = readBalance(db_, item);
    if (current < 0) {
        log("Failed to read currency '%s': %s.", item.c_str(), sqlite3_errmsg(db_));
        return 0;
    }
    return static_cast<int>(current > INT_MAX ? INT_MAX : current);
}

void CurrencyInventory::setBalanceChangedCallback(BalanceChangedCallback callback)
{
    std::lock_guard<std::mutex> lock(mutex_);
    callback_ = std::move(callback);
}

void CurrencyInventory::resetForTests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    callback_ = nullptr;
    path_.clear();
}

} // namespace engine
