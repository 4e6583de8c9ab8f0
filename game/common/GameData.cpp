/*
 * Keeps the game's process-wide state and the rules that move a statement between locked, owned
 * and free for the day. The day rule, taps, purchases and the online preparation all work on
 * statementLock in memory; saveStatementLocks is the one method here that writes to the user
 * defaults, so a change lasts beyond the process only once it has been called. Statements and
 * characters are numbered from 1.
 */
#include "common/GameData.h"
#include "engine/base/ProcessState.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"

#include <cstring>

// These starting values are repeated in reset; change both together, or a reset will differ from a
// fresh start.
int GameData::langType = 0;
bool GameData::bFreeRide = false;
bool GameData::bDayPass = false;
int GameData::statementLock[GameData::kEntries] = {};
int GameData::charLock[GameData::kEntries] = {};
int GameData::charPrice[GameData::kEntries] = {};
int GameData::cocoa = 0;
int GameData::statementPrice = 3;
int GameData::videoDate = 0;
int GameData::videoCount = 0;
bool GameData::specialOffer = false;
int GameData::referral = 0;
char GameData::referralid[GameData::kReferralIdSize] = {};
bool GameData::showReferral = true;
bool GameData::referral_cocoa[3] = {};
int GameData::bMultiplayerMode = 0;
bool GameData::bParctice = false;
bool GameData::showAds = true;
int GameData::showMenu = 0;
float GameData::restTime = 0.0f;

namespace {

struct CharacterEntry {
    int number;
    int price;
    // Independent of the price: 14 and 15 carry a price of 1 and still come unlocked.
    bool always;
};

// Characters 1..18: price in currency units, and whether they come unlocked.
const CharacterEntry kCharacterTable[] = {
    {1, 0, true},   {2, 0, true},   {3, 3, false},  {4, 0, true},   {5, 0, true},   {6, 3, false},
    {7, 8, false},  {8, 3, false},  {9, 3, false},  {10, 5, false}, {11, 5, false}, {12, 5, false},
    {13, 3, false}, {14, 1, true},  {15, 1, true},  {16, 5, false}, {17, 8, false}, {18, 8, false},
};

} // namespace

bool GameData::isCharacterAlwaysUnlocked(int n)
{
    // The row is found by position, not by its number field, so the table must stay in order with
    // one row for each of the kCharacters. The range test comes first and keeps the index inside
    // it.
    return n >= 1 && n <= kCharacters && kCharacterTable[n - 1].always;
}

int GameData::characterPrice(int n)
{
    // -1 marks a number outside the table, as 0 is a real price: 7 gives 8, 1 gives 0 and 19 gives
    // -1.
    return n >= 1 && n <= kCharacters ? kCharacterTable[n - 1].price : -1;
}

void GameData::reset()
{
    langType = 0;
    bFreeRide = false;
    bDayPass = false;
    std::memset(statementLock, 0, sizeof(statementLock));
    std::memset(charLock, 0, sizeof(charLock));
    std::memset(charPrice, 0, sizeof(charPrice));
    cocoa = 0;
    statementPrice = 3;
    videoDate = 0;
    videoCount = 0;
    specialOffer = false;
    referral = 0;
    std::memset(referralid, 0, sizeof(referralid));
    showReferral = true;
    std::memset(referral_cocoa, 0, sizeof(referral_cocoa));
    bMultiplayerMode = 0;
    bParctice = false;
    showAds = true;
    showMenu = 0;
    restTime = 0.0f;
}

void GameData::setReferralId(const char* text)
{
    // Clearing the whole array first supplies the terminator that strncpy omits for long text, and
    // turns null into an empty ID. The text must not point into referralid itself, as it would be
    // wiped before the copy.
    std::memset(referralid, 0, sizeof(referralid));
    if (text != nullptr) {
        std::strncpy(referralid, text, kReferralIdSize - 1);
    }
}

bool GameData::isStatementPlayed(int n)
{
    return n >= 1 && n <= kStatements && isPlayed(statementLock[n]);
}

// Owned states 1 and 2 pass through unchanged. States 0, 1, 2, 3, 4 become 3, 1, 2, 3, 4 on a free
// day and 0, 1, 2, 0, 0 on an ordinary one, so a free statement the player deselected stays
// deselected through a second free day.
void GameData::applyDayRule(bool freeToday)
{
    if (freeToday) {
        for (int n = 1; n <= kStatements; ++n) {
            if (statementLock[n] == kStatementLocked) {
                statementLock[n] = kStatementFreeSelected;
            }
        }
    } else {
        for (int n = 0; n <= kStatements; ++n) {
            if (statementLock[n] == kStatementFreeSelected || statementLock[n] == kStatementFreeDeselected) {
                statementLock[n] = kStatementLocked;
            }
        }
    }
}

bool GameData::toggleStatement(int n, bool freeToday)
{
    if (n < 1 || n > kStatements) {
        return false;
    }
    int& state = statementLock[n];
    // Taps swap 1 with 2 and 3 with 4, never across, so selecting cannot turn a free statement
    // into an owned one. An unknown value is left as it is and reported like a locked one.
    switch (state) {
    case kStatementSelected: state = kStatementDeselected; return true;
    case kStatementDeselected: state = kStatementSelected; return true;
    case kStatementFreeSelected: state = kStatementFreeDeselected; return true;
    case kStatementFreeDeselected: state = kStatementFreeSelected; return true;
    case kStatementLocked:
        if (freeToday) {
            state = kStatementFreeSelected;
            return true;
        }
        return false;
    default: return false;
    }
}

void GameData::offerFreeStatements()
{
    for (int n = 1; n <= kStatements; ++n) {
        if (statementLock[n] == kStatementLocked) {
            // Deselected, unlike in applyDayRule, so the statement is on offer but joins a battle
            // only after a tap.
            statementLock[n] = kStatementFreeDeselected;
        }
    }
}

void GameData::purchaseStatement(int n)
{
    if (n >= 1 && n <= kStatements) {
        // Replaces a free state too, and being owned it is no longer taken back by applyDayRule on
        // an ordinary day.
        statementLock[n] = kStatementSelected;
    }
}

void GameData::prepareOnlineStatements()
{
    for (int n = 1; n <= kStatements; ++n) {
        // Afterwards the played statements are exactly the owned ones: 2 becomes 1 and 3 becomes
        // 4, while 0, 1 and 4 already fit. The player's earlier choice is overwritten.
        if (statementLock[n] == kStatementDeselected) {
            statementLock[n] = kStatementSelected;
        } else if (statementLock[n] == kStatementFreeSelected) {
            statementLock[n] = kStatementFreeDeselected;
        }
    }
}

void GameData::saveStatementLocks()
{
    auto* defaults = engine::UserDefaults::getInstance();
    for (int n = 1; n <= kStatements; ++n) {
        defaults->setIntegerForKey(Keys::unlockStatement(n).c_str(), statementLock[n]);
    }
    defaults->flush();
}

// Forgotten with the process.
const engine::ProcessState::Part kGameData("game data", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { GameData::reset(); });
