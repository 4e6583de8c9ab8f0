/*
 * Gets the calling thread's JNI environment on construction, attaching the thread if need be, and
 * undoes just that attachment on destruction.
 */
#include "bridge/AdMobHelperEnv.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

AdMobHelperEnv::AdMobHelperEnv()
    : vm_(engine::JniHelper::getJavaVM())
{
    if (!vm_) {
        return;
    }
    jint status = vm_->GetEnv(reinterpret_cast<void**>(&env_), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env_), nullptr) == JNI_OK) {
            attached_ = true;
        } else {
            env_ = nullptr;
            engine::log("Failed to attach the thread 'ad view': AttachCurrentThread refused.");
        }
    } else if (status != JNI_OK) {
        env_ = nullptr;
    }
}

AdMobHelperEnv::~AdMobHelperEnv()
{
    // A thread attached by someone else must stay attached, since its owner may still be using the
    // environment.
    if (attached_) {
        vm_->DetachCurrentThread();
    }
}
