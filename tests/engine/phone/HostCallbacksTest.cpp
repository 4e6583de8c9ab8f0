// What the engine's host entry does for an application of the test's own once the surface has launched
// it: message boxes, the keyboard and the game's end go to the host's Java class, typed text from the host
// reaches the edit box that has the keyboard, pause and resume reach the application.

#include "engine/phone/PhoneEntry.h"

#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "support/TestJvm.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/system/MessageBox.h"
#include "engine/ui/TextInput.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using engine::PhoneEntry;
using engine::JniHelper;
using engine::JniMethodInfo;

namespace {

const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_HOST_CALLS_CLASSES));

struct Counts {
    int launched = 0;
    int background = 0;
    int foreground = 0;
};
Counts g_counts;

class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        ++g_counts.launched;
        return true;
    }
    void applicationDidEnterBackground() override { ++g_counts.background; }
    void applicationWillEnterForeground() override { ++g_counts.foreground; }
};

class Receiver : public engine::TextInputReceiver {
public:
    bool insertText(const std::string& utf8) override
    {
        text += utf8;
        return true;
    }
    void deleteBackward() override { ++deletes; }
    void submit() override { ++submits; }
    bool wantsNumericKeyboard() const override { return true; }
    std::string text;
    int deletes = 0;
    int submits = 0;
};

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() { engine::setLogSink([this](const std::string& line) { lines.push_back(line); }); }
    ~LogCapture() { engine::setLogSink(nullptr); }
    bool has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

// Calls a static method of a test class; the result of a boolean method, true for a void one.
bool call(const char* cls, const char* name, const char* signature, ...)
{
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, cls, name, signature)) {
        ADD_FAILURE() << cls << "." << name << signature << " not found";
        return false;
    }
    va_list args;
    va_start(args, signature);
    bool result = true;
    if (signature[std::string(signature).size() - 1] == 'Z') {
        result = info.env->CallStaticBooleanMethodV(info.classID, info.methodID, args) == JNI_TRUE;
    } else {
        info.env->CallStaticVoidMethodV(info.classID, info.methodID, args);
    }
    va_end(args);
    EXPECT_FALSE(JniHelper::clearException(info.env)) << name << " threw";
    info.env->DeleteLocalRef(info.classID);
    return result;
}

std::string hostCalls()
{
    JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, "hostcalls/Recorder", "take", "()Ljava/lang/String;")) return "?";
    auto all = static_cast<jstring>(info.env->CallStaticObjectMethod(info.classID, info.methodID));
    EXPECT_FALSE(JniHelper::clearException(info.env));
    std::string text = JniHelper::jstring2string(info.env, all);
    info.env->DeleteLocalRef(all);
    info.env->DeleteLocalRef(info.classID);
    return text;
}

// A JVM binds natives only for libraries its class loader loaded; this executable's own are registered by
// their exported JNI names.
void bindTextNatives()
{
    struct Native {
        const char* name;
        const char* signature;
    };
    const Native natives[] = {{"nativeInsertText", "(Ljava/lang/String;)Z"},
                              {"nativeDeleteBackward", "()Z"},
                              {"nativeTextDone", "()Z"}};
    JNIEnv* env = JniHelper::getEnv();
    jclass cls = env->FindClass(PhoneEntry::kJavaClass);
    ASSERT_NE(cls, nullptr);
    for (const Native& native : natives) {
        const std::string symbol = std::string("Java_org_zxengine_EngineHost_") + native.name;
        void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
        ASSERT_NE(function, nullptr) << "not exported: " << symbol;
        JNINativeMethod method{const_cast<char*>(native.name), const_cast<char*>(native.signature), function};
        ASSERT_EQ(env->RegisterNatives(cls, &method, 1), JNI_OK) << symbol;
    }
    env->DeleteLocalRef(cls);
}

bool insertThroughJava(const std::string& utf8)
{
    JNIEnv* env = JniHelper::getEnv();
    jstring text = JniHelper::newStringUTF(env, utf8);
    bool accepted = call(PhoneEntry::kJavaClass, "nativeInsertText", "(Ljava/lang/String;)Z", text);
    env->DeleteLocalRef(text);
    return accepted;
}

TEST(HostEntryCallbacks, DialogsKeyboardTextLifecycleAndTheEndGoThroughTheHost)
{
    ASSERT_NE(zxtest::testJvm(), nullptr);
    call("hostcalls/Recorder", "install", "()V");
    ASSERT_NO_FATAL_FAILURE(bindTextNatives());
    std::string folder = (std::filesystem::temp_directory_path() / "zx-host-calls-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    auto gl = engine::HeadlessGLContext::create(64, 64);
    ASSERT_NE(gl, nullptr);

    PhoneEntry::setApplicationFactory([] { return std::make_unique<TestApplication>(); });
    ASSERT_TRUE(PhoneEntry::setResourceFolder(folder.c_str()));
    ASSERT_TRUE(PhoneEntry::setWritableFolder(folder.c_str()));
    ASSERT_TRUE(PhoneEntry::surfaceCreated(64, 64));
    EXPECT_EQ(g_counts.launched, 1);
    EXPECT_EQ(engine::Director::getInstance()->getFrameSize().width, 64.f);

    // A message box is the host's dialog while the host can show one, and a log line when it cannot.
    engine::MessageBox::clearShownMessages();
    engine::MessageBox::show("Saved.", "Note");
    EXPECT_EQ(hostCalls(), "showMessageBox|Saved.|Note");
    call("hostcalls/Recorder", "setShowsDialogs", "(Z)V", JNI_FALSE);
    {
        LogCapture log;
        engine::MessageBox::show("Lost.", "Note");
        EXPECT_TRUE(log.has("Note: Lost.")) << "the player is still told, in the log";
    }
    EXPECT_EQ(hostCalls(), "showMessageBox|Lost.|Note");
    const auto& shown = engine::MessageBox::getShownMessages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].presented);
    EXPECT_FALSE(shown[1].presented);

    // The keyboard opens for the edit box, the host's typing reaches it, and it closes again.
    Receiver box;
    engine::TextInput::attach(&box);
    EXPECT_EQ(hostCalls(), "showKeyboard|true|true");
    EXPECT_TRUE(insertThroughJava("Kh\xC3\xA1nh \xF0\x9F\x98\x80"));
    EXPECT_EQ(box.text, "Kh\xC3\xA1nh \xF0\x9F\x98\x80") << "UTF-8 both ways, beyond U+FFFF too";
    EXPECT_TRUE(call(PhoneEntry::kJavaClass, "nativeDeleteBackward", "()Z"));
    EXPECT_TRUE(call(PhoneEntry::kJavaClass, "nativeTextDone", "()Z"));
    EXPECT_EQ(box.deletes, 1);
    EXPECT_EQ(box.submits, 1);
    engine::TextInput::detach(&box);
    EXPECT_EQ(hostCalls(), "showKeyboard|false|false");

    EXPECT_TRUE(PhoneEntry::pause());
    EXPECT_TRUE(PhoneEntry::resume());
    EXPECT_EQ(g_counts.background, 1);
    EXPECT_EQ(g_counts.foreground, 1);
    EXPECT_TRUE(PhoneEntry::surfaceChanged(64, 64)) << "the view's surface after the resume";

    // The game ends: the frame after it asks the host to finish, once, even when the host throws.
    EXPECT_TRUE(PhoneEntry::drawFrame(1'000'000'000));
    EXPECT_EQ(hostCalls(), "");
    engine::Director::getInstance()->end();
    call("hostcalls/Recorder", "setThrowsOnFinish", "(Z)V", JNI_TRUE);
    {
        LogCapture log;
        EXPECT_TRUE(PhoneEntry::drawFrame(1'016'000'000));
        EXPECT_TRUE(log.has("The host's finish threw; the engine goes on.")) << log.lines.size();
        EXPECT_FALSE(PhoneEntry::drawFrame(1'032'000'000));
        EXPECT_TRUE(log.has("Refused the host's frame: the game has finished."));
    }
    EXPECT_EQ(hostCalls(), "finish");

    engine::MessageBox::resetForTests();
    engine::TextInput::setKeyboardListener(nullptr);
    std::filesystem::remove_all(folder);
}

} // namespace
