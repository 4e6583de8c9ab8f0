package com.tessaly.facebook;

import bridgetest.Record;

public final class FacebookHelper {
    public static void openFBSession(boolean flag) {
        Record.call("FacebookHelper.openFBSession(Z)V", flag);
    }

    public static native void sendAccessToken(String token);
}
