package com.tessaly.base;

import bridgetest.Record;

// The host activity as the game library sees it: every static method records its call and answers from
// the record; the native callbacks are bound to the library by the test.
public final class Activity {
    public static void openURL(String a0) {
        Record.call("Activity.openURL(Ljava/lang/String;)V", a0);
    }

    public static String getFacebookToken() {
        Record.call("Activity.getFacebookToken()Ljava/lang/String;");
        return Record.text("getFacebookToken");
    }

    public static void loginFacebook() {
        Record.call("Activity.loginFacebook()V");
    }

    public static void vorlane_login(String a0, String a1) {
        Record.call("Activity.vorlane_login(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public static void vorlane_logout() {
        Record.call("Activity.vorlane_logout()V");
    }

    public static boolean vorlane_isLoggedin() {
        Record.call("Activity.vorlane_isLoggedin()Z");
        return Record.flag("vorlane_isLoggedin");
    }

    public static void migme_login(String a0, String a1) {
        Record.call("Activity.migme_login(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public static void migme_logout() {
        Record.call("Activity.migme_logout()V");
    }

    public static boolean migme_isLoggedin() {
        Record.call("Activity.migme_isLoggedin()Z");
        return Record.flag("migme_isLoggedin");
    }

    public static void migme_share(String a0) {
        Record.call("Activity.migme_share(Ljava/lang/String;)V", a0);
    }

    public static void migme_getProfile() {
        Record.call("Activity.migme_getProfile()V");
    }

    public static String migme_getProfileText() {
        Record.call("Activity.migme_getProfileText()Ljava/lang/String;");
        return Record.text("migme_getProfileText");
    }

    public static String migme_getUserID() {
        Record.call("Activity.migme_getUserID()Ljava/lang/String;");
        return Record.text("migme_getUserID");
    }

    public static String migme_getUserEmail() {
        Record.call("Activity.migme_getUserEmail()Ljava/lang/String;");
        return Record.text("migme_getUserEmail");
    }

    public static void share_facebook(String a0, String a1) {
        Record.call("Activity.share_facebook(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public static void share(String a0, String a1) {
        Record.call("Activity.share(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public static void share() {
        Record.call("Activity.share()V");
    }

    public static boolean detectInstalled(String a0) {
        Record.call("Activity.detectInstalled(Ljava/lang/String;)Z", a0);
        return Record.flag("detectInstalled");
    }

    public static void initFullScreenAds(String a0) {
        Record.call("Activity.initFullScreenAds(Ljava/lang/String;)V", a0);
    }

    public static void initAdmobBannerAds(String a0) {
        Record.call("Activity.initAdmobBannerAds(Ljava/lang/String;)V", a0);
    }

    public static void initAdmobRectAds(String a0) {
        Record.call("Activity.initAdmobRectAds(Ljava/lang/String;)V", a0);
    }

    public static void showFullScreenAds() {
        Record.call("Activity.showFullScreenAds()V");
    }

    public static boolean isFullScreenAdsLoaded() {
        Record.call("Activity.isFullScreenAdsLoaded()Z");
        return Record.flag("isFullScreenAdsLoaded");
    }

    public static void showAdmobBannerAds() {
        Record.call("Activity.showAdmobBannerAds()V");
    }

    public static void hideAdmobBannerAds() {
        Record.call("Activity.hideAdmobBannerAds()V");
    }

    public static void showAdmobRectAds() {
        Record.call("Activity.showAdmobRectAds()V");
    }

    public static void hideAdmobRectAds() {
        Record.call("Activity.hideAdmobRectAds()V");
    }

    public static void showCBAds() {
        Record.call("Activity.showCBAds()V");
    }

    public static void showSupersonicRewardVideo() {
        Record.call("Activity.showSupersonicRewardVideo()V");
    }

    public static void loadSupersonicInterstitial() {
        Record.call("Activity.loadSupersonicInterstitial()V");
    }

    public static void showSupersonicInterstitial() {
        Record.call("Activity.showSupersonicInterstitial()V");
    }

    public static boolean isSupersonicInterstitialReady() {
        Record.call("Activity.isSupersonicInterstitialReady()Z");
        return Record.flag("isSupersonicInterstitialReady");
    }

    public static boolean showUnityAvailable() {
        Record.call("Activity.showUnityAvailable()Z");
        return Record.flag("showUnityAvailable");
    }

    public static void showUnityAds() {
        Record.call("Activity.showUnityAds()V");
    }

    public static void showUnityRewardAds() {
        Record.call("Activity.showUnityRewardAds()V");
    }

    public static void connectGoogle() {
        Record.call("Activity.connectGoogle()V");
    }

    public static void connectGoogleTest() {
        Record.call("Activity.connectGoogleTest()V");
    }

    public static void showAchievement() {
        Record.call("Activity.showAchievement()V");
    }

    public static void unlockAchievement(String a0) {
        Record.call("Activity.unlockAchievement(Ljava/lang/String;)V", a0);
    }

    public static void incrementAchievement(String a0, int a1) {
        Record.call("Activity.incrementAchievement(Ljava/lang/String;I)V", a0, a1);
    }

    public static void submitScoreGPGSLeaderboard(String a0, int a1) {
        Record.call("Activity.submitScoreGPGSLeaderboard(Ljava/lang/String;I)V", a0, a1);
    }

    public static void showGPGSLeaderboard(String a0) {
        Record.call("Activity.showGPGSLeaderboard(Ljava/lang/String;)V", a0);
    }

    public static void getMultiplayerMatch(int a0, int a1, boolean a2) {
        Record.call("Activity.getMultiplayerMatch(IIZ)V", a0, a1, a2);
    }

    public static void getMultiplayerWaitingRoom() {
        Record.call("Activity.getMultiplayerWaitingRoom()V");
    }

    public static void leaveMultiplayerRoom(int a0) {
        Record.call("Activity.leaveMultiplayerRoom(I)V", a0);
    }

    public static void sendMultiplayerMessage(String a0) {
        Record.call("Activity.sendMultiplayerMessage(Ljava/lang/String;)V", a0);
    }

    public static boolean isWebViewShowing() {
        Record.call("Activity.isWebViewShowing()Z");
        return Record.flag("isWebViewShowing");
    }

    public static void removeWebView() {
        Record.call("Activity.removeWebView()V");
    }

    public static void getPoll() {
        Record.call("Activity.getPoll()V");
    }

    public static void poll() {
        Record.call("Activity.poll()V");
    }

    public static void logEvent(String a0, String a1) {
        Record.call("Activity.logEvent(Ljava/lang/String;Ljava/lang/String;)V", a0, a1);
    }

    public static void logEvent(String a0) {
        Record.call("Activity.logEvent(Ljava/lang/String;)V", a0);
    }

    public static String getBundleString(String a0) {
        Record.call("Activity.getBundleString(Ljava/lang/String;)Ljava/lang/String;", a0);
        return Record.text("getBundleString:" + a0);
    }

    public static boolean getBundleBoolean(String a0) {
        Record.call("Activity.getBundleBoolean(Ljava/lang/String;)Z", a0);
        return Record.flag("getBundleBoolean");
    }

    public static String getBundleId() {
        Record.call("Activity.getBundleId()Ljava/lang/String;");
        return Record.text("getBundleId");
    }

    public static String getAppID() {
        Record.call("Activity.getAppID()Ljava/lang/String;");
        return Record.text("getAppID");
    }

    public static String getVersionID() {
        Record.call("Activity.getVersionID()Ljava/lang/String;");
        return Record.text("getVersionID");
    }

    public static String getUDID() {
        Record.call("Activity.getUDID()Ljava/lang/String;");
        return Record.text("getUDID");
    }

    public static String getDeviceLanguage() {
        Record.call("Activity.getDeviceLanguage()Ljava/lang/String;");
        return Record.text("getDeviceLanguage");
    }

    public static String getDeviceCountry() {
        Record.call("Activity.getDeviceCountry()Ljava/lang/String;");
        return Record.text("getDeviceCountry");
    }

    public static String getGCMRegisterID() {
        Record.call("Activity.getGCMRegisterID()Ljava/lang/String;");
        return Record.text("getGCMRegisterID");
    }

    public static void showLocalNotification(String a0, int a1, int a2) {
        Record.call("Activity.showLocalNotification(Ljava/lang/String;II)V", a0, a1, a2);
    }

    public static void cancelLocalNotification(int a0) {
        Record.call("Activity.cancelLocalNotification(I)V", a0);
    }

    public static void cancelAllLocalNotification() {
        Record.call("Activity.cancelAllLocalNotification()V");
    }

    public static void setPushLanguage(String a0) {
        Record.call("Activity.setPushLanguage(Ljava/lang/String;)V", a0);
    }

    public static boolean isConnectedInternet() {
        Record.call("Activity.isConnectedInternet()Z");
        return Record.flag("isConnectedInternet");
    }

    public static native void notifyLoginFacebook();
    public static native void giveCoins(int a0);
    public static native void notifySponsorPayCoinAdded(int a0);
    public static native void unityVideoAward();
    public static native void supersonicVideoAward();
    public static native void MultiplayerGeneralCallback();
    public static native void MultiplayerConnectFailCallback();
    public static native void MultiplayerGameStart();
    public static native void MultiplayerGameDisconnect();
    public static native void MultiplayerGameEnd();
    public static native void MultiplayerInvited();
    public static native void MultiplayerReceiveMessage(String a0);
    public static native void MigmeLoginstatusChangedCallback(String a0);
    public static native void VorlaneLoginstatusChangedCallback(String a0);
    public static native void MigmeSharedCallback();
}
