/*
 * Starts a Java VM inside the test process through the JNI invocation interface, with the class
 * path as the one setting a caller chooses.
 */
#include "support/TestJavaVm.h"

#include <vector>

namespace zxtest {

jint createTestJavaVM(const std::string& classPath, JavaVM** vm, JNIEnv** env)
{
    // Kept in a named string because the option holds only a pointer into it, which must stay
    // valid until the VM is created.
    std::string classPathOption = "-Djava.class.path=" + classPath;
    std::vector<JavaVMOption> options;
    options.push_back({const_cast<char*>(classPathOption.c_str()), nullptr});
    for (const char* option : {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                               "-XX:TieredStopAtLevel=1", "-XX:+DisableAttachMechanism"}) {
        options.push_back({const_cast<char*>(option), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    return JNI_CreateJavaVM(vm, reinterpret_cast<void**>(env), &args);
}

} // namespace zxtest
