/*
 * Exercises the C++ bridge against Java test classes and reads back what the calls looked like
 * from the Java side. The helpers reach bridgetest/Record, which takes prepared answers and hands
 * over the record, and bridgetest/Harness, which starts callbacks from Java; all of them go
 * through withMethod(), where JNI failures become test failures. bindHostNatives() connects the
 * Java native methods to the exported C++ functions so that such callbacks can arrive.
 * bridgeCases() is the table that pairs bridge calls with the record and the results expected of
 * them.
 */
#include "support/HostRecord.h"

#include "bridge/FacebookHelper.h"
#include "bridge/HostBridge.h"
#include "bridge/TapjoyX.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

using engine::JniHelper;
using engine::JniMethodInfo;

namespace zxtest {
namespace {

// Looks up a static Java method, passes it to fn and cleans up afterwards. ASSERT_TRUE returns
// from this function only: when the method is not found, fn is skipped, the test is marked as
// failed and the caller carries on. Such assertions need a void function, so fn delivers a result
// through what it captures, as takeHostRecord() does.
template <typename Fn>
void withMethod(const char* cls, const char* name, const char* sig, Fn fn)
{
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, cls, name, sig)) << cls << "." << name << sig;
    fn(info);
    // A Java exception stays pending after the call, and most JNI functions must not be used until
    // it is cleared. EXPECT is used so that the class reference below is still released when the
    // method threw.
    EXPECT_FALSE(JniHelper::clearException(info.env)) << cls << "." << name << " threw";
    // The look-up leaves a local reference to the class in info, and it is given back here. A
    // native thread attached to the VM does not return to Java, so its local references would
    // otherwise pile up.
    info.env->DeleteLocalRef(info.classID);
}

// Keeps null apart from empty text: a null pointer becomes a null Java reference, "" an empty Java
// string. The caller deletes the local reference when there is one.
jstring javaText(JNIEnv* env, const char* text)
{
    return text ? env->NewStringUTF(text) : nullptr;
}

std::string shown(bool value)
{
    return value ? "true" : "false";
}

// The quotes tell a null pointer from text: null is shown as null, the four letters as 'null', and
// an empty string as ''.
std::string shown(const char* text)
{
    return text ? "'" + std::string(text) + "'" : "null";
}

using OutGetter = void (*)(char*, size_t);

// Void, boolean, shared-buffer and `out` calls, with the results the table expects of each kind.
BridgeCase voidCase(std::string label, std::function<void()> fn, std::string record)
{
    // A case is filled by position: label, call, expected record and two possible result texts. A
    // void call has nothing to show, so its wrapper returns an empty string and both results are
    // empty.
    return {std::move(label), [fn] { fn(); return std::string(); }, std::move(record), "", ""};
}

BridgeCase boolCase(std::string label, std::function<bool()> fn, std::string record)
{
    // The flag is turned into text so that every kind of case can be compared as strings; the two
    // results are the flag set and not set.
    return {std::move(label), [fn] { return shown(fn()); }, std::move(record), "true", "false"};
}

BridgeCase sharedCase(std::string label, const char* (*fn)(), std::string record, const std::string& method)
{
    // fn takes no arguments, so the bridge function itself is passed without a lambda. For
    // getFacebookToken the two results are 'answer:getFacebookToken' and null.
    return {std::move(label), [fn] { return shown(fn()); }, std::move(record), "'answer:" + method + "'", "null"};
}

BridgeCase outCase(const std::string& method, OutGetter fn)
{
    return {method,
            [fn] {
                // Filled beforehand so that an untouched buffer can be recognised: if the getter
                // writes nothing, the result is still 'keep', whereas an empty answer would show
                // as ''.
                char out[100] = "keep";
                fn(out, sizeof(out));
                return shown(static_cast<const char*>(out));
            },
            "Activity." + method + "()Ljava/lang/String;", "'answer:" + method + "'", "'keep'"};
}

// JNI signatures of void methods taking one and two strings. Both are built during static
// initialisation, as strings with a constructor, so bridgeCases() must not be called from another
// file's static initialiser, which could run earlier.
const std::string kText1 = "(Ljava/lang/String;)V";
const std::string kText2 = "(Ljava/lang/String;Ljava/lang/String;)V";

// Prefixes an entry with the class the record shows for most calls. An entry is the method name,
// its JNI signature and then '|' before each argument, as in
// "Activity.leaveMultiplayerRoom(I)V|0".
std::string act(const std::string& entry)
{
    return "Activity." + entry;
}

} // namespace

std::string takeHostRecord()
{
    // Stays empty if the look-up or the Java call fails, so a comparison with an expected record
    // fails as well.
    std::string record;
    withMethod("bridgetest/Record", "take", "()Ljava/lang/String;", [&](JniMethodInfo& info) {
        auto text = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
        // Leaves only the lambda. The string must not be converted while an exception is pending;
        // withMethod() then clears the exception and reports it.
        ASSERT_FALSE(info.env->ExceptionCheck());
        record = JniHelper::jstring2string(info.env, text);
        // The text has been copied into record by now, so the Java string is no longer needed.
        info.env->DeleteLocalRef(text);
    });
    return record;
}

void resetHost()
{
    withMethod("bridgetest/Record", "reset", "()V",
               [](JniMethodInfo& info) { info.env->CallStaticVoidMethod(info.classID, info.methodID); });
}

// A null answer is passed on as a Java null, not as empty text, so a test can prepare either.
void setHostText(const std::string& method, const char* answer)
{
    withMethod("bridgetest/Record", "setText", "(Ljava/lang/String;Ljava/lang/String;)V", [&](JniMethodInfo& info) {
        jstring name = info.env->NewStringUTF(method.c_str());
        jstring value = javaText(info.env, answer);
        info.env->CallStaticVoidMethod(info.classID, info.methodID, name, value);
        info.env->DeleteLocalRef(name);
        // There is a reference to delete only when an answer was given; javaText() returned null
        // otherwise.
        if (value) {
            info.env->DeleteLocalRef(value);
        }
    });
}

void setHostFlag(const std::string& method, bool answer)
{
    withMethod("bridgetest/Record", "setFlag", "(Ljava/lang/String;Z)V", [&](JniMethodInfo& info) {
        jstring name = info.env->NewStringUTF(method.c_str());
        // The bool is mapped to JNI's own constants because the argument goes through a variable
        // argument list, where no parameter type converts it.
        info.env->CallStaticVoidMethod(info.classID, info.methodID, name, answer ? JNI_TRUE : JNI_FALSE);
        info.env->DeleteLocalRef(name);
    });
}

void setHostThrowing(const std::string& method)
{
    withMethod("bridgetest/Record", "setThrowing", "(Ljava/lang/String;)V", [&](JniMethodInfo& info) {
        jstring name = info.env->NewStringUTF(method.c_str());
        info.env->CallStaticVoidMethod(info.classID, info.methodID, name);
        info.env->DeleteLocalRef(name);
    });
}

// Fires the callback and then drains the main-thread queue, so work that the native function
// posted there has run by the time this returns. Use fireCallbackOnly() to look at the state
// before that work runs, and drain the queue afterwards.
void fireCallback(const std::string& callback, const char* text, int number)
{
    fireCallbackOnly(callback, text, number);
    engine::MainThreadQueue::instance().drain();
}

void fireCallbackOnly(const std::string& callback, const char* text, int number)
{
    withMethod("bridgetest/Harness", "fire", "(Ljava/lang/String;Ljava/lang/String;I)V", [&](JniMethodInfo& info) {
        jstring name = info.env->NewStringUTF(callback.c_str());
        jstring value = javaText(info.env, text);
        // All callbacks share one Java entry point taking a text and a number, so both are passed
        // each time. The cast fixes the argument to the width that 'I' in the signature promises.
        info.env->CallStaticVoidMethod(info.classID, info.methodID, name, value, static_cast<jint>(number));
        info.env->DeleteLocalRef(name);
        if (value) {
            info.env->DeleteLocalRef(value);
        }
    });
}

void initAdHelper()
{
    withMethod("bridgetest/Harness", "initAdHelper", "()V",
               [](JniMethodInfo& info) { info.env->CallStaticVoidMethod(info.classID, info.methodID); });
    // Runs what the Java call may have posted to the main thread, so the caller sees its effects
    // at once.
    engine::MainThreadQueue::instance().drain();
}

// Finds each native function by its exported symbol and registers it with the VM for its Java
// class. With explicit registration the VM does not have to search a library loaded by Java for
// it. A missing symbol, class or method ends the function with a failure that names it.
void bindHostNatives()
{
    // Registration lasts as long as the class stays loaded, so once per process is enough. The
    // flag is set only at the very end, which means that a run stopped by a failed assertion is
    // tried again on the next call.
    static bool bound = false;
    if (bound) {
        return;
    }
    struct Native {
        const char* cls;
        const char* method;
        const char* signature;
    };
    // Class names use '/', as FindClass() expects. Name and signature must match a native method
    // declared in that Java class, or RegisterNatives() refuses the row; a new callback needs a
    // row here as well as its exported function.
    const Native natives[] = {
        {"com/tessaly/base/Activity", "notifyLoginFacebook", "()V"},
        {"com/tessaly/base/Activity", "giveCoins", "(I)V"},
        {"com/tessaly/base/Activity", "notifySponsorPayCoinAdded", "(I)V"},
        {"com/tessaly/base/Activity", "unityVideoAward", "()V"},
        {"com/tessaly/base/Activity", "supersonicVideoAward", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerGeneralCallback", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerConnectFailCallback", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerGameStart", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerGameDisconnect", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerGameEnd", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerInvited", "()V"},
        {"com/tessaly/base/Activity", "MultiplayerReceiveMessage", "(Ljava/lang/String;)V"},
        {"com/tessaly/base/Activity", "MigmeLoginstatusChangedCallback", "(Ljava/lang/String;)V"},
        {"com/tessaly/base/Activity", "VorlaneLoginstatusChangedCallback", "(Ljava/lang/String;)V"},
        {"com/tessaly/base/Activity", "MigmeSharedCallback", "()V"},
        {"com/tessaly/facebook/FacebookHelper", "sendAccessToken", "(Ljava/lang/String;)V"},
        {"com/vorlaneworks/zantrixmain/TapjoyXBridge", "earnedTapPoints", "(I)V"},
        {"com/tessaly/base/AdMobHelper", "initJNI", "(Ljava/lang/Object;)V"},
    };
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    for (const Native& native : natives) {
        // The JNI rule for a short name: Java_, the class path with '/' as '_', '_', the method.
        std::string symbol = std::string("Java_") + native.cls + "_" + native.method;
        // For example, com/tessaly/base/Activity with giveCoins becomes
        // Java_com_tessaly_base_Activity_giveCoins. JNI writes an underscore inside a name as
        // "_1"; no name in the table has one, so replacing '/' is enough.
        for (char& c : symbol) {
            if (c == '/') {
                c = '_';
            }
        }
        // RTLD_DEFAULT searches the program and its globally visible libraries, so a native has to
        // be in the dynamic symbol table to be found; merely being linked in does not suffice.
        void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
        ASSERT_NE(function, nullptr) << "not exported: " << symbol;
        jclass cls = env->FindClass(native.cls);
        ASSERT_NE(cls, nullptr) << native.cls;
        // The JNI struct has plain char pointers, hence the casts; registering only reads the
        // texts.
        JNINativeMethod method{const_cast<char*>(native.method), const_cast<char*>(native.signature), function};
        // One method at a time, so that a failure message can name the symbol concerned.
        ASSERT_EQ(env->RegisterNatives(cls, &method, 1), JNI_OK) << symbol;
        env->DeleteLocalRef(cls);
    }
    bound = true;
}

// Returns the same table on each call; it is built on the first one and lives until the process
// ends, so references to its rows stay valid. The calls are stored, not made, while it is built:
// nothing reaches the host until a test runs a row.
const std::vector<BridgeCase>& bridgeCases()
{
    using namespace Tessaly;
    // Each row spells out the exact record. incrementAchievement("ach_2", 3) must give
    // "Activity.incrementAchievement(Ljava/lang/String;I)V|ach_2|3", and two empty arguments leave
    // just "||". A call that reaches the host twice has two entries joined by a newline:
    // initFullScreenAds() first asks for AdMobFsId, then passes the answer on. The Java method can
    // differ from the C++ name, as with share_google(), recorded as share. The cast in the null
    // logEvent row selects the text overload, while a literal 0 selects the one for integers.
    static const std::vector<BridgeCase> cases = {
        // Links, logins, sharing.
        voidCase("openURL", [] { openURL("https://example.test/a?b=\xC3\xA9"); },
                 act("openURL" + kText1 + "|https://example.test/a?b=\xC3\xA9")),
        voidCase("moreGames", [] { moreGames(); },
                 act("openURL" + kText1 + "|market://search?q=" ZX_PUBLISHER_NAME)),
        sharedCase("getFacebookToken", getFacebookToken, act("getFacebookToken()Ljava/lang/String;"),
                   "getFacebookToken"),
        voidCase("loginFacebook", [] { loginFacebook(); }, act("loginFacebook()V")),
        voidCase("vorlane_login", [] { vorlane_login("", ""); }, act("vorlane_login" + kText2 + "||")),
        voidCase("vorlane_logout", [] { vorlane_logout(); }, act("vorlane_logout()V")),
        boolCase("vorlane_isLoggedin", [] { return vorlane_isLoggedin(); }, act("vorlane_isLoggedin()Z")),
        voidCase("migme_login", [] { migme_login("ann", "pw"); }, act("migme_login" + kText2 + "|ann|pw")),
        voidCase("migme_logout", [] { migme_logout(); }, act("migme_logout()V")),
        boolCase("migme_isLoggedin", [] { return migme_isLoggedin(); }, act("migme_isLoggedin()Z")),
        voidCase("migme_share", [] { migme_share("hello"); }, act("migme_share" + kText1 + "|hello")),
        voidCase("migme_getProfile", [] { migme_getProfile(); }, act("migme_getProfile()V")),
        sharedCase("migme_getProfileText", migme_getProfileText, act("migme_getProfileText()Ljava/lang/String;"),
                   "migme_getProfileText"),
        sharedCase("migme_getUserID", migme_getUserID, act("migme_getUserID()Ljava/lang/String;"),
                   "migme_getUserID"),
        sharedCase("migme_getUserEmail", migme_getUserEmail, act("migme_getUserEmail()Ljava/lang/String;"),
                   "migme_getUserEmail"),
        voidCase("share_facebook", [] { share_facebook("title", "text"); },
                 act("share_facebook" + kText2 + "|title|text")),
        voidCase("share_google", [] { share_google("title", "text"); }, act("share" + kText2 + "|title|text")),
        voidCase("share", [] { share(); }, act("share()V")),
        boolCase("detectInstalled", [] { return detectInstalled("com.example.other"); },
                 act("detectInstalled(Ljava/lang/String;)Z|com.example.other")),

        // Advertising and offerwalls: the ad ids come from the bundle first.
        voidCase("initFullScreenAds", [] { initFullScreenAds(); },
                 act("getBundleString(Ljava/lang/String;)Ljava/lang/String;|AdMobFsId\n") +
                     act("initFullScreenAds" + kText1 + "|answer:getBundleString:AdMobFsId")),
        voidCase("initAdmobBannerAds", [] { initAdmobBannerAds(); },
                 act("getBundleString(Ljava/lang/String;)Ljava/lang/String;|AdMobBannerId\n") +
                     act("initAdmobBannerAds" + kText1 + "|answer:getBundleString:AdMobBannerId")),
        voidCase("initAdmobRectAds", [] { initAdmobRectAds(); },
                 act("getBundleString(Ljava/lang/String;)Ljava/lang/String;|AdMobBannerId\n") +
                     act("initAdmobRectAds" + kText1 + "|answer:getBundleString:AdMobBannerId")),
        voidCase("showFullScreenAds", [] { showFullScreenAds(); }, act("showFullScreenAds()V")),
        boolCase("isFullScreenAdsLoaded", [] { return isFullScreenAdsLoaded(); }, act("isFullScreenAdsLoaded()Z")),
        voidCase("showAdmobBannerAds", [] { showAdmobBannerAds(); }, act("showAdmobBannerAds()V")),
        voidCase("hideAdmobBannerAds", [] { hideAdmobBannerAds(); }, act("hideAdmobBannerAds()V")),
        voidCase("showAdmobRectAds", [] { showAdmobRectAds(); }, act("showAdmobRectAds()V")),
        voidCase("hideAdmobRectAds", [] { hideAdmobRectAds(); }, act("hideAdmobRectAds()V")),
        voidCase("showCBAds", [] { showCBAds(); }, act("showCBAds()V")),
        voidCase("showSupersonicRewardVideo", [] { showSupersonicRewardVideo(); },
                 act("showSupersonicRewardVideo()V")),
        voidCase("loadSupersonicInterstitial", [] { loadSupersonicInterstitial(); },
                 act("loadSupersonicInterstitial()V")),
        voidCase("showSupersonicInterstitial", [] { showSupersonicInterstitial(); },
                 act("showSupersonicInterstitial()V")),
        boolCase("isSupersonicInterstitialReady", [] { return isSupersonicInterstitialReady(); },
                 act("isSupersonicInterstitialReady()Z")),
        boolCase("showUnityAvailable", [] { return showUnityAvailable(); }, act("showUnityAvailable()Z")),
        voidCase("showUnityAds", [] { showUnityAds(); }, act("showUnityAds()V")),
        voidCase("showUnityRewardAds", [] { showUnityRewardAds(); }, act("showUnityRewardAds()V")),
        voidCase("showTJOffer", [] { showTJOffer(); }, "base.TapjoyXBridge.showOffer()V"),

        // Google Play Games, multiplayer, web view.
        voidCase("connectGoogle", [] { connectGoogle(); }, act("connectGoogle()V")),
        voidCase("connectGoogleTest", [] { connectGoogleTest(); }, act("connectGoogleTest()V")),
        voidCase("showAchievement", [] { showAchievement(); }, act("showAchievement()V")),
        voidCase("unlockAchievement", [] { unlockAchievement("ach_1"); }, act("unlockAchievement" + kText1 + "|ach_1")),
        voidCase("incrementAchievement", [] { incrementAchievement("ach_2", 3); },
                 act("incrementAchievement(Ljava/lang/String;I)V|ach_2|3")),
        voidCase("submitScoreGPGSLeaderboard", [] { submitScoreGPGSLeaderboard("board", -7); },
                 act("submitScoreGPGSLeaderboard(Ljava/lang/String;I)V|board|-7")),
        voidCase("showGPGSLeaderboard", [] { showGPGSLeaderboard("board"); },
                 act("showGPGSLeaderboard" + kText1 + "|board")),
        voidCase("getMultiplayerMatch", [] { getMultiplayerMatch(1, 2, true); },
                 act("getMultiplayerMatch(IIZ)V|1|2|true")),
        voidCase("getMultiplayerInvitationList", [] { getMultiplayerInvitationList(); },
                 act("getMultiplayerWaitingRoom()V")),
        voidCase("leaveMultiplayerRoom", [] { leaveMultiplayerRoom(0); }, act("leaveMultiplayerRoom(I)V|0")),
        voidCase("sendMultiplayerMessage",
                 [] {
                     // A local array gives the call a writable char buffer, which a string literal
                     // would not.
                     char message[] = "G,3";
                     sendMultiplayerMessage(message);
                 },
                 act("sendMultiplayerMessage" + kText1 + "|G,3")),
        boolCase("isWebViewShowing", [] { return isWebViewShowing(); }, act("isWebViewShowing()Z")),
        voidCase("removeWebView", [] { removeWebView(); }, act("removeWebView()V")),
        voidCase("getPoll", [] { getPoll(); }, act("getPoll()V")),
        voidCase("poll", [] { poll(); }, act("poll()V")),

        // Event logging: a null value picks the one-text method; ints go as decimal text.
        voidCase("logEvent text", [] { logEvent("Buy", "pack_2"); }, act("logEvent" + kText2 + "|Buy|pack_2")),
        voidCase("logEvent null", [] { logEvent("Buy", static_cast<const char*>(nullptr)); },
                 act("logEvent" + kText1 + "|Buy")),
        voidCase("logEvent zero", [] { logEvent("Mode", 0); }, act("logEvent" + kText2 + "|Mode|0")),
        voidCase("logEvent negative", [] { logEvent("Mode", -5); }, act("logEvent" + kText2 + "|Mode|-5")),
        voidCase("logEvent name only", [] { logEvent("Open"); }, act("logEvent" + kText1 + "|Open")),

        // Bundle and device data.
        {"getBundleString",
         [] {
             // Written out by hand because this getter reports in two ways, through its return
             // value and through the buffer. As in outCase(), the initial text reveals whether the
             // buffer was written.
             char out[500] = "keep";
             bool found = getBundleString("EventVersion", out);
             // Both parts go into one text, so a row checks them together: "true" with the answer,
             // or "false" with 'keep', which proves that a failed look-up left the caller's
             // default in place.
             return shown(found) + " " + shown(static_cast<const char*>(out));
         },
         act("getBundleString(Ljava/lang/String;)Ljava/lang/String;|EventVersion"),
         "true 'answer:getBundleString:EventVersion'", "false 'keep'"},
        boolCase("getBundleBoolean", [] { return getBundleBoolean("ShowSplash"); },
                 act("getBundleBoolean(Ljava/lang/String;)Z|ShowSplash")),
        outCase("getBundleId", getBundleId),
        outCase("getAppID", getAppID),
        outCase("getVersionID", getVersionID),
        outCase("getUDID", getUDID),
        outCase("getDeviceLanguage", getDeviceLanguage),
        outCase("getDeviceCountry", getDeviceCountry),
        outCase("getGCMRegisterID", getGCMRegisterID),

        // Notifications.
        voidCase("showLocalNotification", [] { showLocalNotification("Come back", 3600, 0); },
                 act("showLocalNotification(Ljava/lang/String;II)V|Come back|3600|0")),
        voidCase("showLocalNotification string", [] { showLocalNotification(std::string("Free day"), 60, 1); },
                 act("showLocalNotification(Ljava/lang/String;II)V|Free day|60|1")),
        voidCase("cancelLocalNotification", [] { cancelLocalNotification(2); },
                 act("cancelLocalNotification(I)V|2")),
        voidCase("cancelAllLocalNotificaion", [] { cancelAllLocalNotificaion(); },
                 act("cancelAllLocalNotification()V")),
        voidCase("setPushLanguage", [] { setPushLanguage("th"); }, act("setPushLanguage" + kText1 + "|th")),
        boolCase("isConnectedInternet", [] { return isConnectedInternet(); }, act("isConnectedInternet()Z")),

        // Outside the namespace.
        voidCase("TapjoyX::onPause", [] { TapjoyX::onPause(); }, "zantrixmain.TapjoyXBridge.onPause()V"),
        voidCase("TapjoyX::onResume", [] { TapjoyX::onResume(); }, "zantrixmain.TapjoyXBridge.onResume()V"),
        voidCase("TapjoyX::showOffer", [] { TapjoyX::showOffer(); }, "zantrixmain.TapjoyXBridge.showOffer()V"),
        voidCase("showVideoAds", [] { showVideoAds(); }, "zantrixactmain.showVideoAds()Z"),
        voidCase("openFBSession", [] { FacebookHelper::sharedHelper()->openFBSession(true); },
                 "FacebookHelper.openFBSession(Z)V|true"),
    };
    return cases;
}

} // namespace zxtest
