#include "engine/jni/JniHelper.h"

// Called by the VM when the host loads this library: keep the VM for every later bridge call.
extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/)
{
    engine::JniHelper::setJavaVM(vm);
    return JNI_VERSION_1_6;
}
