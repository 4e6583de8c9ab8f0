// Loads the game's shared library into a JVM the way the host does (System.load from a host class) and
// calls into it from both sides. This executable links none of the game or engine itself, so everything
// it sees happens inside the loaded library.

#include "support/TestJavaVm.h"

#include <jni.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The AddressSanitizer runtime calls this at start-up for its defaults. A JVM may raise and handle
// SIGSEGV in normal running, so the sanitizer must leave that signal to it.
extern "C" const char* __asan_default_options()
{
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

JavaVM* g_vm = nullptr;
std::string g_dataHome;

// Gives the JNIEnv of the calling thread, or null if that thread is not attached. g_vm must be set
// first, which the environment's SetUp does.
JNIEnv* env()
{
    JNIEnv* result = nullptr;
    g_vm->GetEnv(reinterpret_cast<void**>(&result), JNI_VERSION_1_6);
    return result;
}

// A jvalue is a union, so the member filled has to fit the signature: `l` for an object, `i` in
// number() for an int. The string is a local reference and lives only as long as the caller's
// local frame.
jvalue text(JNIEnv* e, const char* utf8)
{
    jvalue v;
    v.l = utf8 ? e->NewStringUTF(utf8) : nullptr;
    return v;
}

jvalue number(int n)
{
    jvalue v;
    v.i = n;
    return v;
}

// Runs a static void method; returns what it threw (as text), or "" when it returned normally.
std::string callStatic(const char* cls, const char* name, const char* signature,
                       std::vector<jvalue> (*makeArgs)(JNIEnv*, const void*) = nullptr, const void* data = nullptr)
{
    JNIEnv* e = env();
    // All local references made below belong to this frame and are freed together by
    // PopLocalFrame, so repeated calls do not pile them up.
    e->PushLocalFrame(16);
    std::string thrown;
    jclass c = e->FindClass(cls);
    jmethodID m = c ? e->GetStaticMethodID(c, name, signature) : nullptr;
    if (!m) {
        // A failed lookup also leaves an exception pending, whose text then replaces this one in
        // the block below.
        thrown = std::string("lookup failed: ") + cls + "." + name + signature;
    } else {
        std::vector<jvalue> args = makeArgs ? makeArgs(e, data) : std::vector<jvalue>{};
        e->CallStaticVoidMethodA(c, m, args.data());
    }
    if (jthrowable error = e->ExceptionOccurred()) {
        // Cleared first, because the lookups and calls that read the error's text are not allowed
        // while it is pending.
        e->ExceptionClear();
        jclass throwable = e->FindClass("java/lang/Throwable");
        jmethodID toString = e->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        auto description = static_cast<jstring>(e->CallObjectMethod(error, toString));
        const char* chars = e->GetStringUTFChars(description, nullptr);
        thrown = chars;
        e->ReleaseStringUTFChars(description, chars);
    }
    e->PopLocalFrame(nullptr);
    return thrown;
}

std::string load(const char* path)
{
    // The lambda captures nothing, since it must convert to a plain function pointer; the path
    // reaches it through `data`.
    return callStatic("bridgetest/Harness", "load", "(Ljava/lang/String;)V",
                      [](JNIEnv* e, const void* data) {
                          return std::vector<jvalue>{text(e, static_cast<const char*>(data))};
                      },
                      path);
}

std::string fire(const char* callback)
{
    // Every callback is fired with the same text and number through one signature.
    return callStatic("bridgetest/Harness", "fire", "(Ljava/lang/String;Ljava/lang/String;I)V",
                      [](JNIEnv* e, const void* data) {
                          return std::vector<jvalue>{text(e, static_cast<const char*>(data)), text(e, "text"),
                                                     number(3)};
                      },
                      callback);
}

std::string takeRecord()
{
    JNIEnv* e = env();
    e->PushLocalFrame(4);
    jclass c = e->FindClass("bridgetest/Record");
    jmethodID m = e->GetStaticMethodID(c, "take", "()Ljava/lang/String;");
    auto all = static_cast<jstring>(e->CallStaticObjectMethod(c, m));
    EXPECT_FALSE(e->ExceptionCheck());
    const char* chars = e->GetStringUTFChars(all, nullptr);
    std::string record = chars;
    e->ReleaseStringUTFChars(all, chars);
    e->PopLocalFrame(nullptr);
    return record;
}

class LoadedLibrary : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Stored data (the points callback writes the currency store) goes to a folder of this run.
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-library-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        g_dataHome = pattern;
        // Set before the library is loaded, so its code finds this folder from the start.
        setenv("XDG_DATA_HOME", g_dataHome.c_str(), 1);

        JNIEnv* e = nullptr;
        ASSERT_EQ(zxtest::createTestJavaVM(ZX_RECORDING_HOST_CLASSES, &g_vm, &e), JNI_OK);
        // A library that fails to load throws in Java, and the error's text then shows up here in
        // place of "".
        ASSERT_EQ(load(ZX_GAME_LIBRARY), "");
    }
    void TearDown() override { std::filesystem::remove_all(g_dataHome); }
};

const auto* const g_library = ::testing::AddGlobalTestEnvironment(new LoadedLibrary);

} // namespace

TEST(GameLibrary, HostNativeMethodsResolveAgainstTheLoadedLibrary)
{
    ASSERT_NE(g_vm, nullptr);
    for (const char* callback :
         {"notifyLoginFacebook", "giveCoins", "notifySponsorPayCoinAdded", "unityVideoAward", "supersonicVideoAward",
          "MultiplayerGeneralCallback", "MultiplayerConnectFailCallback", "MultiplayerGameStart",
          "MultiplayerGameDisconnect", "MultiplayerGameEnd", "MultiplayerInvited", "MultiplayerReceiveMessage",
          "MigmeLoginstatusChangedCallback", "VorlaneLoginstatusChangedCallback", "MigmeSharedCallback",
          "sendAccessToken", "earnedTapPoints"}) {
        SCOPED_TRACE(callback);
        // Java looks for a native method's function when it is first called and throws
        // UnsatisfiedLinkError if there is none, so "" shows that the symbol was found.
        EXPECT_EQ(fire(callback), "");
    }
    EXPECT_EQ(callStatic("bridgetest/Harness", "initAdHelper", "()V"), "");
}

TEST(GameLibrary, OnLoadGivesTheBridgeItsVm)
{
    ASSERT_NE(g_vm, nullptr);
    // Only the loaded library's own JNI_OnLoad could have told its bridge about this VM.
    void* library = dlopen(ZX_GAME_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so null means it
    // was not loaded and no second copy can be tested by mistake.
    ASSERT_NE(library, nullptr);
    // The executable does not link the bridge, so the function is found by its mangled C++ name.
    // Renaming it or changing its parameters changes that name.
    auto isConnected = reinterpret_cast<bool (*)()>(dlsym(library, "_ZN7Tessaly19isConnectedInternetEv"));
    ASSERT_NE(isConnected, nullptr);
    // Empties the record of what earlier tests left.
    takeRecord();
    EXPECT_TRUE(isConnected());
    EXPECT_EQ(takeRecord(), "Activity.isConnectedInternet()Z");
    // Gives back only the reference that dlopen added; the VM keeps the library loaded.
    dlclose(library);
}
