#pragma once

#include "engine/jni/JniHelper.h"

#include <string>
#include <vector>

namespace Tessaly {

// One call of a static host method: looks the method up on construction, turns texts into Java strings
// that it frees afterwards, makes the call that matches the return type and clears any exception the host
// throws (a throwing host reads like an empty answer). Internal to the bridge.
class HostCall {
public:
    HostCall(const char* classPath, const char* methodName, const char* signature);
    ~HostCall();
    HostCall(const HostCall&) = delete;
    HostCall& operator=(const HostCall&) = delete;

    bool found() const { return found_; }

    // A new Java string for the call (a null text stays a Java null).
    jstring text(const char* utf8);
    jstring text(const std::string& utf8) { return text(utf8.c_str()); }

    template <typename... Args>
    void callVoid(Args... args)
    {
        if (found_) {
            info_.env->CallStaticVoidMethod(info_.classID, info_.methodID, args...);
            checkException();
        }
    }

    // True only when the host answered exactly true.
    template <typename... Args>
    bool callBoolean(Args... args)
    {
        if (!found_) {
            return false;
        }
        jboolean result = info_.env->CallStaticBooleanMethod(info_.classID, info_.methodID, args...);
        return !checkException() && result == JNI_TRUE;
    }

    // False when the host answered null (or threw); otherwise the text is in out.
    template <typename... Args>
    bool callString(std::string& out, Args... args)
    {
        out.clear();
        if (!found_) {
            return false;
        }
        jobject result = info_.env->CallStaticObjectMethod(info_.classID, info_.methodID, args...);
        if (checkException() || !result) {
            return false;
        }
        out = engine::JniHelper::jstring2string(info_.env, static_cast<jstring>(result));
        info_.env->DeleteLocalRef(result);
        return true;
    }

private:
    bool checkException();

    engine::JniMethodInfo info_;
    bool found_ = false;
    const char* methodName_;
    std::vector<jobject> locals_;
};

} // namespace Tessaly
