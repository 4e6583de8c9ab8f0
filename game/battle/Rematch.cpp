/*
 * Keeps one battle setup, the latest requested, until it is taken or cancelled.
 */
#include "battle/Rematch.h"

namespace {

bool requested = false;
Rematch::Setup pendingSetup;

} // namespace

namespace Rematch {

void request(const Setup& setup)
{
    pendingSetup = setup;
    requested = true;
}

bool take(Setup& setup)
{
    if (!requested) {
        return false;
    }
    setup = pendingSetup;
    requested = false;
    return true;
}

bool pending()
{
    return requested;
}

void cancel()
{
    // Clearing the flag suffices: take checks it before reading the setup.
    requested = false;
}

} // namespace Rematch
