#include "engine/jni/JniHelper.h"

#include "engine/base/Log.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<bool> g_reportedNoVm{false};

// Threads we attached are detached when they end, so the VM does not keep a dead thread around.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment()
    {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment t_attachment;

} // namespace

void JniHelper::setJavaVM(JavaVM* vm)
{
    g_vm.store(vm);
    g_reportedNoVm.store(false);
}

JavaVM* JniHelper::getJavaVM()
{
    return g_vm.load();
}

JNIEnv* JniHelper::getEnv()
{
    JavaVM* vm = g_vm.load();
    if (!vm) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK) {
        return env;
    }
    if (status != JNI_EDETACHED) {
        log("Failed to get the JNI environment 'version 1.6': error %d.", static_cast<int>(status));
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("Failed to attach the thread 'JNI': AttachCurrentThread refused.");
        return nullptr;
    }
    t_attachment.vm = vm;
    return env;
}

bool JniHelper::clearException(JNIEnv* env)
{
    if (env && env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature)
{
    info = JniMethodInfo{};
    if (!classPath || !methodName || !signature) {
        log("Failed to find static method '%s': missing class, name or signature.", methodName ? methodName : "");
        return false;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        // Without a VM (desktop runs) every call is skipped; say so once, not on every call.
        if (!g_reportedNoVm.exchange(true)) {
            log("Failed to find static method '%s.%s%s': no Java VM; host calls are skipped.", classPath,
                methodName, signature);
        }
        return false;
    }
    // FindClass wants the internal form; binary names with dots are accepted here too.
    std::string internalName(classPath);
    for (char& c : internalName) {
        if (c == '.') {
            c = '/';
        }
    }
    jclass cls = env->FindClass(internalName.c_str());
    if (!cls || clearException(env)) {
        clearException(env);
        log("Failed to find class '%s': not found.", classPath);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method || clearException(env)) {
        clearException(env);
        env->DeleteLocalRef(cls);
        log("Failed to find static method '%s.%s%s': no such method.", classPath, methodName, signature);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string JniHelper::jstring2string(jstring text)
{
    if (!text) {
        return std::string();
    }
    return jstring2string(getEnv(), text);
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring text)
{
    if (!env || !text) {
        return std::string();
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return std::string();
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text)
{
    if (!env) {
        return nullptr;
    }
    jstring result = env->NewStringUTF(text.c_str());
    if (!result) {
        clearException(env);
    }
    return result;
}

} // namespace engine
