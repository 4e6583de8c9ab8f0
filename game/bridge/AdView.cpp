/*
 * Mirrors a scene node's life to static Java methods of the host's ad helper class. adoptHelper
 * stores the class that every view shares; until then each lookup yields null and the host calls
 * are skipped, while the node still updates its own fields. Most methods go through callHelper,
 * which attaches the thread, looks the method up, calls it and clears what it threw. showAds runs
 * the whole sequence: create, align, add to the parent, report the parent, load.
 */
#include "bridge/AdView.h"

#include "bridge/AdMobHelperEnv.h"
#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

#include <cstdint>

namespace {

jclass s_helperClass = nullptr;
// Held only to be handed out by helperObject(); the calls below are static and need just the
// class.
jobject s_helperObject = nullptr;
jmethodID s_methodID = nullptr;

// Looks the static helper method up afresh and remembers its id; null (and no pending exception) when the
// helper or the method is missing.
jmethodID findHelperMethod(JNIEnv* env, const char* name, const char* signature)
{
    s_methodID = nullptr;
    if (!env || !s_helperClass) {
        return nullptr;
    }
    // A failed lookup leaves a Java exception pending, and further JNI calls are not allowed until
    // it is cleared, so that comes first.
    s_methodID = env->GetStaticMethodID(s_helperClass, name, signature);
    if (engine::JniHelper::clearException(env)) {
        s_methodID = nullptr;
    }
    if (!s_methodID) {
        engine::log("Failed to find ad helper method '%s%s': no such method.", name, signature);
    }
    return s_methodID;
}

// The arguments pass through C varargs unconverted, so each must already have the JNI type its
// signature names; hence the casts at the call sites.
template <typename... Args>
void callHelper(const char* name, const char* signature, Args... args)
{
    // Must stay in scope until the call is done: its destructor may detach the thread, after which
    // env is no longer valid.
    AdMobHelperEnv guard;
    JNIEnv* env = guard.env();
    if (jmethodID method = findHelperMethod(env, name, signature)) {
        env->CallStaticVoidMethod(s_helperClass, method, args...);
        engine::JniHelper::clearException(env);
    }
}

} // namespace

void AdView::setHelper(JNIEnv* env, jobject helperInstanceOfClass, jobject helperObject)
{
    if (!env || !helperInstanceOfClass) {
        return;
    }
    jclass cls = env->GetObjectClass(helperInstanceOfClass);
    // The local reference dies with the host's call, so only a global one can be kept in a static.
    auto helperClass = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    adoptHelper(helperClass, helperObject ? env->NewGlobalRef(helperObject) : nullptr);
}

void AdView::adoptHelper(jclass helperClass, jobject helperObject)
{
    // The host hands itself over once; a second hand-over replaces the first instead of leaking it.
    JNIEnv* env = engine::JniHelper::getEnv();
    if (env && s_helperClass) {
        env->DeleteGlobalRef(s_helperClass);
    }
    if (env && s_helperObject) {
        env->DeleteGlobalRef(s_helperObject);
    }
    s_helperClass = helperClass;
    s_helperObject = helperObject;
}

jclass AdView::helperClass()
{
    return s_helperClass;
}

jobject AdView::helperObject()
{
    return s_helperObject;
}

jmethodID AdView::lastMethodID()
{
    return s_methodID;
}

AdView* AdView::create(int size, const char* adUnitId)
{
    return engine::createAutoreleased<AdView>(size, adUnitId);
}

bool AdView::init(int size, const char* adUnitId)
{
    if (!Node::init()) {
        return false;
    }
    // The ad goes on even when the host has no helper; the node itself is valid either way.
    AdMobHelperEnv guard;
    JNIEnv* env = guard.env();
    if (jmethodID method = findHelperMethod(env, "nativeInit", "(ILjava/lang/String;)V")) {
        // A null ad unit id reaches the host as a Java null.
        jstring unit = adUnitId ? engine::JniHelper::newStringUTF(env, adUnitId) : nullptr;
        env->CallStaticVoidMethod(s_helperClass, method, static_cast<jint>(size), unit);
        engine::JniHelper::clearException(env);
        // On a thread that was already attached, the guard does not detach, so the string is freed
        // here.
        if (unit) {
            env->DeleteLocalRef(unit);
        }
    }
    return true;
}

AdView::~AdView()
{
    callHelper("nativeDelete", "()V");
}

void AdView::setParent(engine::Node* parent)
{
    // The host only uses the address to tell views apart; it is passed as a Java int.
    callHelper("nativeSetParent", "(I)V", static_cast<jint>(reinterpret_cast<intptr_t>(parent)));
    // The host has been told by now; showAds relies on this return, as it calls addChild itself to
    // pass the zOrder.
    if (parent == getParent()) {
        return;
    }
    if (parent) {
        // The old parent may hold the last reference; this one keeps the node alive until the new
        // parent has taken it.
        retain();
        removeFromParentAndCleanup(false);
        parent->addChild(this);
        release();
    } else {
        removeFromParentAndCleanup(true);
    }
}

void AdView::setVisible(bool visible)
{
    callHelper("nativeSetVisible", "(Z)V", static_cast<jboolean>(visible ? JNI_TRUE : JNI_FALSE));
    Node::setVisible(visible);
}

void AdView::setAlignment(int horizontal, int vertical)
{
    callHelper("nativeSetAlignment", "(II)V", static_cast<jint>(horizontal), static_cast<jint>(vertical));
    horizontalAlignment_ = horizontal;
    verticalAlignment_ = vertical;
}

void AdView::loadAd()
{
    callHelper("nativeLoadAd", "()V");
}

void AdView::useLocation(int location)
{
    callHelper("nativeUseLocation", "(I)V", static_cast<jint>(location));
    usedLocation_ = location;
}

namespace Tessaly {

void showAds(engine::Node* parent, int zOrder, bool top)
{
    if (!parent) {
        engine::log("Failed to show ads 'banner': no parent node.");
        return;
    }
    // Starts terminated because nothing is written when the host lacks the method; an id longer
    // than 99 bytes is cut.
    char adUnitId[100] = "";
    getBundleString("AdMobId", adUnitId);
    AdView* view = AdView::create(0, adUnitId);
    if (!view) {
        return;
    }
    view->setAlignment(0, top ? 1 : -1);
    parent->addChild(view, zOrder);
    view->setParent(parent);
    view->loadAd();
}

} // namespace Tessaly
