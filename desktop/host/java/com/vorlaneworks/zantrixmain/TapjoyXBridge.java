package com.vorlaneworks.zantrixmain;

import zxhost.Host;

public final class TapjoyXBridge {
    private TapjoyXBridge() {}

    public static void onPause() {}
    public static void onResume() {}
    public static void showOffer() { Host.log("offerwall: not available on the desktop"); }

    public static native void earnedTapPoints(int points);
}
