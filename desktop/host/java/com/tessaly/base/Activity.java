package com.tessaly.base;

import zxhost.Ads;
import zxhost.Host;
import zxhost.Online;

// The host activity as the game library calls it, on the desktop: every static method the library looks up,
// answered by the desktop host. The natives are the library's callbacks; the runner binds them, and the
// host calls them only from Host.pump(), on the engine's thread.
public final class Activity {
    private Activity() {}

    // Links, logins, sharing.
    public static void openURL(String url) { Host.openLink(url); }
    public static String getFacebookToken() { Host.log("facebook token asked: there is no Facebook login on the desktop"); return null; }
    public static void loginFacebook() { Host.log("Facebook login is not available on the desktop"); }
    public static void vorlane_login(String user, String password) { Host.login(); }
    public static void vorlane_logout() { Host.logout(); }
    public static boolean vorlane_isLoggedin() { return Host.isLoggedIn(); }
    public static void migme_login(String user, String password) { Host.log("Migme login is not available on the desktop"); }
    public static void migme_logout() { Host.log("Migme logout"); }
    public static boolean migme_isLoggedin() { return false; }
    public static void migme_share(String text) { Host.log("share (Migme): " + text); }
    public static void migme_getProfile() { Host.log("Migme profile asked: not available on the desktop"); }
    public static String migme_getProfileText() { return ""; }
    public static String migme_getUserID() { return ""; }
    public static String migme_getUserEmail() { return ""; }
    public static void share_facebook(String title, String text) { Host.log("share (Facebook): " + title + " | " + text); }
    public static void share(String title, String text) { Host.log("share: " + title + " | " + text); }
    public static void share() { Host.log("share"); }
    // No phone apps are installed on a desktop.
    public static boolean detectInstalled(String pkg) { Host.log("installed? " + pkg + ": no"); return false; }

    // Advertising and offerwalls.
    public static void initFullScreenAds(String id) { Ads.init("full-screen", id); }
    public static void initAdmobBannerAds(String id) { Ads.init("banner", id); }
    public static void initAdmobRectAds(String id) { Ads.init("rectangle", id); }
    public static void showFullScreenAds() { Ads.show("full-screen ad", Ads.REWARD_NONE); }
    public static boolean isFullScreenAdsLoaded() { return Ads.interstitialsShown(); }
    public static void showAdmobBannerAds() { Host.log("banner ad shown"); }
    public static void hideAdmobBannerAds() { Host.log("banner ad hidden"); }
    public static void showAdmobRectAds() { Host.log("rectangle ad shown"); }
    public static void hideAdmobRectAds() { Host.log("rectangle ad hidden"); }
    public static void showCBAds() { Ads.show("interstitial", Ads.REWARD_NONE); }
    public static void showSupersonicRewardVideo() { Ads.show("reward video", Ads.REWARD_SUPERSONIC); }
    public static void loadSupersonicInterstitial() { Host.log("interstitial loaded"); }
    public static void showSupersonicInterstitial() { Ads.show("video", Ads.REWARD_NONE); }
    public static boolean isSupersonicInterstitialReady() { return Ads.interstitialsShown(); }
    // Asked before the store's reward video as well as before a video interstitial.
    public static boolean showUnityAvailable() { return Ads.available(); }
    public static void showUnityAds() { Ads.show("video", Ads.REWARD_NONE); }
    public static void showUnityRewardAds() { Ads.show("reward video", Ads.REWARD_UNITY); }

    // Game service, multiplayer, web view.
    public static void connectGoogle() { Online.connect(); }
    public static void connectGoogleTest() { Online.connect(); }
    public static void showAchievement() { Host.log("achievements shown"); }
    public static void unlockAchievement(String id) { Host.log("achievement unlocked: " + id); }
    public static void incrementAchievement(String id, int steps) { Host.log("achievement " + id + " +" + steps); }
    public static void submitScoreGPGSLeaderboard(String id, int score) { Host.log("leaderboard " + id + ": score " + score); }
    public static void showGPGSLeaderboard(String id) { Host.log("leaderboard shown: " + id); }
    public static void getMultiplayerMatch(int minOpponents, int maxOpponents, boolean autoMatch) { Online.match(autoMatch); }
    public static void getMultiplayerWaitingRoom() { Online.waitingRoom(); }
    public static void leaveMultiplayerRoom(int reason) { Online.leave(); }
    public static void sendMultiplayerMessage(String message) { Online.send(message); }
    public static boolean isWebViewShowing() { return false; }
    public static void removeWebView() {}
    public static void getPoll() { Host.log("poll asked: not available on the desktop"); }
    public static void poll() { Host.log("poll: not available on the desktop"); }

    // Event logging, bundle and device data, notifications.
    public static void logEvent(String name, String value) { Host.debug("event " + name + " = " + value); }
    public static void logEvent(String name) { Host.debug("event " + name); }
    public static String getBundleString(String key) { return Host.setting("bundle." + key, ""); }
    public static boolean getBundleBoolean(String key) { return Host.flag("bundle." + key, false); }
    public static String getBundleId() { return Host.setting("package", ""); }
    public static String getAppID() { return Host.setting("app.id", ""); }
    public static String getVersionID() { return Host.setting("version", ""); }
    public static String getUDID() { return Host.deviceId(); }
    public static String getDeviceLanguage() { return Host.language(); }
    public static String getDeviceCountry() { return Host.country(); }
    // No push service on the desktop.
    public static String getGCMRegisterID() { return ""; }
    public static void showLocalNotification(String text, int delaySeconds, int id) { Host.scheduleNotification(text, delaySeconds, id); }
    public static void cancelLocalNotification(int id) { Host.cancelNotification(id); }
    public static void cancelAllLocalNotification() { Host.cancelAllNotifications(); }
    public static void setPushLanguage(String language) { Host.log("push language: " + language); }
    public static boolean isConnectedInternet() { return Host.online(); }

    // The library's callbacks.
    public static native void notifyLoginFacebook();
    public static native void giveCoins(int amount);
    public static native void notifySponsorPayCoinAdded(int amount);
    public static native void unityVideoAward();
    public static native void supersonicVideoAward();
    public static native void MultiplayerGeneralCallback();
    public static native void MultiplayerConnectFailCallback();
    public static native void MultiplayerGameStart();
    public static native void MultiplayerGameDisconnect();
    public static native void MultiplayerGameEnd();
    public static native void MultiplayerInvited();
    public static native void MultiplayerReceiveMessage(String message);
    public static native void MigmeLoginstatusChangedCallback(String status);
    public static native void VorlaneLoginstatusChangedCallback(String message);
    public static native void MigmeSharedCallback();
}
