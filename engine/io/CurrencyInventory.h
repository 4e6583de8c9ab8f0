#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace engine {

// Persistent balances of virtual-currency items, kept in an SQLite database ("CurrencyInventory.db") in the
// writable folder. Every give or take is one committed transaction: once it returns true the new balance
// survives a crash or a kill. A store found damaged or changed by hand is repaired as it opens (one log line):
// every balance from 0 to INT_MAX, the shown balance the stored one. A store that can be read but not written
// (a read-only file or folder) shows its balances and refuses changes. A process-wide singleton; thread-safe.
//
// Records make a change whole with what it pays for: a named record (a reward given, a purchase made) is
// committed in the same transaction as the balance, and a record is stored once, so neither half can be
// kept without the other and nothing is given or taken twice for it. A give that must not be lost (a reward
// already earned) can be kept beside the store when the store refuses it ("CurrencyInventory.kept") and is
// added, once, as soon as the store takes changes again.
class CurrencyInventory {
public:
    using BalanceChangedCallback = std::function<void(const std::string& item, int balance)>;

    // What became of a change made with a record.
    enum class Outcome {
        Done,         // committed with its record
        AlreadyDone,  // the record was stored before: nothing changed
        Kept,         // the store refused it; kept beside it, to be added (with its record) when it can
        Refused,      // the balance or the input refuses it (logged): nothing changed
        Failed,       // the store failed (logged): nothing changed, nothing kept
    };

    static CurrencyInventory* getInstance();
    static const char* fileName() { return "CurrencyInventory.db"; }

    // Adds amount (> 0) to the item's balance. False (logged, balance unchanged) for an empty item, a
    // non-positive amount, a sum above INT_MAX or a storage failure.
    bool give(const std::string& item, int amount);
    // Removes amount (> 0). False (logged, balance unchanged) when the balance is smaller than amount, and
    // for the same bad input as give.
    bool take(const std::string& item, int amount);
    // 0 for an item never given (and when the store cannot be opened).
    int balance(const std::string& item);

    // give or take together with record (a non-empty name): Done, AlreadyDone when the record exists,
    // Refused or Failed as give and take. keepWhenRefused: a storage failure keeps the give for later (Kept)
    // instead of failing, when it can be kept.
    Outcome giveOnce(const std::string& item, int amount, const std::string& record, bool keepWhenRefused = false);
    Outcome takeOnce(const std::string& item, int amount, const std::string& record);
    // A repeatable reward that must not be lost: giveOnce under a record of its own, kept when refused.
    Outcome giveKept(const std::string& item, int amount);
    // Whether the record was committed (false when the store cannot be read).
    bool hasRecord(const std::string& record);
    // Every committed record, in one read (none when the store cannot be read).
    std::vector<std::string> records();
    static const char* keptFileName() { return "CurrencyInventory.kept"; }

    // Called after each committed change, on the calling thread, outside the inventory's lock
    // (it may call back into the inventory).
    void setBalanceChangedCallback(BalanceChangedCallback callback);

    // Closes the store and the callback; the next call opens the store of the current writable folder.
    void resetForTests();

private:
    using Reports = std::vector<std::pair<std::string, int>>;

    CurrencyInventory() = default;
    bool openLocked();
    // The store opened for reading only, after opening it for writing failed with `code`: true when it reads.
    bool openReadOnlyLocked(int code);
    // The SQLite result of opening the file and checking it is whole.
    int openFileLocked();
    // A table of another shape, or balances a count cannot hold, made valid; reason says what was done.
    // SQLITE_OK, or the code of the failure.
    int repairLocked(std::string& reason);
    // The file set aside as "<name>.damaged" and an empty store opened in its place: SQLITE_OK, or the code
    // of the failure.
    int startOverLocked(std::string& reason);
    // After a statement failed with `code`: when the code says the file is damaged (which the check at
    // opening does not always see), the store starts over, with one log line. True when the caller may try
    // again.
    bool recoverLocked(int code);
    // Logs why the store cannot be opened and closes it; false.
    bool failedToOpenLocked(int code);
    void closeLocked();
    Outcome change(const std::string& item, int amount, bool giving, const std::string& record, bool keep);
    // One give or take (with its record, when not empty) in its own transaction: SQLITE_OK once committed;
    // SQLITE_CONSTRAINT when the balance refuses it (logged here); kRecorded when the record exists; otherwise
    // the failure's code, with its message, and the transaction undone.
    int changeLocked(const std::string& item, int amount, bool giving, const std::string& record, int64_t& newBalance,
                     std::string& message);
    // Gives kept earlier are added, each once, while the store takes them; what was added is reported.
    void settleKeptLocked(Reports& reports);
    // Appends a give to the kept file; false when it cannot be written.
    bool keepLocked(const std::string& item, int amount, const std::string& record);
    void report(const Reports& reports);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    // The kept file may hold gives not yet added (unknown at start: looked at once the store opens).
    bool keptPending_ = true;
    std::string path_;
    BalanceChangedCallback callback_;
};

} // namespace engine
