#pragma once

namespace engine {
class ValueDict;
}

// Lock and selection state of one statement (mission); stored under "unlock_statement_N".
enum StatementLockState {
    kStatementLocked = 0,
    kStatementSelected = 1,
    kStatementDeselected = 2,
    kStatementFreeSelected = 3,
    kStatementFreeDeselected = 4,
};

// Process-wide game state in static fields. Filled from the user defaults at launch (GameApp);
// the code that changes a persisted value writes it back itself.
class GameData {
public:
    static constexpr int kEntries = 20;
    static constexpr int kStatements = 12;
    static constexpr int kCharacters = 18;
    static constexpr int kReferralIdSize = 50;

    static int langType;
    static bool bFreeRide;
    static bool bDayPass;
    static int statementLock[kEntries];
    static int charLock[kEntries];
    static int charPrice[kEntries];
    static int cocoa;
    // The mission price a price refresh brings, kept as it came: the store sells missions at its own constant
    // price, so nothing reads it.
    static int statementPrice;
    static int videoDate;
    static int videoCount;
    static bool specialOffer;
    static int referral;
    static char referralid[kReferralIdSize];
    static bool showReferral;
    static bool referral_cocoa[3];
    static int bMultiplayerMode;
    static bool bParctice;
    static bool showAds;
    static int showMenu;
    static float restTime;

    // Back to the values the process starts with (tests and the runner rebuild state with it).
    static void reset();

    // Copies at most 49 characters and always terminates.
    static void setReferralId(const char* text);

    // The character table: prices and the characters unlocked without purchase.
    static bool isCharacterAlwaysUnlocked(int n);
    static int characterPrice(int n);

    // A statement takes part in a battle when its state is 1 or 3.
    static bool isPlayed(int lockState) { return (lockState & ~2) == 1; }
    static bool isStatementPlayed(int n);

    // Launch rule: a free day (free-ride weekday or day pass) turns locked statements 1..12 into
    // free-and-selected; an ordinary day ends every free unlock (3 or 4 back to 0).
    static void applyDayRule(bool freeToday);
    // A tap on a mission in the mission selection. Returns false when the mission is locked on an
    // ordinary day (the caller opens the store instead); the state is then unchanged.
    static bool toggleStatement(int n, bool freeToday);
    // The mission selection built while today is free: locked statements become free-and-deselected.
    static void offerFreeStatements();
    // Bought in the store.
    static void purchaseStatement(int n);
    // An online battle plays every owned statement and none of the free ones.
    static void prepareOnlineStatements();
    // Writes all twelve states to the user defaults and flushes.
    static void saveStatementLocks();
};
