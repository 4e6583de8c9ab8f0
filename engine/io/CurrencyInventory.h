#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct sqlite3;

namespace engine {

// Persistent balances of virtual-currency items, kept in an SQLite database ("CurrencyInventory.db") in the
// writable folder. Every give or take is one committed transaction: once it returns true the new balance
// survives a crash or a kill. A store found damaged or changed by hand is repaired as it opens (one log line):
// every balance from 0 to INT_MAX, the shown balance the stored one. A process-wide singleton; thread-safe.
class CurrencyInventory {
public:
    using BalanceChangedCallback = std::function<void(const std::string& item, int balance)>;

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

    // Called after each committed change, on the calling thread, outside the inventory's lock
    // (it may call back into the inventory).
    void setBalanceChangedCallback(BalanceChangedCallback callback);

    // Closes the store and the callback; the next call opens the store of the current writable folder.
    void resetForTests();

private:
    CurrencyInventory() = default;
    bool openLocked();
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
    bool change(const std::string& item, int amount, bool giving);
    // One give or take in its own transaction: SQLITE_OK once committed; SQLITE_CONSTRAINT when the balance
    // refuses it (logged here); otherwise the failure's code, with its message, and the transaction undone.
    int changeLocked(const std::string& item, int amount, bool giving, int64_t& newBalance, std::string& message);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    BalanceChangedCallback callback_;
};

} // namespace engine
