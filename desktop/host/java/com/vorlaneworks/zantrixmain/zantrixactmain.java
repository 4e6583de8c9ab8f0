package com.vorlaneworks.zantrixmain;

import zxhost.Ads;

public final class zantrixactmain {
    private zantrixactmain() {}

    public static boolean showVideoAds() {
        if (!Ads.interstitialsShown()) {
            return false;
        }
        Ads.show("video", Ads.REWARD_NONE);
        return true;
    }
}
