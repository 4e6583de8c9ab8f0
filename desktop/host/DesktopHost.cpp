#include "host/DesktopHost.h"

#include "host/HostOverlay.h"

#include "engine/jni/JniHelper.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// The game library's callbacks, linked into the runner: bound to the host classes' native methods below.
extern "C" {
void Java_com_tessaly_base_Activity_notifyLoginFacebook(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_giveCoins(JNIEnv*, jobject, jint);
void Java_com_tessaly_base_Activity_notifySponsorPayCoinAdded(JNIEnv*, jobject, jint);
void Java_com_tessaly_base_Activity_unityVideoAward(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_supersonicVideoAward(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerGeneralCallback(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerConnectFailCallback(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerGameStart(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerGameDisconnect(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerGameEnd(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerInvited(JNIEnv*, jobject);
void Java_com_tessaly_base_Activity_MultiplayerReceiveMessage(JNIEnv*, jobject, jstring);
void Java_com_tessaly_base_Activity_MigmeLoginstatusChangedCallback(JNIEnv*, jobject, jstring);
void Java_com_tessaly_base_Activity_VorlaneLoginstatusChangedCallback(JNIEnv*, jobject, jstring);
void Java_com_tessaly_base_Activity_MigmeSharedCallback(JNIEnv*, jobject);
void Java_com_tessaly_facebook_FacebookHelper_sendAccessToken(JNIEnv*, jobject, jstring);
void Java_com_vorlaneworks_zantrixmain_TapjoyXBridge_earnedTapPoints(JNIEnv*, jobject, jint);
void Java_com_tessaly_base_AdMobHelper_initJNI(JNIEnv*, jobject, jobject);
}

// The JVM handles SIGSEGV itself (null checks, safepoints); under AddressSanitizer let it, and leave the
// VM's own allocations, which it keeps until exit, out of the leak report.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1";
}
// The leak check's tracer crashed at exit on the VM: the VM library is opened at run time, and the checker's
// record of its thread-local blocks is garbage. Thread-local storage is not scanned, so the check runs (the
// runner's own leaks, the window's included, are caught), and what only that storage holds (glib's
// per-thread data) is not a leak either. Nor is what the dynamic loader allocates (its list of the libraries
// opened at run time, their thread-local blocks): the checker itself leaves those out, but only while it
// scans thread-local storage. All are matched by module, which needs no debug symbols of the system's
// libraries; the price is that a leak made by a constructor run from the loader is not reported here.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libnio.so\nleak:libnet.so\nleak:libzip.so\n"
           "leak:libglib-2.0.so\nleak:ld-linux\n";
}

namespace {

DesktopHost* g_host = nullptr;

struct Native {
    const char* cls;
    const char* name;
    const char* signature;
    void* function;
};

#define ZX_NATIVE(cls, name, signature, function) {cls, name, signature, reinterpret_cast<void*>(&function)}

const char* kActivity = "com/tessaly/base/Activity";

void JNICALL showOverlay(JNIEnv* env, jclass, jstring title, jstring text, jfloat seconds, jint ticket)
{
    if (g_host) {
        g_host->overlay().showAd(engine::JniHelper::jstring2string(env, title),
                                 engine::JniHelper::jstring2string(env, text), seconds, ticket);
    }
}

void JNICALL showToast(JNIEnv* env, jclass, jstring text)
{
    if (g_host) {
        g_host->overlay().showToast(engine::JniHelper::jstring2string(env, text));
    }
}

jobjectArray stringArray(JNIEnv* env, const std::vector<std::string>& items)
{
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
        jstring item = engine::JniHelper::newStringUTF(env, items[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        env->DeleteLocalRef(item);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

// The exception's text, cleared; "" when none is pending.
std::string takeException(JNIEnv* env)
{
    jthrowable error = env->ExceptionOccurred();
    if (!error) {
        return std::string();
    }
    env->ExceptionClear();
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    auto description = static_cast<jstring>(env->CallObjectMethod(error, toString));
    std::string text = env->ExceptionCheck() ? "an exception" : engine::JniHelper::jstring2string(env, description);
    env->ExceptionClear();
    env->DeleteLocalRef(throwable);
    env->DeleteLocalRef(error);
    return text;
}

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// libjvm from the JDK the build used, or from JAVA_HOME.
void* loadJvm(std::string& tried)
{
    std::vector<std::string> candidates;
    if (const char* home = std::getenv("JAVA_HOME"); home != nullptr && *home != '\0') {
        candidates.push_back(std::string(home) + "/lib/server/libjvm.so");
    }
#ifdef ZX_JVM_LIBRARY
    candidates.push_back(ZX_JVM_LIBRARY);
#endif
    for (const std::string& path : candidates) {
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            return library;
        }
        tried += (tried.empty() ? "" : ", ") + path;
    }
    return nullptr;
}

} // namespace

DesktopHost::DesktopHost() = default;

DesktopHost::~DesktopHost()
{
    // A room still open is left, and its last lines get their moment to go out before the process ends.
    if (host_) {
        call("zxhost/Host", "stop", "()V");
    }
    if (g_host == this) {
        g_host = nullptr;
    }
    // The VM stays: HotSpot cannot be made again in this process, and its threads end with it.
}

std::unique_ptr<DesktopHost> DesktopHost::start(const Options& options, std::string& why)
{
    if (!std::filesystem::is_directory(options.classPath + "/com/tessaly/base")) {
        why = "no host classes at " + options.classPath;
        return nullptr;
    }
    if (engine::JniHelper::getJavaVM() != nullptr) {
        why = "a Java VM is already running";
        return nullptr;
    }
    std::string tried;
    void* library = loadJvm(tried);
    if (!library) {
        why = "no Java VM library (" + (tried.empty() ? std::string("JAVA_HOME is not set") : "tried " + tried) + ")";
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(library, "JNI_CreateJavaVM"));
    if (!create) {
        why = "the Java VM library has no JNI_CreateJavaVM";
        return nullptr;
    }
    std::string classPath = "-Djava.class.path=" + options.classPath;
    std::vector<JavaVMOption> vmOptions;
    vmOptions.push_back({const_cast<char*>(classPath.c_str()), nullptr});
    // -Xrs leaves SIGINT and SIGTERM to the runner; a small heap and the quick compiler suit a few classes.
    for (const char* option : {"-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData", "-XX:TieredStopAtLevel=1",
                               "-XX:+DisableAttachMechanism", "-Djava.awt.headless=true"}) {
        vmOptions.push_back({const_cast<char*>(option), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        why = "the Java VM could not be started";
        return nullptr;
    }
    engine::JniHelper::setJavaVM(vm);

    std::unique_ptr<DesktopHost> host(new DesktopHost());
    host->vm_ = vm;
    static const Native natives[] = {
        ZX_NATIVE(kActivity, "notifyLoginFacebook", "()V", Java_com_tessaly_base_Activity_notifyLoginFacebook),
        ZX_NATIVE(kActivity, "giveCoins", "(I)V", Java_com_tessaly_base_Activity_giveCoins),
        ZX_NATIVE(kActivity, "notifySponsorPayCoinAdded", "(I)V", Java_com_tessaly_base_Activity_notifySponsorPayCoinAdded),
        ZX_NATIVE(kActivity, "unityVideoAward", "()V", Java_com_tessaly_base_Activity_unityVideoAward),
        ZX_NATIVE(kActivity, "supersonicVideoAward", "()V", Java_com_tessaly_base_Activity_supersonicVideoAward),
        ZX_NATIVE(kActivity, "MultiplayerGeneralCallback", "()V", Java_com_tessaly_base_Activity_MultiplayerGeneralCallback),
        ZX_NATIVE(kActivity, "MultiplayerConnectFailCallback", "()V",
                  Java_com_tessaly_base_Activity_MultiplayerConnectFailCallback),
        ZX_NATIVE(kActivity, "MultiplayerGameStart", "()V", Java_com_tessaly_base_Activity_MultiplayerGameStart),
        ZX_NATIVE(kActivity, "MultiplayerGameDisconnect", "()V", Java_com_tessaly_base_Activity_MultiplayerGameDisconnect),
        ZX_NATIVE(kActivity, "MultiplayerGameEnd", "()V", Java_com_tessaly_base_Activity_MultiplayerGameEnd),
        ZX_NATIVE(kActivity, "MultiplayerInvited", "()V", Java_com_tessaly_base_Activity_MultiplayerInvited),
        ZX_NATIVE(kActivity, "MultiplayerReceiveMessage", "(Ljava/lang/String;)V",
                  Java_com_tessaly_base_Activity_MultiplayerReceiveMessage),
        ZX_NATIVE(kActivity, "MigmeLoginstatusChangedCallback", "(Ljava/lang/String;)V",
                  Java_com_tessaly_base_Activity_MigmeLoginstatusChangedCallback),
        ZX_NATIVE(kActivity, "VorlaneLoginstatusChangedCallback", "(Ljava/lang/String;)V",
                  Java_com_tessaly_base_Activity_VorlaneLoginstatusChangedCallback),
        ZX_NATIVE(kActivity, "MigmeSharedCallback", "()V", Java_com_tessaly_base_Activity_MigmeSharedCallback),
        ZX_NATIVE("com/tessaly/facebook/FacebookHelper", "sendAccessToken", "(Ljava/lang/String;)V",
                  Java_com_tessaly_facebook_FacebookHelper_sendAccessToken),
        ZX_NATIVE("com/vorlaneworks/zantrixmain/TapjoyXBridge", "earnedTapPoints", "(I)V",
                  Java_com_vorlaneworks_zantrixmain_TapjoyXBridge_earnedTapPoints),
        ZX_NATIVE("com/tessaly/base/AdMobHelper", "initJNI", "(Ljava/lang/Object;)V",
                  Java_com_tessaly_base_AdMobHelper_initJNI),
        ZX_NATIVE("zxhost/Runner", "showOverlay", "(Ljava/lang/String;Ljava/lang/String;FI)V", showOverlay),
        ZX_NATIVE("zxhost/Runner", "showToast", "(Ljava/lang/String;)V", showToast),
    };
    // The runner links the game statically: the natives are bound by hand, since the VM looks only in
    // libraries that a class loaded itself.
    for (const Native& native : natives) {
        jclass cls = env->FindClass(native.cls);
        JNINativeMethod method{const_cast<char*>(native.name), const_cast<char*>(native.signature), native.function};
        if (!cls || env->RegisterNatives(cls, &method, 1) != JNI_OK) {
            why = std::string("the native method ") + native.cls + "." + native.name + " could not be bound: " +
                  takeException(env);
            engine::JniHelper::setJavaVM(nullptr);
            return nullptr;
        }
        env->DeleteLocalRef(cls);
    }

    jclass hostClass = env->FindClass("zxhost/Host");
    jmethodID startMethod =
        hostClass ? env->GetStaticMethodID(hostClass, "start", "([Ljava/lang/String;[Ljava/lang/String;)V") : nullptr;
    host->pump_ = hostClass ? env->GetStaticMethodID(hostClass, "pump", "()V") : nullptr;
    if (!startMethod || !host->pump_) {
        why = "the host classes lack zxhost.Host: " + takeException(env);
        engine::JniHelper::setJavaVM(nullptr);
        return nullptr;
    }
    host->host_ = static_cast<jclass>(env->NewGlobalRef(hostClass));
    env->DeleteLocalRef(hostClass);

    std::vector<std::string> facts = {
        "writable=" + options.writable,
        std::string("window=") + (options.window ? "true" : "false"),
        std::string("services=") + (options.services ? "true" : "false"),
        std::string("verbose=") + (options.verbose ? "true" : "false"),
        "peer=" + options.peer,
        "peer-port=" + std::to_string(options.peerPort),
    };
    jobjectArray factArray = stringArray(env, facts);
    jobjectArray settingArray = stringArray(env, options.settings);
    env->CallStaticVoidMethod(host->host_, startMethod, factArray, settingArray);
    env->DeleteLocalRef(factArray);
    env->DeleteLocalRef(settingArray);
    if (std::string error = takeException(env); !error.empty()) {
        why = "the desktop host did not start: " + error;
        engine::JniHelper::setJavaVM(nullptr);
        return nullptr;
    }

    host->overlay_ = std::make_unique<HostOverlay>([raw = host.get()](int ticket) {
        raw->call("zxhost/Ads", "overlayClosed", "(I)V", static_cast<jint>(ticket));
    });
    g_host = host.get();
    return host;
}

void DesktopHost::frame()
{
    JNIEnv* env = engine::JniHelper::getEnv();
    if (!env) {
        return;
    }
    env->CallStaticVoidMethod(host_, pump_);
    if (std::string error = takeException(env); !error.empty()) {
        std::fprintf(stderr, "host: a queued callback failed: %s\n", error.c_str());
    }
    overlay_->update();
}

bool DesktopHost::call(const char* cls, const char* method, const char* signature, ...)
{
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, cls, method, signature)) {
        return false;
    }
    va_list args;
    va_start(args, signature);
    info.env->CallStaticVoidMethodV(info.classID, info.methodID, args);
    va_end(args);
    info.env->DeleteLocalRef(info.classID);
    if (std::string error = takeException(info.env); !error.empty()) {
        std::fprintf(stderr, "host: %s.%s failed: %s\n", cls, method, error.c_str());
        return false;
    }
    return true;
}
