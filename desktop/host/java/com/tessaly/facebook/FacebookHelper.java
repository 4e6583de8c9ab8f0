package com.tessaly.facebook;

import zxhost.Host;

public final class FacebookHelper {
    private FacebookHelper() {}

    public static void openFBSession(boolean flag) { Host.log("Facebook session: not available on the desktop"); }

    public static native void sendAccessToken(String token);
}
