package com.vorlaneworks.zantrixmain;

import bridgetest.Record;

public final class zantrixactmain {
    public static boolean showVideoAds() {
        Record.call("zantrixactmain.showVideoAds()Z");
        return Record.flag("showVideoAds");
    }
}
