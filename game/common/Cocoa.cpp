/*
 * Gives and takes one inventory item through CurrencyInventory and reduces each outcome to a
 * simple answer for the caller. A change that was kept for later or failed also brings up a
 * message box, whereas success and a repeated record stay silent. The functions hold no state
 * here; balances and records stay in the inventory.
 */
#include "common/Cocoa.h"

#include "engine/base/Log.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/system/MessageBox.h"

using engine::CurrencyInventory;
using Outcome = CurrencyInventory::Outcome;

namespace Cocoa {
namespace {

constexpr const char* kTitle = "Information!";

void tellNotSaved()
{
    engine::messageBox("Your cocoa could not be saved.\nPlease try again later.", kTitle);
}

void tellKept()
{
    engine::messageBox("Your cocoa could not be saved yet.\nIt is added as soon as it can be.", kTitle);
}

} // namespace

// True means the caller may treat the reward as settled, even if it is only kept for later.
// Granting 50 twice under one record gives Done, then AlreadyDone: true both times, with no box.
bool grantOnce(int amount, const std::string& record, bool kept)
{
    switch (CurrencyInventory::getInstance()->giveOnce(kItem, amount, record, kept)) {
    case Outcome::Done:
    case Outcome::AlreadyDone: return true;
    case Outcome::Kept: tellKept(); return true;
    case Outcome::Refused:
    case Outcome::Failed: break;
    }
    engine::log("The reward '%s' (%d cocoa) was not given: the store refused it.", record.c_str(), amount);
    tellNotSaved();
    return false;
}

bool grant(int amount)
{
    switch (CurrencyInventory::getInstance()->giveKept(kItem, amount)) {
    case Outcome::Done:
    case Outcome::AlreadyDone: return true;
    case Outcome::Kept: tellKept(); return true;
    case Outcome::Refused:
    case Outcome::Failed: break;
    }
    engine::log("A reward of %d cocoa was lost: the store refused it and it could not be kept.", amount);
    tellNotSaved();
    return false;
}

// Unlike the grants, Kept counts as failure here, so Paid is returned only for Done. TooLittle
// shows no box, leaving the caller to tell the player.
Purchase buy(int price, const std::string& record)
{
    switch (CurrencyInventory::getInstance()->takeOnce(kItem, price, record)) {
    case Outcome::Done: return Purchase::Paid;
    case Outcome::AlreadyDone: return Purchase::AlreadyOwned;
    case Outcome::Refused: return Purchase::TooLittle;
    case Outcome::Kept:
    case Outcome::Failed: break;
    }
    engine::messageBox("Your purchase could not be saved.\nNothing was taken; please try again later.", kTitle);
    return Purchase::NotSaved;
}

bool recorded(const std::string& record)
{
    return CurrencyInventory::getInstance()->hasRecord(record);
}

// A sorted copy taken now; records added later do not appear in it.
std::set<std::string> records()
{
    const std::vector<std::string> names = CurrencyInventory::getInstance()->records();
    return std::set<std::string>(names.begin(), names.end());
}

} // namespace Cocoa
