package com.tessaly.base;

import zxhost.Host;

public final class TapjoyXBridge {
    private TapjoyXBridge() {}

    public static void showOffer() { Host.log("offerwall: not available on the desktop"); }
}
