#include "engine/io/CurrencyInventory.h"
#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {
namespace {

// The table as this store creates it. A table of another shape was made by someone else.
constexpr const char* kTableSql =
    "CREATE TABLE balances(item TEXT PRIMARY KEY NOT NULL, balance INTEGER NOT NULL CHECK(balance >= 0))";
// What the changes paid for, each committed with its change.
constexpr const char* kRecordsSql = "CREATE TABLE records(name TEXT PRIMARY KEY NOT NULL)";
// changeLocked's answer when the record is already stored.
constexpr int kRecorded = -1;

bool exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The first column of the first row of a query as text ("" for none); false when the query fails.
bool queryText(sqlite3* db, const char* sql, std::string& out)
{
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (text) out = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Whether a failure says the file's contents cannot be used (as opposed to a folder, disk or lock problem,
// which leaves the file as it is).
bool damaged(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_AUTH: return false;
    default: return true;
    }
}

// Whether a failure says the store cannot be written (it may still be read), as opposed to one that says it
// is in use by another process for now.
bool cannotWrite(int code)
{
    switch (code & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_AUTH: return true;
    default: return false;
    }
}

std::string setAsideNote()
{
    return "the file was not a usable store (kept as '" + std::string(CurrencyInventory::fileName()) + ".damaged')";
}

// Balance of item into out (0 for an absent row); false when the statement fails.
bool readBalance(sqlite3* db, const std::string& item, int64_t& out)
{
    out = 0;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT balance FROM balances WHERE item = ?1", -1, &stmt, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_bind_text(stmt, 1, item.data(), static_cast<int>(item.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) out = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Every balance a whole number from 0 to INT_MAX, as the game can show and spend it: what is shown is what
// is stored. Text or nothing counts as 0, fractions are cut, the rest clamped. Returns the rows changed, or
// -1 when the update fails.
int clampBalances(sqlite3* db)
{
    const char* sql = "UPDATE balances SET balance = "
                      "MAX(0, MIN(2147483647, COALESCE(CAST(balance AS INTEGER), 0))) "
                      "WHERE typeof(balance) != 'integer' OR balance < 0 OR balance > 2147483647";
    if (!exec(db, sql)) return -1;
    return sqlite3_changes(db);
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

// Whether the record is stored (into found); false when the statement fails.
bool readRecord(sqlite3* db, const std::string& record, bool& found)
{
    found = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM records WHERE name = ?1", -1, &stmt, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(stmt, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(stmt);
    found = rc == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

bool writeRecord(sqlite3* db, const std::string& record)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "INSERT INTO records(name) VALUES(?1)", -1, &stmt, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(stmt, 1, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    sqlite3_finalize(stmt);
    return ok;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string keptPath()
{
    return FileUtils::getInstance()->getWritablePath() + CurrencyInventory::keptFileName();
}

// A name no other kept give has, in this process or another.
std::string freshKeptRecord()
{
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "kept-" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()) + "-" +
           std::to_string(::getpid()) + "-" + std::to_string(counter++);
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
    std::string repaired;
    std::string reason;
    int code = openFileLocked();
    if (code == SQLITE_OK) code = repairLocked(reason);
    if (damaged(code)) {
        repaired = setAsideNote();
        reason.clear();
        code = startOverLocked(reason);
    }
    if (code != SQLITE_OK) {
        // A store that cannot be written may still be read: the balances stay what they are.
        if (cannotWrite(code) && openReadOnlyLocked(code)) return true;
        return failedToOpenLocked(code);
    }
    if (!reason.empty()) repaired += (repaired.empty() ? "" : "; ") + reason;
    if (!repaired.empty()) log("Repaired the currency inventory '%s': %s.", path_.c_str(), repaired.c_str());
    return true;
}

bool CurrencyInventory::failedToOpenLocked(int code)
{
    // After a rollback the handle's message may read "not an error": the code says what failed.
    const bool handleKnows = db_ && sqlite3_errcode(db_) != SQLITE_OK;
    log("Failed to open the currency inventory '%s': %s.", path_.c_str(),
        handleKnows ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
    closeLocked();
    return false;
}

bool CurrencyInventory::openReadOnlyLocked(int code)
{
    closeLocked();
    if (!isRegularFile(path_)) return false;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        closeLocked();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Only a store as this one writes it is shown: nothing can be repaired here.
    std::string check, sql;
    if (!queryText(db_, "PRAGMA quick_check", check) || check != "ok" ||
        !queryText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'balances'", sql) ||
        sql != kTableSql) {
        closeLocked();
        return false;
    }
    readOnly_ = true;
    log("The currency inventory '%s' can only be read (%s): its balances are shown, changes are refused.",
        path_.c_str(), sqlite3_errstr(code));
    return true;
}

int CurrencyInventory::startOverLocked(std::string& reason)
{
    // Nothing in it can be used: keep it aside for a look and start an empty store.
    closeLocked();
    const std::string aside = path_ + ".damaged";
    std::remove(aside.c_str());
    std::rename(path_.c_str(), aside.c_str());
    std::remove((path_ + "-journal").c_str());
    int code = openFileLocked();
    if (code == SQLITE_OK) code = repairLocked(reason);
    return code;
}

bool CurrencyInventory::recoverLocked(int code)
{
    if (!damaged(code)) return false;
    std::string reason;
    code = startOverLocked(reason);
    if (code != SQLITE_OK) return failedToOpenLocked(code);
    log("Repaired the currency inventory '%s': %s.", path_.c_str(), setAsideNote().c_str());
    return true;
}

int CurrencyInventory::openFileLocked()
{
    closeLocked();
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db_, 2000);
    // A store from outside must not run anything when read: no triggers or views from the file.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Rollback journal with full syncs: a commit that returned is on disk, an interrupted one is rolled back
    // when the store is next opened.
    std::string check;
    if (!exec(db_, "PRAGMA journal_mode=DELETE") || !exec(db_, "PRAGMA synchronous=FULL") ||
        !queryText(db_, "PRAGMA quick_check", check)) {
        rc = sqlite3_extended_errcode(db_);
        return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    }
    return check == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

int CurrencyInventory::repairLocked(std::string& reason)
{
    // The failure's code, taken before a rollback can replace it.
    auto failure = [this]() {
        const int code = sqlite3_extended_errcode(db_);
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };
    std::string sql;
    if (!queryText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'records'", sql)) {
        return failure();
    }
    if (sql != kRecordsSql) {
        // Records of another shape cannot be trusted; the changes they paid for stay paid.
        if (!sql.empty()) reason = "the records had another shape";
        if (!exec(db_, "DROP TABLE IF EXISTS records") || !exec(db_, "DROP VIEW IF EXISTS records") ||
            !exec(db_, kRecordsSql)) {
            return failure();
        }
    }
    if (!queryText(db_, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'balances'", sql)) {
        return failure();
    }
    if (sql.empty()) {
        if (exec(db_, kTableSql)) return SQLITE_OK;
        // Something else under the name (a view, say) gives way to the table.
        reason += std::string(reason.empty() ? "" : "; ") + "something else stood in the table's place";
        return exec(db_, "DROP VIEW IF EXISTS balances") && exec(db_, kTableSql) ? SQLITE_OK : failure();
    }
    if (!exec(db_, "BEGIN IMMEDIATE")) return failure();
    bool ok = true;
    if (sql != kTableSql) {
        // Someone else's table: the balances it holds move into ours, one row per item (the largest).
        reason += std::string(reason.empty() ? "" : "; ") + "the table had another shape";
        ok = exec(db_, "DROP TABLE IF EXISTS balances_found") &&
             exec(db_, "ALTER TABLE balances RENAME TO balances_found") && exec(db_, kTableSql);
        if (ok && !exec(db_, "INSERT INTO balances(item, balance) SELECT CAST(item AS TEXT), "
                             "MAX(0, MIN(2147483647, MAX(COALESCE(CAST(balance AS INTEGER), 0)))) "
                             "FROM balances_found WHERE item IS NOT NULL GROUP BY CAST(item AS TEXT)")) {
            reason += ", without readable balances";
        }
        ok = ok && exec(db_, "DROP TABLE balances_found");
    }
    const int clamped = ok ? clampBalances(db_) : -1;
    ok = ok && clamped >= 0;
    if (clamped > 0) {
        reason += (reason.empty() ? "" : "; ") + std::to_string(clamped) +
                  (clamped == 1 ? " balance was" : " balances were") + " out of range";
    }
    if (ok && exec(db_, "COMMIT")) return SQLITE_OK;
    const int code = failure();
    exec(db_, "ROLLBACK");
    return code;
}

void CurrencyInventory::closeLocked()
{
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    readOnly_ = false;
}

CurrencyInventory::Outcome CurrencyInventory::change(const std::string& item, int amount, bool giving,
                                                     const std::string& record, bool keep)
{
    const char* operation = giving ? "give" : "take";
    if (item.empty()) {
        log("Failed to %s currency: the item id is empty.", operation);
        return Outcome::Refused;
    }
    if (amount <= 0) {
        log("Failed to %s currency '%s': the amount %d is not positive.", operation, item.c_str(), amount);
        return Outcome::Refused;
    }
    Reports reports;
    Outcome outcome = Outcome::Failed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A store that could only be read may take changes by now.
        if (readOnly_) closeLocked();
        int code = SQLITE_OK;
        int64_t newBalance = 0;
        std::string message;
        bool opened = false;
        // A file found damaged only now starts over, once, and the change goes to the new store.
        for (int attempt = 0; attempt < 2; ++attempt) {
            opened = openLocked();
            if (!opened) break;
            if (readOnly_) {
                code = SQLITE_READONLY;
                message = "the store can only be read";
                break;
            }
            settleKeptLocked(reports);
            code = changeLocked(item, amount, giving, record, newBalance, message);
            if (code == SQLITE_OK || code == SQLITE_CONSTRAINT || code == kRecorded || attempt > 0 ||
                !recoverLocked(code)) {
                break;
            }
        }
        if (opened && code == SQLITE_OK) {
            outcome = Outcome::Done;
            reports.emplace_back(item, static_cast<int>(newBalance));
        } else if (opened && code == kRecorded) {
            outcome = Outcome::AlreadyDone;
        } else if (opened && code == SQLITE_CONSTRAINT) {
            outcome = Outcome::Refused;
        } else {
            // A failed open was logged by openLocked.
            if (opened) log("Failed to %s currency '%s': %s.", operation, item.c_str(), message.c_str());
            if (keep && giving && keepLocked(item, amount, record)) outcome = Outcome::Kept;
        }
    }
    report(reports);
    return outcome;
}

int CurrencyInventory::changeLocked(const std::string& item, int amount, bool giving, const std::string& record,
                                    int64_t& newBalance, std::string& message)
{
    auto failed = [this, &message]() {
        const int code = sqlite3_extended_errcode(db_);
        message = sqlite3_errmsg(db_);
        exec(db_, "ROLLBACK");
        return code == SQLITE_OK || code == SQLITE_CONSTRAINT ? SQLITE_ERROR : code;
    };
    // IMMEDIATE takes the write lock before reading, so the balance checked is the one updated.
    if (!exec(db_, "BEGIN IMMEDIATE")) return failed();
    if (!record.empty()) {
        bool stored = false;
        if (!readRecord(db_, record, stored)) return failed();
        if (stored) {
            exec(db_, "ROLLBACK");
            return kRecorded;
        }
    }
    int64_t current = 0;
    if (!readBalance(db_, item, current)) return failed();
    const char* refusal = nullptr;
    if (giving && current + amount > INT_MAX) refusal = "the balance would exceed the largest count";
    else if (!giving && current < amount) refusal = "the balance is too small";
    if (refusal) {
        log("Failed to %s %d of currency '%s' (balance %lld): %s.", giving ? "give" : "take", amount, item.c_str(),
            static_cast<long long>(current < 0 ? 0 : current), refusal);
        exec(db_, "ROLLBACK");
        return SQLITE_CONSTRAINT;
    }
    newBalance = giving ? current + amount : current - amount;
    if (!writeBalance(db_, item, newBalance)) return failed();
    if (!record.empty() && !writeRecord(db_, record)) return failed();
    if (!exec(db_, "COMMIT")) return failed();
    return SQLITE_OK;
}

bool CurrencyInventory::keepLocked(const std::string& item, int amount, const std::string& record)
{
    const std::string path = keptPath();
    ValueDict file;
    if (isRegularFile(path) && !PropertyList::readFile(path, file)) file.clear();
    const Value* found = file.find("kept");
    ValueArray kept = found && found->isArray() ? found->asArray() : ValueArray();
    ValueDict entry;
    entry.set("item", Value(item));
    entry.set("amount", Value(amount));
    entry.set("record", Value(record.empty() ? freshKeptRecord() : record));
    kept.push_back(Value(std::move(entry)));
    file.set("kept", Value(std::move(kept)));
    if (!PropertyList::writeFile(file, path)) {
        log("Failed to keep %d of currency '%s' for later: '%s' cannot be written.", amount, item.c_str(), path.c_str());
        return false;
    }
    keptPending_ = true;
    log("Kept %d of currency '%s' in '%s': it is added when the store takes changes again.", amount, item.c_str(),
        path.c_str());
    return true;
}

void CurrencyInventory::settleKeptLocked(Reports& reports)
{
    if (!keptPending_ || !db_ || readOnly_) return;
    const std::string path = keptPath();
    if (!isRegularFile(path)) {
        keptPending_ = false;
        return;
    }
    ValueDict file;
    if (!PropertyList::readFile(path, file)) {
        // Not ours to read any more: kept aside for a look, like a damaged store.
        const std::string aside = path + ".damaged";
        std::remove(aside.c_str());
        std::rename(path.c_str(), aside.c_str());
        log("Failed to read the kept currency '%s': set aside as '%s'.", path.c_str(), aside.c_str());
        keptPending_ = false;
        return;
    }
    const Value* found = file.find("kept");
    ValueArray waiting = found && found->isArray() ? found->asArray() : ValueArray();
    ValueArray left;
    bool storeFailed = false;
    for (const Value& value : waiting) {
        if (storeFailed) {
            left.push_back(value);
            continue;
        }
        const ValueDict empty;
        const ValueDict& entry = value.isDict() ? value.asDict() : empty;
        const Value* item = entry.find("item");
        const Value* amount = entry.find("amount");
        const Value* record = entry.find("record");
        if (!item || !item->isString() || item->asString().empty() || !amount || !amount->isNumber() ||
            amount->asInt64() <= 0 || amount->asInt64() > INT_MAX || !record || !record->isString() ||
            record->asString().empty()) {
            log("Failed to add kept currency from '%s': an entry is not a give.", path.c_str());
            continue;
        }
        int64_t newBalance = 0;
        std::string message;
        const int code = changeLocked(item->asString(), static_cast<int>(amount->asInt64()), true, record->asString(),
                                      newBalance, message);
        if (code == SQLITE_OK) {
            reports.emplace_back(item->asString(), static_cast<int>(newBalance));
        } else if (code != kRecorded && code != SQLITE_CONSTRAINT) {
            // The store refuses changes again: the rest waits for the next chance.
            log("Failed to add kept currency '%s': %s.", item->asString().c_str(), message.c_str());
            storeFailed = true;
            left.push_back(value);
        }
    }
    bool written = false;
    if (left.empty()) {
        written = std::remove(path.c_str()) == 0 || !isRegularFile(path);
    } else {
        file.set("kept", Value(left));
        written = PropertyList::writeFile(file, path);
    }
    // What was added is recorded: reading the old file again adds nothing twice.
    keptPending_ = !left.empty() || !written;
}

void CurrencyInventory::report(const Reports& reports)
{
    if (reports.empty()) return;
    BalanceChangedCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback = callback_;
    }
    if (!callback) return;
    for (const auto& r : reports) callback(r.first, r.second);
}

bool CurrencyInventory::give(const std::string& item, int amount)
{
    return change(item, amount, true, "", false) == Outcome::Done;
}

bool CurrencyInventory::take(const std::string& item, int amount)
{
    return change(item, amount, false, "", false) == Outcome::Done;
}

CurrencyInventory::Outcome CurrencyInventory::giveOnce(const std::string& item, int amount, const std::string& record,
                                                       bool keepWhenRefused)
{
    if (record.empty()) {
        log("Failed to give currency '%s': the record is empty.", item.c_str());
        return Outcome::Refused;
    }
    return change(item, amount, true, record, keepWhenRefused);
}

CurrencyInventory::Outcome CurrencyInventory::takeOnce(const std::string& item, int amount, const std::string& record)
{
    if (record.empty()) {
        log("Failed to take currency '%s': the record is empty.", item.c_str());
        return Outcome::Refused;
    }
    return change(item, amount, false, record, false);
}

CurrencyInventory::Outcome CurrencyInventory::giveKept(const std::string& item, int amount)
{
    return change(item, amount, true, "", true);
}

bool CurrencyInventory::hasRecord(const std::string& record)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (record.empty() || !openLocked()) return false;
    bool found = false;
    if (!readRecord(db_, record, found)) {
        log("Failed to read record '%s' of the currency inventory: %s.", record.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    return found;
}

std::vector<std::string> CurrencyInventory::records()
{
    std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!openLocked()) return names;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name FROM records ORDER BY name", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            if (text) names.emplace_back(reinterpret_cast<const char*>(text));
        }
        sqlite3_finalize(stmt);
    }
    if (rc != SQLITE_DONE) {
        log("Failed to read the records of the currency inventory: %s.", sqlite3_errmsg(db_));
        names.clear();
    }
    return names;
}

int CurrencyInventory::balance(const std::string& item)
{
    Reports reports;
    int result = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!openLocked()) break;
            settleKeptLocked(reports);
            int64_t current = 0;
            // Balances are kept in range when the store opens and by every change.
            if (readBalance(db_, item, current)) {
                result = static_cast<int>(current);
                break;
            }
            const int code = sqlite3_extended_errcode(db_);
            if (attempt > 0 || !recoverLocked(code)) {
                if (db_) log("Failed to read currency '%s': %s.", item.c_str(), sqlite3_errmsg(db_));
                break;
            }
        }
    }
    report(reports);
    return result;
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
    keptPending_ = true;
}

const ProcessState::Part kCurrencyStore("currency store", ProcessState::Services, ProcessState::Process,
    [] { CurrencyInventory::getInstance()->resetForTests(); });

} // namespace engine
