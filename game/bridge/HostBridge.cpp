/*
 * Forwards game requests to static Java methods of the host, nearly all of them on the activity
 * class. Each function names a method and its JNI signature, builds a HostCall from them and makes
 * the call that fits the return type; the small helpers at the top cover the common shapes. Text
 * answers travel through a std::string and are then cut to fit, either into the caller's buffer or
 * into one static buffer that four getters share. Because of that buffer, a returned pointer holds
 * its text only until the next of those getters succeeds.
 */
#include "bridge/HostBridge.h"

#include "bridge/HostCall.h"

#include <cstdio>
#include <cstring>

namespace Tessaly {
namespace {

const char* const kActivity = "com/tessaly/base/Activity";

// Static storage keeps the returned pointers valid for the whole run, though not the text behind
// them.
char s_sharedResult[kSharedResultCapacity] = "";

void callVoid(const char* method, const char* signature = "()V")
{
    HostCall(kActivity, method, signature).callVoid();
}

void callVoidText(const char* method, const char* text)
{
    HostCall call(kActivity, method, "(Ljava/lang/String;)V");
    call.callVoid(call.text(text));
}

void callVoidTwoTexts(const char* method, const char* first, const char* second)
{
    HostCall call(kActivity, method, "(Ljava/lang/String;Ljava/lang/String;)V");
    call.callVoid(call.text(first), call.text(second));
}

bool callBoolean(const char* method)
{
    // False also stands for a missing method or VM, so callers cannot tell "no" from "could not
    // ask".
    return HostCall(kActivity, method, "()Z").callBoolean();
}

// Shared-buffer getters: null when the lookup fails; on a null answer nullForNull decides between null and "".
const char* callSharedText(const char* method, bool nullForNull)
{
    HostCall call(kActivity, method, "()Ljava/lang/String;");
    if (!call.found()) {
        // The buffer is not touched on this path, so text returned by an earlier getter stays
        // readable.
        return nullptr;
    }
    std::string text;
    if (!call.callString(text)) {
        if (nullForNull) {
            return nullptr;
        }
        // An empty answer is written into the shared buffer too, which wipes the text of any
        // earlier getter.
        s_sharedResult[0] = '\0';
        return s_sharedResult;
    }
    copyHostText(s_sharedResult, sizeof(s_sharedResult), text);
    return s_sharedResult;
}

// `out` getters: out is left alone only when the method is missing; a null answer leaves it empty.
template <typename... Args>
bool callOutText(HostCall& call, char* out, size_t outSize, Args... args)
{
    // The call object comes in by reference because callers with a text argument must first make
    // that argument from the same object.
    if (!call.found() || !out || outSize == 0) {
        return false;
    }
    std::string text;
    bool answered = call.callString(text, args...);
    // Emptied after the call and before the copy, so a null answer cannot leave the caller's old
    // text standing.
    out[0] = '\0';
    if (answered) {
        copyHostText(out, outSize, text);
    }
    // Judged by the stored text, so an empty answer counts as failure. So does one whose first
    // character does not fit: a two-byte character with outSize 2 is cut down to nothing.
    return out[0] != '\0';
}

void getOutText(const char* method, char* out, size_t outSize)
{
    HostCall call(kActivity, method, "()Ljava/lang/String;");
    callOutText(call, out, outSize);
}

void initAdsWithBundleKey(const char* method, const char* bundleKey)
{
    // Initialised because the lookup may write nothing, in which case the ad method still gets a
    // terminated string.
    char adUnitId[500] = "";
    getBundleString(bundleKey, adUnitId);
    callVoidText(method, adUnitId);
}

// Gives Java exactly JNI_TRUE or JNI_FALSE in the type that a Z in the signature calls for.
jboolean toJava(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

} // namespace

size_t copyHostText(char* dest, size_t destSize, const std::string& text)
{
    if (!dest || destSize == 0) {
        return 0;
    }
    size_t length = text.size();
    // Equal length counts as too long, since one byte is needed for the terminator.
    if (length >= destSize) {
        length = destSize - 1;
        // Do not split a UTF-8 sequence: back up over continuation bytes to the lead byte of the cut one.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            // Example: "ab" plus a two-byte character is 4 bytes. With destSize 4, length starts
            // at 3, where text[3] is a continuation byte; it drops to 2, where text[2] is the lead
            // byte, and the loop stops. Only "ab" is copied. Reading text[length] stays in bounds
            // because length is below text.size() here.
            --length;
        }
    }
    std::memcpy(dest, text.data(), length);
    dest[length] = '\0';
    return length;
}

// ---- Links, logins, sharing ----

void openURL(const char* url)
{
    callVoidText("openURL", url);
}

void moreGames()
{
    // A named string keeps the characters alive until openURL has returned.
    std::string url = std::string("market://search?q=") + ZX_PUBLISHER_NAME;
    openURL(url.c_str());
}

const char* getFacebookToken()
{
    // True keeps a null answer as null, so callers must check before reading; the migme getters
    // pass false and turn it into an empty string.
    return callSharedText("getFacebookToken", true);
}

void loginFacebook()
{
    callVoid("loginFacebook");
}

void vorlane_login(const char* user, const char* password)
{
    callVoidTwoTexts("vorlane_login", user, password);
}

void vorlane_logout()
{
    callVoid("vorlane_logout");
}

bool vorlane_isLoggedin()
{
    return callBoolean("vorlane_isLoggedin");
}

void migme_login(const char* user, const char* password)
{
    callVoidTwoTexts("migme_login", user, password);
}

void migme_logout()
{
    callVoid("migme_logout");
}

bool migme_isLoggedin()
{
    return callBoolean("migme_isLoggedin");
}

void migme_share(const char* text)
{
    callVoidText("migme_share", text);
}

void migme_getProfile()
{
    callVoid("migme_getProfile");
}

const char* migme_getProfileText()
{
    return callSharedText("migme_getProfileText", false);
}

const char* migme_getUserID()
{
    return callSharedText("migme_getUserID", false);
}

const char* migme_getUserEmail()
{
    return callSharedText("migme_getUserEmail", false);
}

void share_facebook(const char* title, const char* text)
{
    callVoidTwoTexts("share_facebook", title, text);
}

void share_google(const char* title, const char* text)
{
    // Uses the same Java name as share() below; the signature with two strings is what selects
    // this overload.
    callVoidTwoTexts("share", title, text);
}

void share()
{
    callVoid("share");
}

bool detectInstalled(const char* package)
{
    HostCall call(kActivity, "detectInstalled", "(Ljava/lang/String;)Z");
    return call.callBoolean(call.text(package));
}

// ---- Advertising and offerwalls ----

void initFullScreenAds()
{
    // The second argument is a bundle key, not an ad unit id: the id is read from the bundle at
    // each call and then passed to the method.
    initAdsWithBundleKey("initFullScreenAds", "AdMobFsId");
}

void initAdmobBannerAds()
{
    initAdsWithBundleKey("initAdmobBannerAds", "AdMobBannerId");
}

void initAdmobRectAds()
{
    // The rectangle ad uses the banner's key.
    initAdsWithBundleKey("initAdmobRectAds", "AdMobBannerId");
}

void showFullScreenAds()
{
    callVoid("showFullScreenAds");
}

bool isFullScreenAdsLoaded()
{
    return callBoolean("isFullScreenAdsLoaded");
}

void showAdmobBannerAds()
{
    callVoid("showAdmobBannerAds");
}

void hideAdmobBannerAds()
{
    callVoid("hideAdmobBannerAds");
}

void showAdmobRectAds()
{
    callVoid("showAdmobRectAds");
}

void hideAdmobRectAds()
{
    callVoid("hideAdmobRectAds");
}

void showCBAds()
{
    callVoid("showCBAds");
}

void showSupersonicRewardVideo()
{
    callVoid("showSupersonicRewardVideo");
}

void loadSupersonicInterstitial()
{
    callVoid("loadSupersonicInterstitial");
}

void showSupersonicInterstitial()
{
    callVoid("showSupersonicInterstitial");
}

bool isSupersonicInterstitialReady()
{
    return callBoolean("isSupersonicInterstitialReady");
}

bool showUnityAvailable()
{
    return callBoolean("showUnityAvailable");
}

void showUnityAds()
{
    callVoid("showUnityAds");
}

void showUnityRewardAds()
{
    callVoid("showUnityRewardAds");
}

void showTJOffer()
{
    // This method lives on a class of its own, so the activity helpers above cannot be used for
    // it.
    HostCall("com/tessaly/base/TapjoyXBridge", "showOffer", "()V").callVoid();
}

// ---- Google Play Games, multiplayer, web view ----

void connectGoogle()
{
    callVoid("connectGoogle");
}

void connectGoogleTest()
{
    callVoid("connectGoogleTest");
}

void showAchievement()
{
    callVoid("showAchievement");
}

void unlockAchievement(const char* id)
{
    callVoidText("unlockAchievement", id);
}

void incrementAchievement(const char* id, int steps)
{
    HostCall call(kActivity, "incrementAchievement", "(Ljava/lang/String;I)V");
    // The signature lists the text before the number, and the arguments must follow in that order
    // and in those types.
    call.callVoid(call.text(id), static_cast<jint>(steps));
}

void submitScoreGPGSLeaderboard(const char* leaderboardId, int score)
{
    HostCall call(kActivity, "submitScoreGPGSLeaderboard", "(Ljava/lang/String;I)V");
    call.callVoid(call.text(leaderboardId), static_cast<jint>(score));
}

void showGPGSLeaderboard(const char* leaderboardId)
{
    callVoidText("showGPGSLeaderboard", leaderboardId);
}

void getMultiplayerMatch(int minOpponents, int maxOpponents, bool flag)
{
    HostCall call(kActivity, "getMultiplayerMatch", "(IIZ)V");
    // The signature takes two ints and a boolean; the casts and toJava keep the C++ arguments in
    // line with it.
    call.callVoid(static_cast<jint>(minOpponents), static_cast<jint>(maxOpponents), toJava(flag));
}

void getMultiplayerInvitationList()
{
    callVoid("getMultiplayerWaitingRoom");
}

void leaveMultiplayerRoom(int reason)
{
    HostCall call(kActivity, "leaveMultiplayerRoom", "(I)V");
    call.callVoid(static_cast<jint>(reason));
}

void sendMultiplayerMessage(const char* message)
{
    callVoidText("sendMultiplayerMessage", message);
}

bool isWebViewShowing()
{
    return callBoolean("isWebViewShowing");
}

void removeWebView()
{
    callVoid("removeWebView");
}

void getPoll()
{
    callVoid("getPoll");
}

void poll()
{
    callVoid("poll");
}

// ---- Event logging ----

void logEvent(const char* name, const char* value)
{
    // The host has two logEvent overloads, and the signature picks between them. A null value
    // takes the one-text form instead of sending a null string; an empty value still takes the
    // two-text form.
    if (value) {
        callVoidTwoTexts("logEvent", name, value);
    } else {
        callVoidText("logEvent", name);
    }
}

void logEvent(const char* name, int value)
{
    char text[500];
    // The longest 32-bit result, -2147483648, takes 12 bytes with its terminator, so nothing is
    // cut.
    std::snprintf(text, sizeof(text), "%d", value);
    logEvent(name, static_cast<const char*>(text));
}

void logEvent(const char* name)
{
    logEvent(name, static_cast<const char*>(nullptr));
}

// ---- Bundle and device data ----

bool getBundleString(const char* key, char* out, size_t outSize)
{
    HostCall call(kActivity, "getBundleString", "(Ljava/lang/String;)Ljava/lang/String;");
    // False covers a missing method, a null answer and an empty value alike. Only the first of
    // these leaves out as it was, so initialise the buffer if you read it regardless of the
    // result.
    return callOutText(call, out, outSize, call.text(key));
}

bool getBundleBoolean(const char* key)
{
    HostCall call(kActivity, "getBundleBoolean", "(Ljava/lang/String;)Z");
    // A key that cannot be looked up for want of the host method reads as false, just like one
    // that is set to false.
    return call.callBoolean(call.text(key));
}

void getBundleId(char* out, size_t outSize)
{
    getOutText("getBundleId", out, outSize);
}

void getAppID(char* out, size_t outSize)
{
    getOutText("getAppID", out, outSize);
}

void getVersionID(char* out, size_t outSize)
{
    getOutText("getVersionID", out, outSize);
}

void getUDID(char* out, size_t outSize)
{
    getOutText("getUDID", out, outSize);
}

void getDeviceLanguage(char* out, size_t outSize)
{
    getOutText("getDeviceLanguage", out, outSize);
}

void getDeviceCountry(char* out, size_t outSize)
{
    getOutText("getDeviceCountry", out, outSize);
}

void getGCMRegisterID(char* out, size_t outSize)
{
    getOutText("getGCMRegisterID", out, outSize);
}

// ---- Notifications ----

void showLocalNotification(const char* text, int delaySeconds, int id)
{
    HostCall call(kActivity, "showLocalNotification", "(Ljava/lang/String;II)V");
    // The delay goes before the id. Both are ints, so swapping them would still compile and still
    // match the signature.
    call.callVoid(call.text(text), static_cast<jint>(delaySeconds), static_cast<jint>(id));
}

void showLocalNotification(const std::string& text, int delaySeconds, int id)
{
    showLocalNotification(text.c_str(), delaySeconds, id);
}

void cancelLocalNotification(int id)
{
    HostCall call(kActivity, "cancelLocalNotification", "(I)V");
    call.callVoid(static_cast<jint>(id));
}

void cancelAllLocalNotificaion()
{
    // The lookup goes by this string and not by the C++ name, which is spelled differently; keep
    // it equal to the Java method's name.
    callVoid("cancelAllLocalNotification");
}

void setPushLanguage(const char* language)
{
    callVoidText("setPushLanguage", language);
}

bool isConnectedInternet()
{
    // False can also mean that the host could not be asked, so it does not prove the device is
    // offline.
    return callBoolean("isConnectedInternet");
}

} // namespace Tessaly

void showVideoAds()
{
    // The method answers a boolean nobody reads; calling it as a boolean keeps the call type matching the
    // signature, which the device's checked JNI insists on.
    Tessaly::HostCall("com/vorlaneworks/zantrixmain/zantrixactmain", "showVideoAds", "()Z").callBoolean();
}
