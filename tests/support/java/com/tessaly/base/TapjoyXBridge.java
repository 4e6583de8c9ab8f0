package com.tessaly.base;

import bridgetest.Record;

public final class TapjoyXBridge {
    public static void showOffer() {
        Record.call("base.TapjoyXBridge.showOffer()V");
    }
}
