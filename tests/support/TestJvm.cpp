#include "support/TestJvm.h"

#include "engine/jni/JniHelper.h"
#include "support/TestJavaVm.h"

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
    JNIEnv* env = nullptr;
    ASSERT_EQ(createTestJavaVM(classPath_, &g_vm, &env), JNI_OK) << "JNI_CreateJavaVM failed";
    engine::JniHelper::setJavaVM(g_vm);
}

} // namespace zxtest
