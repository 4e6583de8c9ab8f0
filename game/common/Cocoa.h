#pragma once

#include <set>
#include <string>

// Every change of the player's cocoa, kept whole with what it pays for: a reward is marked as given and a
// purchase as made in the same transaction as the balance (the currency inventory's records), so neither
// can be kept without the other, whatever the user defaults manage to store. When the store refuses, the
// player is told and nothing is given, taken or lost. The records are named after the user-default keys
// that mirror them ("start", "facebook", "unlock_char_7", ...). Main thread.
namespace Cocoa {

inline constexpr const char* kItem = "currency_cocoa";
// The record of the reward for entering an inviter's referral ID.
inline constexpr const char* kReferralEntry = "referral_entry";

// A reward given once (its record names it). True when the player has it, now or from before; false when
// the store refused it (the player is told): the offer stays. kept: a reward that cannot be offered again
// (the referral service counted it) is kept for later instead, and counts as given.
bool grantOnce(int amount, const std::string& record, bool kept = false);
// A repeatable reward (a video, offerwall points): stored now, or kept to be added when the store can take
// it (the player is told). False when it could not even be kept (the player is told).
bool grant(int amount);

enum class Purchase {
    Paid,          // the price is taken together with the record
    AlreadyOwned,  // the record was stored before: nothing is taken, the item is the player's
    TooLittle,     // the balance is below the price: nothing is taken
    NotSaved,      // the store refused: nothing is taken, the player is told
};
// Takes price (> 0) together with the record of what it buys.
Purchase buy(int price, const std::string& record);

// Whether the record was stored (so the reward or the purchase is the player's).
bool recorded(const std::string& record);
// Every stored record, read at once.
std::set<std::string> records();

} // namespace Cocoa
