package com.vorlaneworks.zantrixmain;

import bridgetest.Record;

public final class TapjoyXBridge {
    public static void onPause() {
        Record.call("zantrixmain.TapjoyXBridge.onPause()V");
    }

    public static void onResume() {
        Record.call("zantrixmain.TapjoyXBridge.onResume()V");
    }

    public static void showOffer() {
        Record.call("zantrixmain.TapjoyXBridge.showOffer()V");
    }

    public static native void earnedTapPoints(int points);
}
