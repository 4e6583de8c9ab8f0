package com.tessaly.base;

import bridgetest.Record;

// The ad helper: hands itself to the library through initJNI, then hears about every ad view.
public final class AdMobHelper {
    public static void nativeInit(int size, String adUnitId) {
        Record.call("AdMobHelper.nativeInit(ILjava/lang/String;)V", size, adUnitId);
    }

    public static void nativeDelete() {
        Record.call("AdMobHelper.nativeDelete()V");
    }

    // The parent's address only tells views apart; record whether there is one.
    public static void nativeSetParent(int parent) {
        Record.call("AdMobHelper.nativeSetParent(I)V", parent == 0 ? "0" : "parent");
    }

    public static void nativeSetVisible(boolean visible) {
        Record.call("AdMobHelper.nativeSetVisible(Z)V", visible);
    }

    public static void nativeSetAlignment(int horizontal, int vertical) {
        Record.call("AdMobHelper.nativeSetAlignment(II)V", horizontal, vertical);
    }

    public static void nativeLoadAd() {
        Record.call("AdMobHelper.nativeLoadAd()V");
    }

    public static void nativeUseLocation(int location) {
        Record.call("AdMobHelper.nativeUseLocation(I)V", location);
    }

    public native void initJNI(Object helper);
}
