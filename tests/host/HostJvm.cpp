/*
 * Gives the tests a Java VM with the host library loaded, and the calls to reach it. A global test
 * environment makes a temporary run folder, sets the environment variables, creates the VM and has
 * PhoneHost load the libraries, in that order and before the first test. The call helpers then
 * look up a static method by name, call it and turn a Java exception into a test failure. runsHere
 * gives a later test a fresh library by running this program again, and StderrCapture collects
 * what the process writes to stderr meanwhile.
 */
#include "HostJvm.h"

#include "support/FontListFixture.h"
#include "support/TestJavaVm.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// The JVM handles SIGSEGV itself (null checks, safepoints) and keeps memory until exit; under ASan let it.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace hosttest {

namespace {

JavaVM* g_vm = nullptr;
std::string g_runFolder;
std::string g_writable;

// Takes the pending exception and returns its description; empty means nothing was thrown. It is
// cleared before the lookups because JNI does not allow such calls while an exception is pending.
std::string describePending(JNIEnv* e)
{
    jthrowable error = e->ExceptionOccurred();
    if (!error) return "";
    e->ExceptionClear();
    jclass throwable = e->FindClass("java/lang/Throwable");
    jmethodID toString = e->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
    auto description = static_cast<jstring>(e->CallObjectMethod(error, toString));
    const char* chars = e->GetStringUTFChars(description, nullptr);
    std::string result = chars;
    e->ReleaseStringUTFChars(description, chars);
    return result;
}

jmethodID method(jclass& cls, const char* clsName, const char* name, const char* signature)
{
    JNIEnv* e = env();
    cls = e->FindClass(clsName);
    jmethodID id = cls ? e->GetStaticMethodID(cls, name, signature) : nullptr;
    if (!id) {
        ADD_FAILURE() << "no static method " << clsName << "." << name << signature << ": " << describePending(e);
    }
    return id;
}

void checkThrown(const char* name)
{
    std::string thrown = describePending(env());
    EXPECT_EQ(thrown, "") << name << " threw";
}

// The process's one VM, with the host classes on its class path and the libraries loaded by PhoneHost.
class HostVm : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-host-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_runFolder = pattern;
        g_writable = g_runFolder + "/saved";
        std::filesystem::create_directory(g_writable);
        // Set before the VM exists, so that it and the libraries it loads start with these values.
        setenv("XDG_DATA_HOME", g_runFolder.c_str(), 1);
        // The library looks its system fonts up as a phone does, in a font list of this machine's fonts.
        zxtest::FontListRoot fonts;
        std::string why;
        ASSERT_TRUE(zxtest::makeFontListRoot(g_runFolder + "/system", fonts, why)) << why;
        setenv("ANDROID_ROOT", fonts.root.c_str(), 1);
        // Every request of the run goes to a proxy on loopback that refuses it: the maker's services are
        // unreachable, as on a phone without network, and nothing leaves the machine.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"}) {
            setenv(name, "http://127.0.0.1:9", 1);
        }
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");

        JNIEnv* e = nullptr;
        ASSERT_EQ(zxtest::createTestJavaVM(ZX_HOST_CLASSES, &g_vm, &e), JNI_OK);

        jclass cls = nullptr;
        jmethodID load = method(cls, kPhoneHost, "load", "(Ljava/lang/String;Ljava/lang/String;)V");
        ASSERT_NE(load, nullptr);
        e->CallStaticVoidMethod(cls, load, e->NewStringUTF(ZX_TEST_GLVIEW), e->NewStringUTF(ZX_HOST_LIBRARY));
        ASSERT_EQ(describePending(e), "") << "loading " << ZX_HOST_LIBRARY;
    }

    void TearDown() override { std::filesystem::remove_all(g_runFolder); }
};

// Registered while globals are initialised, ahead of main, so SetUp runs before the first test.
// GoogleTest owns the object and deletes it.
const auto* const g_vmEnvironment = ::testing::AddGlobalTestEnvironment(new HostVm);

} // namespace

// A JNIEnv belongs to one thread, so it is asked for on each call instead of stored. A thread that
// is not attached to the VM gets null.
JNIEnv* env()
{
    JNIEnv* result = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&result), JNI_VERSION_1_6);
    return result;
}

// A missing method and a thrown exception are both recorded as test failures, so a false from here
// may not be the method's own answer. The class reference is released, while references passed as
// arguments stay with the caller.
bool callBool(const char* cls, const char* name, const char* signature, ...)
{
    jclass c = nullptr;
    jmethodID id = method(c, cls, name, signature);
    if (!id) return false;
    va_list args;
    va_start(args, signature);
    jboolean result = env()->CallStaticBooleanMethodV(c, id, args);
    va_end(args);
    checkThrown(name);
    env()->DeleteLocalRef(c);
    return result == JNI_TRUE;
}

int callInt(const char* cls, const char* name, const char* signature, ...)
{
    jclass c = nullptr;
    jmethodID id = method(c, cls, name, signature);
    if (!id) return 0;
    va_list args;
    va_start(args, signature);
    jint result = env()->CallStaticIntMethodV(c, id, args);
    va_end(args);
    checkThrown(name);
    env()->DeleteLocalRef(c);
    return result;
}

std::string callString(const char* cls, const char* name, const char* signature, ...)
{
    jclass c = nullptr;
    jmethodID id = method(c, cls, name, signature);
    if (!id) return "";
    va_list args;
    va_start(args, signature);
    auto result = static_cast<jstring>(env()->CallStaticObjectMethodV(c, id, args));
    va_end(args);
    checkThrown(name);
    env()->DeleteLocalRef(c);
    if (!result) return "";
    const char* chars = env()->GetStringUTFChars(result, nullptr);
    std::string out = chars;
    env()->ReleaseStringUTFChars(result, chars);
    env()->DeleteLocalRef(result);
    return out;
}

jstring text(const char* utf8)
{
    return utf8 ? env()->NewStringUTF(utf8) : nullptr;
}

jintArray ints(std::initializer_list<jint> values)
{
    jintArray array = env()->NewIntArray(jsize(values.size()));
    env()->SetIntArrayRegion(array, 0, jsize(values.size()), values.begin());
    return array;
}

jfloatArray floats(std::initializer_list<jfloat> values)
{
    jfloatArray array = env()->NewFloatArray(jsize(values.size()));
    env()->SetFloatArrayRegion(array, 0, jsize(values.size()), values.begin());
    return array;
}

namespace {

// This program again with only `test` selected; its output goes to `log`. The exit status, or -1.
int runAlone(const std::string& test, const std::string& log)
{
    const std::string filter = "--gtest_filter=" + test;
    std::vector<char*> args = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()),
                               const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Added after the open, since the actions run in order: stderr then follows stdout into the
    // log.
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit status; -1 keeps it apart from 0, which means passed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// The first test to ask gets this process; each later one is run in a child. There the statics
// start anew, so the test is the first to ask and plays its body, and no further child is started.
// The answer is remembered by test name, so a second call in one test neither changes it nor runs
// the test again.
bool runsHere()
{
    static bool claimed = false;
    static std::string decidedFor;
    static bool here = false;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    if (test == decidedFor) return here;
    decidedFor = test;
    here = !claimed;
    claimed = true;
    if (here) return true;
    const std::string log = runFolder() + "/" + test + ".log";
    const int status = runAlone(test, log);
    std::ifstream in(log);
    std::stringstream output;
    output << in.rdbuf();
    // It must have run, and passed, that one test.
    EXPECT_EQ(status, 0) << test << " alone in a process of its own:\n" << output.str();
    // A filter that matches no test can also exit with 0, so the summary has to show that one test
    // ran.
    EXPECT_NE(output.str().find("[  PASSED  ] 1 test."), std::string::npos) << output.str();
    return false;
}

std::string resourceFolder()
{
    return ZX_RESOURCE_DIR;
}

std::string writableFolder()
{
    return g_writable;
}

std::string runFolder()
{
    return g_runFolder;
}

// Swaps descriptor 2 itself, so output from other threads is caught too, whether or not it goes
// through C stdio. The file name is fixed, so captures must not overlap.
StderrCapture::StderrCapture()
{
    path_ = g_runFolder + "/stderr.txt";
    std::fflush(stderr);
    saved_ = dup(2);
    int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
}

StderrCapture::~StderrCapture()
{
    text();
}

std::string StderrCapture::text()
{
    // The first call ends the capture; the flush pushes buffered output into the file before the
    // descriptor goes back. Later calls, including the destructor's, find it done and leave stderr
    // alone.
    if (!done_) {
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        done_ = true;
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        text_ = all.str();
        std::filesystem::remove(path_);
        // Still shown, for a look at a failing run.
        std::fputs(text_.c_str(), stderr);
    }
    return text_;
}

} // namespace hosttest
