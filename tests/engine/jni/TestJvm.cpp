#include "engine/jni/TestJvm.h"

#include "engine/jni/JniHelper.h"

#include <vector>

// The JVM handles SIGSEGV itself (null checks, safepoints) and keeps memory until exit; under ASan let it.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace zxtest {
namespace {
JavaVM* g_vm = nullptr;
}

JavaVM* testJvm()
{
    return g_vm;
}

void JvmEnvironment::SetUp()
{
    std::string classPathOption = "-Djava.class.path=" + classPath_;
    std::vector<JavaVMOption> options;
    options.push_back({const_cast<char*>(classPathOption.c_str()), nullptr});
    // -Xcheck:jni turns JNI misuse (wrong call type, pending exceptions) into warnings or fatal errors.
    // No attach listener: nothing attaches to a test VM, and its socket clean-up at exit trips the race detector.
    for (const char* option : {"-Xcheck:jni", "-Xrs", "-Xmx64m", "-XX:+UseSerialGC", "-XX:-UsePerfData",
                               "-XX:TieredStopAtLevel=1", "-XX:+DisableAttachMechanism"}) {
        options.push_back({const_cast<char*>(option), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JNIEnv* env = nullptr;
    jint status = JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args);
    ASSERT_EQ(status, JNI_OK) << "JNI_CreateJavaVM failed";
    engine::JniHelper::setJavaVM(g_vm);
}

} // namespace zxtest
