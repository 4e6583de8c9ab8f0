// The JNI face of PhoneEntry: the native methods of the host's Java class, and the engine's calls into it.

#include "engine/phone/PhoneEntry.h"

#include "engine/audio/PhoneAudio.h"
#include "engine/base/Log.h"
#include "engine/phone/PhoneJava.h"
#include "engine/jni/JniHelper.h"

#include <jni.h>

#include <string>
#include <tuple>
#include <vector>

// Every native of PhoneEntry::kJavaClass; JNI spells the class path into each exported name.
#define ZX_HOST_NATIVE(name) extern "C" JNIEXPORT jboolean JNICALL Java_org_zxengine_EngineHost_##name

namespace engine {

namespace {

// Host calls back on the engine's thread need the VM; the library's JNI_OnLoad normally gave it already.
void rememberVm(JNIEnv* env)
{
    // An already known VM is kept. If GetJavaVM fails nothing is stored, so the next native call
    // tries again.
    if (JniHelper::getJavaVM()) return;
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) == JNI_OK) JniHelper::setJavaVM(vm);
}

jboolean result(bool accepted) { return accepted ? JNI_TRUE : JNI_FALSE; }

// A text argument: null stays null.
struct Text {
    // present is taken from the jstring itself, because value alone could not tell a Java null
    // from an empty string.
    Text(JNIEnv* env, jstring text) : present(text != nullptr), value(JniHelper::jstring2string(env, text)) {}
    // Points into value, so it is good only while this Text lives. The natives build the Text as a
    // temporary inside the call's argument, which keeps it alive until PhoneEntry returns and no
    // longer; a callee that needs the text later must copy it.
    const char* get() const { return present ? value.c_str() : nullptr; }
    bool present;
    std::string value;
};

// Turns three parallel Java arrays into the list of pointers PhoneEntry takes; entry i of each
// array belongs to the same pointer. Ids 3 and 7 with xs 10 and 20 and ys 30 and 40 become {3, 10,
// 30} and {7, 20, 40}. The four touch natives differ only in the phase they pass.
jboolean touches(JNIEnv* env, PhoneEntry::TouchPhase phase, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    rememberVm(env);
    const char* call = PhoneEntry::phaseName(phase);
    // Asked before the arrays are looked at, so a refusal here copies nothing and logs nothing
    // about them.
    if (!PhoneEntry::readyForInput(call)) return JNI_FALSE;
    // GetArrayLength must not be given a null array.
    if (!ids || !xs || !ys) {
        log("Refused the host's %s: a pointer array is missing.", call);
        return JNI_FALSE;
    }
    const jsize count = env->GetArrayLength(ids);
    const jsize xCount = env->GetArrayLength(xs);
    const jsize yCount = env->GetArrayLength(ys);
    // Reading past the end of a shorter array would raise a Java exception, so unequal lengths are
    // refused whole: 2 ids with 1 x deliver no touch at all, not one.
    if (xCount != count || yCount != count) {
        log("Refused the host's %s: %d ids, %d x and %d y.", call, int(count), int(xCount), int(yCount));
        return JNI_FALSE;
    }
    std::vector<jint> idValues(static_cast<size_t>(count));
    std::vector<jfloat> xValues(static_cast<size_t>(count));
    std::vector<jfloat> yValues(static_cast<size_t>(count));
    // The region calls copy into the vectors, so no array elements have to be released back to
    // Java. An empty event skips them and still reaches PhoneEntry, with an empty list.
    if (count > 0) {
        env->GetIntArrayRegion(ids, 0, count, idValues.data());
        env->GetFloatArrayRegion(xs, 0, count, xValues.data());
        env->GetFloatArrayRegion(ys, 0, count, yValues.data());
    }
    std::vector<PhoneEntry::Pointer> pointers(static_cast<size_t>(count));
    for (size_t i = 0; i < pointers.size(); ++i) {
        pointers[i].id = idValues[i];
        pointers[i].x = xValues[i];
        pointers[i].y = yValues[i];
    }
    return result(PhoneEntry::touches(phase, pointers));
}

// A static method of the host's class, or nothing (the helper has logged why).
bool hostMethod(JniMethodInfo& info, const char* name, const char* signature)
{
    // On success info carries the env, class and method for the call, along with a class reference
    // that the caller gives back through afterCall.
    return JniHelper::getStaticMethodInfo(info, PhoneEntry::kJavaClass, name, signature);
}

// Ends a host call whose method was found. It clears a pending exception, with which most JNI
// functions may not be called, so a caller that returns a result has to check for the exception
// before coming here.
void afterCall(JniMethodInfo& info, const char* name)
{
    if (JniHelper::clearException(info.env)) log("The host's %s threw; the engine goes on.", name);
    info.env->DeleteLocalRef(info.classID);
}

} // namespace

namespace phonejava {

void finish()
{
    JniMethodInfo info;
    // The signature is part of the lookup: "()V" takes nothing and returns nothing. A change to
    // the Java method's parameters has to be made here too, or the method is no longer found.
    if (!hostMethod(info, "finish", "()V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID);
    afterCall(info, "finish");
}

bool showMessageBox(const std::string& text, const std::string& title)
{
    JniMethodInfo info;
    if (!hostMethod(info, "showMessageBox", "(Ljava/lang/String;Ljava/lang/String;)Z")) return false;
    jstring jtext = JniHelper::newStringUTF(info.env, text);
    jstring jtitle = JniHelper::newStringUTF(info.env, title);
    bool shown = info.env->CallStaticBooleanMethod(info.classID, info.methodID, jtext, jtitle) == JNI_TRUE;
    // After a throw the returned value means nothing, so the box counts as not shown. This has to
    // stay ahead of afterCall, which clears the exception.
    if (info.env->ExceptionCheck()) shown = false;
    afterCall(info, "showMessageBox");
    // Local references otherwise last until control returns to Java, so they would pile up if one
    // native call showed several boxes.
    if (jtext) info.env->DeleteLocalRef(jtext);
    if (jtitle) info.env->DeleteLocalRef(jtitle);
    return shown;
}

void showKeyboard(bool open, bool numeric)
{
    JniMethodInfo info;
    if (!hostMethod(info, "showKeyboard", "(ZZ)V")) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jboolean(open), jboolean(numeric));
    afterCall(info, "showKeyboard");
}

namespace {

// A static method of the host's class with a boolean result (false when missing or thrown) or none; jstring
// arguments are made from std::string ones and let go after the call.
template <class T>
T javaArgument(JNIEnv*, T value)
{
    // Used for values that already have a JNI type, such as jfloat and jboolean. A std::string
    // takes the overload below, since a non-template wins over a template that fits equally well.
    return value;
}
jstring javaArgument(JNIEnv* env, const std::string& text) { return JniHelper::newStringUTF(env, text); }
template <class T>
void releaseArgument(JNIEnv*, T) {}
// A jstring picks this overload for the same reason, while the other types go to the empty
// template.
void releaseArgument(JNIEnv* env, jstring text)
{
    if (text) env->DeleteLocalRef(text);
}

// Converts the arguments, calls, then frees what the conversion made. Nothing checks the arguments
// against the signature, so the caller must match them in order: std::string for
// Ljava/lang/String;, jfloat for F, jboolean for Z.
template <class... Args>
bool callBoolean(const char* name, const char* signature, const Args&... args)
{
    JniMethodInfo info;
    if (!hostMethod(info, name, signature)) return false;
    // Held in a tuple rather than passed straight on, so the same jstrings can be released after
    // the call. For playEffect it holds a jstring and a jfloat.
    auto converted = std::make_tuple(javaArgument(info.env, args)...);
    bool result = std::apply(
        [&](auto... values) { return info.env->CallStaticBooleanMethod(info.classID, info.methodID, values...); },
        converted) == JNI_TRUE;
    // Must be read while the exception is still pending, as in showMessageBox.
    if (info.env->ExceptionCheck()) result = false;
    afterCall(info, name);
    // Runs releaseArgument over the values in turn; for an empty tuple, as with isMusicPlaying, it
    // does nothing.
    std::apply([&](auto... values) { (releaseArgument(info.env, values), ...); }, converted);
    return result;
}

// Keeps no hold on the converted arguments, so it suits only those that need no release: the calls
// below pass none or a single jfloat. A method that takes text needs the tuple of callBoolean.
template <class... Args>
void callVoid(const char* name, const char* signature, const Args&... args)
{
    JniMethodInfo info;
    if (!hostMethod(info, name, signature)) return;
    info.env->CallStaticVoidMethod(info.classID, info.methodID, javaArgument(info.env, args)...);
    afterCall(info, name);
}

// Forwards each request to the host's static method of the same name and holds no state, so two
// instances reach the same Java methods. False can mean that the host said no, threw, or has no
// such method.
class JavaHostAudio : public PhoneAudio {
public:
    bool loadEffect(const std::string& name) override
    {
        return callBoolean("loadEffect", "(Ljava/lang/String;)Z", name);
    }
    bool playEffect(const std::string& name, float volume) override
    {
        return callBoolean("playEffect", "(Ljava/lang/String;F)Z", name, jfloat(volume));
    }
    void stopEffects() override { callVoid("stopEffects", "()V"); }
    bool playMusic(const std::string& name, bool loop, float volume) override
    {
        return callBoolean("playMusic", "(Ljava/lang/String;ZF)Z", name, jboolean(loop), jfloat(volume));
    }
    void pauseMusic() override { callVoid("pauseMusic", "()V"); }
    void resumeMusic() override { callVoid("resumeMusic", "()V"); }
    void stopMusic() override { callVoid("stopMusic", "()V"); }
    void setMusicVolume(float volume) override { callVoid("setMusicVolume", "(F)V", jfloat(volume)); }
    bool isMusicPlaying() override { return callBoolean("isMusicPlaying", "()Z"); }
};

} // namespace

// Each call makes a new object, which loses nothing because JavaHostAudio has no fields.
std::shared_ptr<PhoneAudio> audio()
{
    return std::make_shared<JavaHostAudio>();
}

} // namespace phonejava

} // namespace engine

using engine::PhoneEntry;

// The natives remember the VM first, as the engine may call back into Java before PhoneEntry
// returns, and then turn its bool into a jboolean. A null path arrives there as a null pointer,
// not as an empty string.
ZX_HOST_NATIVE(nativeSetResourceFolder)(JNIEnv* env, jclass, jstring path)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::setResourceFolder(engine::Text(env, path).get()));
}

ZX_HOST_NATIVE(nativeSetWritableFolder)(JNIEnv* env, jclass, jstring path)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::setWritableFolder(engine::Text(env, path).get()));
}

ZX_HOST_NATIVE(nativeSurfaceCreated)(JNIEnv* env, jclass, jint width, jint height)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::surfaceCreated(width, height));
}

ZX_HOST_NATIVE(nativeSurfaceChanged)(JNIEnv* env, jclass, jint width, jint height)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::surfaceChanged(width, height));
}

ZX_HOST_NATIVE(nativeSurfaceDestroyed)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::surfaceDestroyed());
}

ZX_HOST_NATIVE(nativeContextLost)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::contextLost());
}

ZX_HOST_NATIVE(nativeDrawFrame)(JNIEnv* env, jclass, jlong hostNanos)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::drawFrame(hostNanos));
}

// The touch natives leave rememberVm to engine::touches, which calls it before anything else.
ZX_HOST_NATIVE(nativeTouchesBegan)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    return engine::touches(env, PhoneEntry::TouchPhase::Began, ids, xs, ys);
}

ZX_HOST_NATIVE(nativeTouchesMoved)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    return engine::touches(env, PhoneEntry::TouchPhase::Moved, ids, xs, ys);
}

ZX_HOST_NATIVE(nativeTouchesEnded)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    return engine::touches(env, PhoneEntry::TouchPhase::Ended, ids, xs, ys);
}

ZX_HOST_NATIVE(nativeTouchesCancelled)(JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys)
{
    return engine::touches(env, PhoneEntry::TouchPhase::Cancelled, ids, xs, ys);
}

ZX_HOST_NATIVE(nativeBackKey)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::backKey());
}

ZX_HOST_NATIVE(nativePause)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::pause());
}

ZX_HOST_NATIVE(nativeResume)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::resume());
}

ZX_HOST_NATIVE(nativeInsertText)(JNIEnv* env, jclass, jstring text)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::insertText(engine::Text(env, text).get()));
}

ZX_HOST_NATIVE(nativeSetComposingText)(JNIEnv* env, jclass, jstring text)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::setComposingText(engine::Text(env, text).get()));
}

ZX_HOST_NATIVE(nativeKeyboardClosed)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::keyboardClosed());
}

ZX_HOST_NATIVE(nativeDeleteBackward)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::deleteBackward());
}

ZX_HOST_NATIVE(nativeTextDone)(JNIEnv* env, jclass)
{
    engine::rememberVm(env);
    return engine::result(PhoneEntry::textDone());
}
