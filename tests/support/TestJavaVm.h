#pragma once

#include <jni.h>

#include <string>

namespace zxtest {

// Creates the process's one Java VM with the options every VM test runs with: checked JNI (misuse becomes a
// warning or a fatal error), a small serial heap, and no attach listener (its socket clean-up at exit trips
// the race detector). JNI_OK, or the VM's error code.
jint createTestJavaVM(const std::string& classPath, JavaVM** vm, JNIEnv** env);

} // namespace zxtest
