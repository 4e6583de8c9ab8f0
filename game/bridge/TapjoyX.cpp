/*
 * Forwards each offerwall request through a temporary HostCall, which lives just for that
 * statement; a failed lookup makes it do nothing.
 */
#include "bridge/TapjoyX.h"

#include "bridge/HostCall.h"

namespace {
const char* const kTapjoyBridge = "com/vorlaneworks/zantrixmain/TapjoyXBridge";
}

void TapjoyX::onPause()
{
    Tessaly::HostCall(kTapjoyBridge, "onPause", "()V").callVoid();
}

void TapjoyX::onResume()
{
    Tessaly::HostCall(kTapjoyBridge, "onResume", "()V").callVoid();
}

void TapjoyX::showOffer()
{
    Tessaly::HostCall(kTapjoyBridge, "showOffer", "()V").callVoid();
}
