#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
}

// The maker's publisher name on the Android store, searched by moreGames(); a build setting.
#ifndef ZX_PUBLISHER_NAME
#define ZX_PUBLISHER_NAME "VorlaneWorks"
#endif

// Calls into the host activity's Java part. Every function looks its static Java method up through the
// engine's JNI helper and returns at once with its empty result (false, null, "", nothing written) when
// there is no Java VM or the host lacks the method. Call them on the engine's thread.
namespace Tessaly {

// Links, logins, sharing.
void openURL(const char* url);
void moreGames();
// getFacebookToken and the three migme_get... text getters return a pointer into one shared buffer: a later
// call of any of the four overwrites the text, so copy what you keep. All four give null when the host lacks
// the method; when the host answers null, getFacebookToken gives null and the migme getters "".
const char* getFacebookToken();
void loginFacebook();
void vorlane_login(const char* user, const char* password);
void vorlane_logout();
bool vorlane_isLoggedin();
void migme_login(const char* user, const char* password);
void migme_logout();
bool migme_isLoggedin();
void migme_share(const char* text);
void migme_getProfile();
const char* migme_getProfileText();
const char* migme_getUserID();
const char* migme_getUserEmail();
void share_facebook(const char* title, const char* text);
void share_google(const char* title, const char* text);
void share();
bool detectInstalled(const char* package);

// Advertising and offerwalls.
void initFullScreenAds();
void initAdmobBannerAds();
void initAdmobRectAds();
void showFullScreenAds();
bool isFullScreenAdsLoaded();
void showAdmobBannerAds();
void hideAdmobBannerAds();
void showAdmobRectAds();
void hideAdmobRectAds();
void showCBAds();
void showSupersonicRewardVideo();
void loadSupersonicInterstitial();
void showSupersonicInterstitial();
bool isSupersonicInterstitialReady();
bool showUnityAvailable();
void showUnityAds();
void showUnityRewardAds();
void showTJOffer();
// Adds a banner view (ad unit id from the bundle string "AdMobId") to parent at zOrder, top or bottom.
void showAds(engine::Node* parent, int zOrder, bool top);

// Google Play Games, multiplayer, web view.
void connectGoogle();
void connectGoogleTest();
void showAchievement();
void unlockAchievement(const char* id);
void incrementAchievement(const char* id, int steps);
void submitScoreGPGSLeaderboard(const char* leaderboardId, int score);
void showGPGSLeaderboard(const char* leaderboardId);
void getMultiplayerMatch(int minOpponents, int maxOpponents, bool flag);
void getMultiplayerInvitationList();
void leaveMultiplayerRoom(int reason);
void sendMultiplayerMessage(const char* message);
bool isWebViewShowing();
void removeWebView();
void getPoll();
void poll();

// Event logging: a null value selects the host's one-text method.
void logEvent(const char* name, const char* value);
void logEvent(const char* name, int value);
void logEvent(const char* name);

// Bundle and device data. The `out` getters write at most outSize bytes, always NUL-terminated (a longer
// text is cut at a character boundary); the array forms take the size from the array.
bool getBundleString(const char* key, char* out, size_t outSize);
bool getBundleBoolean(const char* key);
void getBundleId(char* out, size_t outSize);
void getAppID(char* out, size_t outSize);
void getVersionID(char* out, size_t outSize);
void getUDID(char* out, size_t outSize);
void getDeviceLanguage(char* out, size_t outSize);
void getDeviceCountry(char* out, size_t outSize);
void getGCMRegisterID(char* out, size_t outSize);

template <size_t N> bool getBundleString(const char* key, char (&out)[N]) { return getBundleString(key, out, N); }
template <size_t N> void getBundleId(char (&out)[N]) { getBundleId(out, N); }
template <size_t N> void getAppID(char (&out)[N]) { getAppID(out, N); }
template <size_t N> void getVersionID(char (&out)[N]) { getVersionID(out, N); }
template <size_t N> void getUDID(char (&out)[N]) { getUDID(out, N); }
template <size_t N> void getDeviceLanguage(char (&out)[N]) { getDeviceLanguage(out, N); }
template <size_t N> void getDeviceCountry(char (&out)[N]) { getDeviceCountry(out, N); }
template <size_t N> void getGCMRegisterID(char (&out)[N]) { getGCMRegisterID(out, N); }

// Notifications.
void showLocalNotification(const char* text, int delaySeconds, int id);
void showLocalNotification(const std::string& text, int delaySeconds, int id);
void cancelLocalNotification(int id);
void cancelAllLocalNotificaion();
void setPushLanguage(const char* language);
bool isConnectedInternet();

// Copies text into dest (destSize bytes), cutting at a UTF-8 character boundary; always NUL-terminates
// when destSize > 0. Returns the number of bytes written before the terminator.
size_t copyHostText(char* dest, size_t destSize, const std::string& text);

// Capacity of the shared result buffer, terminator included.
constexpr size_t kSharedResultCapacity = 4096;

} // namespace Tessaly

// Asks the main activity to show a video ad; its answer is not read.
void showVideoAds();
