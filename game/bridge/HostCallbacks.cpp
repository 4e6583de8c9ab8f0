// Native methods the host calls. Each turns the host's event into a notification that scenes observe
// (or, for offerwall points, a currency grant). A phone's SDKs call back on their own threads (the UI thread
// for ads and logins), so nothing runs where the host calls: the event is queued to the engine's thread and
// runs there before the next frame, in the order the host called.

#include "bridge/AdView.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/NotificationCenter.h"

#include <jni.h>

#include <functional>
#include <string>

namespace {

void onEngineThread(std::function<void()> task)
{
    engine::MainThreadQueue::instance().post(std::move(task));
}

void post(const char* name)
{
    onEngineThread([name] { engine::NotificationCenter::getInstance()->postNotification(name); });
}

void postInt(const char* name, jint value)
{
    const int amount = static_cast<int>(value);
    onEngineThread([name, amount] {
        engine::NotificationCenter::getInstance()->postNotification(
            name, engine::ValueObject::create(engine::Value(amount)));
    });
}

// The host is meant to pass real strings; a null one arrives as the empty text rather than a crash. The text
// is read here, while the host's string is alive.
void postText(const char* name, JNIEnv* env, jstring text)
{
    std::string utf8 = engine::JniHelper::jstring2string(env, text);
    onEngineThread([name, utf8] {
        engine::NotificationCenter::getInstance()->postNotification(name,
                                                                    engine::ValueObject::create(engine::Value(utf8)));
    });
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_notifyLoginFacebook(JNIEnv*, jobject)
{
    post("facebook_login");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_giveCoins(JNIEnv*, jobject, jint amount)
{
    postInt("givecoin", amount);
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_notifySponsorPayCoinAdded(JNIEnv*, jobject, jint amount)
{
    postInt("sponserpay_coin", amount);
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_unityVideoAward(JNIEnv*, jobject)
{
    post("reward_unityvideo_callback");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_supersonicVideoAward(JNIEnv*, jobject)
{
    post("reward_video_callback");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerGeneralCallback(JNIEnv*, jobject)
{
    post("multiplayer_callback");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerConnectFailCallback(JNIEnv*, jobject)
{
    post("multiplayer_ConnectFail");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerGameStart(JNIEnv*, jobject)
{
    post("multiplayer_GameStart");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerGameDisconnect(JNIEnv*, jobject)
{
    post("multiplayer_GameDisconnect");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerGameEnd(JNIEnv*, jobject)
{
    post("multiplayer_GameEnd");
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerInvited(JNIEnv*, jobject)
{
    post("multiplayer_Invited");
}

// An opponent's message: the battle and the lobby listen under "multiplayer_Ready".
JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MultiplayerReceiveMessage(JNIEnv* env, jobject,
                                                                                jstring message)
{
    postText("multiplayer_Ready", env, message);
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MigmeLoginstatusChangedCallback(JNIEnv* env, jobject,
                                                                                      jstring status)
{
    postText("migme_login", env, status);
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_VorlaneLoginstatusChangedCallback(JNIEnv* env, jobject,
                                                                                        jstring message)
{
    postText("vorlane_login", env, message);
}

JNIEXPORT void JNICALL Java_com_tessaly_base_Activity_MigmeSharedCallback(JNIEnv*, jobject)
{
    post("migme_shared");
}

JNIEXPORT void JNICALL Java_com_tessaly_facebook_FacebookHelper_sendAccessToken(JNIEnv* env, jobject,
                                                                                jstring token)
{
    postText("FacebookHelper_getaccesstoken", env, token);
}

// Offerwall points go straight into the inventory; its balance report updates what the screens show.
JNIEXPORT void JNICALL Java_com_vorlaneworks_zantrixmain_TapjoyXBridge_earnedTapPoints(JNIEnv*, jobject,
                                                                                       jint points)
{
    const int amount = static_cast<int>(points);
    onEngineThread([amount] { engine::CurrencyInventory::getInstance()->give("currency_cocoa", amount); });
}

// The ad helper hands itself over once, before any ad view exists. Its references are made global here,
// where the host's local ones are valid, and handed to the ad views on the engine's thread.
JNIEXPORT void JNICALL Java_com_tessaly_base_AdMobHelper_initJNI(JNIEnv* env, jobject self, jobject helper)
{
    if (!env || !self) return;
    jclass cls = env->GetObjectClass(self);
    auto helperClass = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    jobject helperObject = helper ? env->NewGlobalRef(helper) : nullptr;
    onEngineThread([helperClass, helperObject] { AdView::adoptHelper(helperClass, helperObject); });
}

} // extern "C"
