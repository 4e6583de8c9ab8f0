/*
 * Performs one static Java call. The constructor resolves the method, text() collects the local
 * references it creates, and the destructor releases them together with the class reference.
 */
#include "bridge/HostCall.h"

#include "engine/base/Log.h"

namespace Tessaly {

HostCall::HostCall(const char* classPath, const char* methodName, const char* signature)
    : methodName_(methodName)
{
    found_ = engine::JniHelper::getStaticMethodInfo(info_, classPath, methodName, signature);
}

HostCall::~HostCall()
{
    if (!found_) {
        return;
    }
    for (jobject local : locals_) {
        info_.env->DeleteLocalRef(local);
    }
    info_.env->DeleteLocalRef(info_.classID);
}

jstring HostCall::text(const char* utf8)
{
    if (!found_ || !utf8) {
        return nullptr;
    }
    jstring result = engine::JniHelper::newStringUTF(info_.env, utf8);
    if (result) {
        locals_.push_back(result);
    }
    return result;
}

// Clears the pending exception before logging, since JNI allows few calls while one is pending.
bool HostCall::checkException()
{
    if (!engine::JniHelper::clearException(info_.env)) {
        return false;
    }
    engine::log("Failed to call host method '%s': it threw an exception.", methodName_);
    return true;
}

} // namespace Tessaly
