package com.tessaly.base;

import zxhost.Host;

// The banner helper: the desktop draws no banners, it only notes what the library asks of them.
public final class AdMobHelper {
    public static void nativeInit(int size, String adUnitId) { Host.log("banner view made (size " + size + ")"); }
    public static void nativeDelete() { Host.log("banner view deleted"); }
    public static void nativeSetParent(int parent) {}
    public static void nativeSetVisible(boolean visible) {}
    public static void nativeSetAlignment(int horizontal, int vertical) {}
    public static void nativeLoadAd() { Host.log("banner ad: not available on the desktop"); }
    public static void nativeUseLocation(int location) {}

    public native void initJNI(Object helper);
}
