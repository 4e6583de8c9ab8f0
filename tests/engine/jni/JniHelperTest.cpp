/*
 * Runs JniHelper against a real JVM living in the test process, calling static methods of a small
 * Java class and checking what crosses in each direction. A global test environment starts the VM
 * before the first test, and the tests share it. A lookup fills a JniMethodInfo with the thread's
 * env, a class reference and a method ID; the test then makes the call, clears any Java exception
 * and deletes the local references it got. Other tests cover failed lookups, threads the VM does
 * not know yet, and having no VM, which is put back at the end because the VM pointer is shared
 * state.
 */
#include "engine/jni/JniHelper.h"

#include "engine/base/Log.h"
#include "support/TestJvm.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

// Registered during static initialisation, so it is in place before the tests start. GoogleTest
// owns the environment object, so nothing here deletes it.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_JNI_TEST_CLASSES));

// Captures log lines for the duration of a test.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture()
    {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // The sink holds a pointer to this object, so it is removed before lines is destroyed.
    ~LogCapture() { engine::setLogSink(nullptr); }
};

// Passes both text and number whatever the signature says: the VM reads variadic arguments by the
// method's own signature, so a "()" method reads neither. A failed lookup gives a marker text,
// which then shows up in the caller's comparison.
std::string callStringMethod(const char* name, const char* signature, const std::string& text, int number)
{
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, "jnitest/Echo", name, signature)) {
        return "<lookup failed>";
    }
    jstring arg = JniHelper::newStringUTF(info.env, text);
    auto result = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID, arg, number));
    // Few JNI functions may be called while a Java exception is pending, so it is cleared before
    // the result is converted.
    JniHelper::clearException(info.env);
    std::string out = JniHelper::jstring2string(result);
    // This thread is not inside a native method called from Java, so no return to Java frees its
    // local references; they go here by hand.
    info.env->DeleteLocalRef(result);
    info.env->DeleteLocalRef(arg);
    info.env->DeleteLocalRef(info.classID);
    return out;
}

} // namespace

TEST(JniHelper, CallsStaticMethodWithStringAndIntAndReadsBooleanAndString)
{
    ASSERT_NE(JniHelper::getJavaVM(), nullptr);
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "jnitest/Echo", "accept", "(Ljava/lang/String;I)Z"));
    ASSERT_NE(info.env, nullptr);
    ASSERT_NE(info.classID, nullptr);
    ASSERT_NE(info.methodID, nullptr);

    // Non-ASCII text must survive the trip as UTF-8: three code points.
    jstring text = JniHelper::newStringUTF(info.env, "h\xC3\xA9\xE2\x82\xAC");
    // The text is 6 bytes (1 + 2 + 3) but 3 code points, so 3 is accepted and 7 is not.
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID, text, 3), JNI_TRUE);
    EXPECT_FALSE(JniHelper::clearException(info.env));
    EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID, text, 7), JNI_FALSE);
    EXPECT_FALSE(JniHelper::clearException(info.env));
    info.env->DeleteLocalRef(text);
    info.env->DeleteLocalRef(info.classID);

    // Java remembers the arguments of the latest accept call, here the one with 7, so this has to
    // come after both calls above.
    EXPECT_EQ(callStringMethod("last", "()Ljava/lang/String;", "", 0), "h\xC3\xA9\xE2\x82\xAC#7");
    EXPECT_EQ(callStringMethod("repeat", "(Ljava/lang/String;I)Ljava/lang/String;", "ab", 3), "ababab");
}

// JNI's own NewStringUTF expects modified UTF-8, which has no four-byte sequences, so standard
// UTF-8 beyond U+FFFF needs conversion in both directions.
TEST(JniHelper, TextsOutsideTheBasicPlaneAndMalformedBytesCrossSafely)
{
    struct Case {
        const char* label;
        std::string text;
        int codePoints;        // as Java counts them
        std::string roundTrip;  // what comes back from Java
    };
    // EF BF BD is U+FFFD, the replacement character. Each byte that cannot be decoded becomes one
    // of its own: "z E2 82" gives z and two replacements, 3 code points, and the overlong C0 AF
    // gives two and never a slash. The literal before "b" is split because b is a hex digit and
    // would be taken into the \x80 escape.
    const Case cases[] = {
        {"emoji", "a\xF0\x9F\x98\x80" "b", 3, "a\xF0\x9F\x98\x80" "b"},
        {"highest code point", "\xF4\x8F\xBF\xBF", 1, "\xF4\x8F\xBF\xBF"},
        {"stray byte", "x\xFFy", 3, "x\xEF\xBF\xBDy"},
        {"cut sequence", "z\xE2\x82", 3, "z\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", 2, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "jnitest/Echo", "accept", "(Ljava/lang/String;I)Z"));
        jstring text = JniHelper::newStringUTF(info.env, c.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(info.env->CallStaticBooleanMethod(info.classID, info.methodID, text, c.codePoints), JNI_TRUE);
        EXPECT_FALSE(JniHelper::clearException(info.env));
        EXPECT_EQ(JniHelper::jstring2string(info.env, text), c.roundTrip);
        info.env->DeleteLocalRef(text);
        info.env->DeleteLocalRef(info.classID);
    }
    // Here the text returns in a new string built by Java, not in the one that was passed in.
    EXPECT_EQ(callStringMethod("repeat", "(Ljava/lang/String;I)Ljava/lang/String;", "\xF0\x9F\x8E\xB2", 2),
              "\xF0\x9F\x8E\xB2\xF0\x9F\x8E\xB2");
}

// JNI itself looks classes up by slashed names, so a dotted one works only if the helper converts
// it.
TEST(JniHelper, AcceptsDottedClassName)
{
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "jnitest.Echo", "nothing", "()Ljava/lang/String;"));
    info.env->DeleteLocalRef(info.classID);
}

TEST(JniHelper, FailedLookupsReturnFalseLogAndLeaveNoPendingException)
{
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
    };
    const Case cases[] = {
        {"jnitest/Missing", "accept", "(Ljava/lang/String;I)Z"},  // no such class
        {"jnitest/Echo", "acceptz", "(Ljava/lang/String;I)Z"},    // no such method
        {"jnitest/Echo", "accept", "(Ljava/lang/String;)Z"},      // wrong arguments
        {"jnitest/Echo", "accept", "(Ljava/lang/String;I)V"},     // wrong return type
        {"jnitest/Echo", "accept", "not a signature"},            // malformed
        {"", "accept", "(Ljava/lang/String;I)Z"},                 // empty class path
        {nullptr, "accept", "(Ljava/lang/String;I)Z"},
        {"jnitest/Echo", nullptr, "(Ljava/lang/String;I)Z"},
        {"jnitest/Echo", "accept", nullptr},
    };
    // Fetched separately, since a failed lookup gives no promise about info.env.
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    for (const Case& c : cases) {
        // Building a std::string from a null pointer is undefined, so null fields are replaced
        // before they are joined.
        SCOPED_TRACE(std::string(c.classPath ? c.classPath : "(null)") + " " + (c.method ? c.method : "(null)") +
                     " " + (c.signature ? c.signature : "(null)"));
        // A new capture for each case, so the count of one line below belongs to this lookup
        // alone.
        LogCapture capture;
        JniMethodInfo info;
        info.methodID = reinterpret_cast<jmethodID>(1);  // a stale value must not survive a failed lookup
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.classPath, c.method, c.signature));
        EXPECT_EQ(info.methodID, nullptr);
        EXPECT_EQ(info.classID, nullptr);
        // A failed class or method lookup in JNI leaves a Java exception pending, which would
        // spoil the caller's next JNI call unless the helper clears it.
        EXPECT_FALSE(env->ExceptionCheck());
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_EQ(capture.lines[0].rfind("Failed to ", 0), 0u) << capture.lines[0];
    }
    // The VM is still usable afterwards.
    EXPECT_EQ(callStringMethod("repeat", "(Ljava/lang/String;I)Ljava/lang/String;", "x", 2), "xx");
}

TEST(JniHelper, NullJavaStringReadsAsEmptyText)
{
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
    EXPECT_EQ(JniHelper::jstring2string(JniHelper::getEnv(), nullptr), "");
    JniMethodInfo info;
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "jnitest/Echo", "nothing", "()Ljava/lang/String;"));
    auto result = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    // No exception was pending, so the null below is the method's real return value and not the
    // trace of a failed call.
    EXPECT_FALSE(JniHelper::clearException(info.env));
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(JniHelper::jstring2string(result), "");
    info.env->DeleteLocalRef(info.classID);
}

TEST(JniHelper, AttachesOtherThreadsAndDetachesThemWhenTheyEnd)
{
    // Thread.activeCount() counts the live threads in the caller's group; a natively attached
    // thread joins the main group by default, so it raises the count by one. The lookup attaches
    // the calling thread if need be, and -1 marks a failed one.
    auto activeThreads = [] {
        JniMethodInfo info;
        if (!JniHelper::getStaticMethodInfo(info, "java/lang/Thread", "activeCount", "()I")) {
            return -1;
        }
        jint count = info.env->CallStaticIntMethod(info.classID, info.methodID);
        JniHelper::clearException(info.env);
        info.env->DeleteLocalRef(info.classID);
        return static_cast<int>(count);
    };
    const int before = activeThreads();
    ASSERT_GT(before, 0);

    // Written by the worker and read only after join(), so no lock is needed.
    int during = -1;
    jint statusBefore = JNI_OK;
    std::string fromThread;
    std::thread worker([&] {
        JNIEnv* unused = nullptr;
        // Asks the VM directly, which does not attach the thread. It must come before the first
        // JniHelper call, or the thread would already be attached.
        statusBefore = JniHelper::getJavaVM()->GetEnv(reinterpret_cast<void**>(&unused), JNI_VERSION_1_6);
        during = activeThreads();
        fromThread = callStringMethod("repeat", "(Ljava/lang/String;I)Ljava/lang/String;", "t", 2);
    });
    worker.join();

    EXPECT_EQ(statusBefore, JNI_EDETACHED);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(fromThread, "tt");
    // Back to the first count: the worker was detached when it ended, without asking for it.
    EXPECT_EQ(activeThreads(), before);
}

TEST(JniHelper, WithoutVmEveryCallFailsAtOnce)
{
    // The other tests need this VM, so it is restored on the last line. Only EXPECT checks stand
    // in between, as a failed ASSERT would return early and leave the process without one.
    JavaVM* vm = JniHelper::getJavaVM();
    JniHelper::setJavaVM(nullptr);
    LogCapture capture;
    JniMethodInfo info;
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "jnitest/Echo", "accept", "(Ljava/lang/String;I)Z"));
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "jnitest/Echo", "nothing", "()Ljava/lang/String;"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(JniHelper::jstring2string(nullptr), "");
    // Reported once, not on every skipped call.
    EXPECT_EQ(capture.lines.size(), 1u);
    JniHelper::setJavaVM(vm);
}
