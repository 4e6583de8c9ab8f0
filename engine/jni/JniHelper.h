#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A resolved static method: the calling thread's environment, a local reference to the class (the caller
// deletes it with env->DeleteLocalRef when done) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// Process-wide access to the Java VM that hosts this library. The VM is owned by whoever created it (the
// host, or a test); this class only keeps the pointer. Every lookup fails softly: it logs one line, clears
// any pending Java exception and returns false, so callers can treat a missing host method as a no-op.
class JniHelper {
public:
    using JniMethodInfo = ::engine::JniMethodInfo;

    // Set from JNI_OnLoad or by the program that created the VM; null forgets it.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread on first use (it is detached again when the
    // thread ends). Null when no VM is set or attaching fails.
    static JNIEnv* getEnv();

    // Finds a static method. The class path may be written with slashes ("a/b/C") or dots ("a.b.C").
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* methodName,
                                    const char* signature);

    // Java string to UTF-8 text (characters above U+FFFF as four bytes); a null string gives "". The
    // overload without an environment uses getEnv().
    static std::string jstring2string(jstring text);
    static std::string jstring2string(JNIEnv* env, jstring text);

    // New local Java string from UTF-8 text; a malformed byte becomes U+FFFD. Null when the VM is out of
    // memory (the exception is cleared).
    static jstring newStringUTF(JNIEnv* env, const std::string& text);

    // The conversions both use, without a VM: standard UTF-8 to Java's modified UTF-8 (a malformed byte
    // becomes U+FFFD) and back.
    static std::string toModifiedUtf8(const std::string& text);
    static std::string fromModifiedUtf8(const char* chars);

    // Clears a pending exception; true if there was one.
    static bool clearException(JNIEnv* env);
};

} // namespace engine
