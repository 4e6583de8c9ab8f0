#pragma once

#include <jni.h>

// Scoped JNI environment for the ad view's calls: attaches the calling thread to the Java VM (JNI 1.6)
// when it is not attached yet, and detaches it on destruction only if it attached it here.
class AdMobHelperEnv {
public:
    AdMobHelperEnv();
    ~AdMobHelperEnv();
    AdMobHelperEnv(const AdMobHelperEnv&) = delete;
    AdMobHelperEnv& operator=(const AdMobHelperEnv&) = delete;

    // Null when there is no VM or attaching failed.
    JNIEnv* env() const { return env_; }
    bool attachedHere() const { return attached_; }

private:
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};
