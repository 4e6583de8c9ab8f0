/*
 * Drives the native-to-Java bridge against recording host classes in a JVM and checks both ends of
 * a call: what the host received and what the native caller got back. A test first scripts the
 * host's answers, then calls the bridge, then takes the record. Taking the record empties it, and
 * it is compared as whole text, so order, missing calls and extra calls all count. The ad view
 * tests add a helper object on the Java side, whose record must agree with the state the native
 * node keeps.
 */
#include "bridge/AdView.h"
#include "bridge/HostBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/jni/JniHelper.h"
#include "support/TestJvm.h"
#include "support/HostRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

// Registering during static initialisation puts the environment in place before the tests run.
// gtest owns the object and deletes it, so nothing here may.
const auto* const g_jvm = ::testing::AddGlobalTestEnvironment(new zxtest::JvmEnvironment(ZX_RECORDING_HOST_CLASSES));

class HostBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a VM.
        ASSERT_NE(zxtest::testJvm(), nullptr);
        // Scripted answers must not carry over: one test sets isConnectedInternet to false, and a
        // later one expects it to be true.
        zxtest::resetHost();
    }
    // The pool may still hold nodes made by create(). An ad view destroyed later would send its
    // nativeDelete while another test is recording.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

// An `out` buffer with guard bytes on both sides, to see that a copy stays inside it.
template <size_t N>
struct Guarded {
    // Char arrays need no padding, so the guards touch `out` directly: a write one byte past its
    // end changes after[0].
    char before[16];
    char out[N];
    char after[16];
    Guarded()
    {
        std::memset(before, 'G', sizeof(before));
        // Filled with a visible character and not with zeros, so a missing terminator cannot be
        // hidden by a zero that was already there.
        std::memset(out, 'x', sizeof(out));
        std::memset(after, 'G', sizeof(after));
    }
    bool guardsIntact() const
    {
        // The bound is the size of both guard arrays and has to change with them.
        for (size_t i = 0; i < 16; ++i) {
            if (before[i] != 'G' || after[i] != 'G') {
                return false;
            }
        }
        return true;
    }
};

// Steps from lead byte to lead byte and checks that the bytes each one asks for are there. For "a"
// followed by a lone 0xC3, i is 1 and the length 2, so 1 + 2 exceeds the size of 2 and the text is
// rejected. It checks the byte structure, not the code point values.
bool validUtf8(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead give the length: 0xC3 >> 5 is 6, 0xE2 >> 4 is 14, 0xF0 >> 3 is
        // 30. A continuation byte such as 0xA9 matches none of these and gives 0.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

} // namespace

TEST_F(HostBridge, EveryCallReachesItsHostMethodWithItsArgumentsAndReturnsTheAnswer)
{
    for (const zxtest::BridgeCase& c : zxtest::bridgeCases()) {
        SCOPED_TRACE(c.label);
        std::string result = c.call();
        // Taken once per case, so a line left by one case cannot satisfy the next.
        EXPECT_EQ(zxtest::takeHostRecord(), c.hostRecord);
        EXPECT_EQ(result, c.hostResult);
    }
}

TEST_F(HostBridge, FalseAnswersReadFalse)
{
    zxtest::setHostFlag("vorlane_isLoggedin", false);
    zxtest::setHostFlag("isConnectedInternet", false);
    zxtest::setHostFlag("detectInstalled", false);
    EXPECT_FALSE(Tessaly::vorlane_isLoggedin());
    EXPECT_FALSE(Tessaly::isConnectedInternet());
    EXPECT_FALSE(Tessaly::detectInstalled("com.example.other"));
}

TEST_F(HostBridge, NullAnswersGiveTheEmptyResultOfEachGetter)
{
    for (const char* method : {"getFacebookToken", "migme_getUserID", "migme_getProfileText", "migme_getUserEmail",
                               "getUDID", "getVersionID", "getBundleString:AdMobId"}) {
        // A name with a colon scripts getBundleString for that one key, so one key can be null
        // while another has a value.
        zxtest::setHostText(method, nullptr);
    }
    // The token getter passes null on, while the three getters below turn it into empty text. Only
    // callers of this one have to expect a null pointer.
    EXPECT_EQ(Tessaly::getFacebookToken(), nullptr);
    for (auto getter : {Tessaly::migme_getUserID, Tessaly::migme_getProfileText, Tessaly::migme_getUserEmail}) {
        const char* text = getter();
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
    }

    // The stale text shows that the buffer is ended at its first byte even when there is nothing
    // to copy.
    char udid[100] = "stale";
    Tessaly::getUDID(udid);
    EXPECT_STREQ(udid, "");
    char version[100] = "stale";
    Tessaly::getVersionID(version);
    EXPECT_STREQ(version, "");

    char id[500] = "stale";
    EXPECT_FALSE(Tessaly::getBundleString("AdMobId", id));
    EXPECT_STREQ(id, "");
    // An empty value is as good as none.
    zxtest::setHostText("getBundleString:EventVersion", "");
    char value[500] = "stale";
    EXPECT_FALSE(Tessaly::getBundleString("EventVersion", value));
    EXPECT_STREQ(value, "");
}

TEST_F(HostBridge, AHostThatThrowsReadsAsAnEmptyAnswerAndLeavesNoPendingException)
{
    for (const char* method : {"Activity.getUDID", "Activity.vorlane_isLoggedin", "Activity.migme_getUserID",
                               "Activity.openURL"}) {
        // Throwing is set by class and method, as in the record; texts and flags are set by the
        // method name alone.
        zxtest::setHostThrowing(method);
    }
    char udid[100] = "stale";
    Tessaly::getUDID(udid);
    EXPECT_STREQ(udid, "");
    EXPECT_FALSE(Tessaly::vorlane_isLoggedin());
    const char* id = Tessaly::migme_getUserID();
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "");
    Tessaly::openURL("https://example.test");
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    // JNI forbids most calls while an exception is pending, so one left behind would upset the
    // next call on this thread, in the bridge or elsewhere.
    EXPECT_FALSE(env->ExceptionCheck());
    // The next call goes through as usual.
    EXPECT_TRUE(Tessaly::isConnectedInternet());
    // The throwing methods are recorded too, so the empty answers above come from the exception
    // and not from calls that were never made.
    EXPECT_EQ(zxtest::takeHostRecord(), "Activity.getUDID()Ljava/lang/String;\n"
                                        "Activity.vorlane_isLoggedin()Z\n"
                                        "Activity.migme_getUserID()Ljava/lang/String;\n"
                                        "Activity.openURL(Ljava/lang/String;)V|https://example.test\n"
                                        "Activity.isConnectedInternet()Z");
}

TEST_F(HostBridge, SharedBufferHoldsOnlyTheLatestAnswer)
{
    zxtest::setHostText("migme_getUserID", "user-17");
    zxtest::setHostText("migme_getUserEmail", "ann@example.test");
    const char* id = Tessaly::migme_getUserID();
    ASSERT_NE(id, nullptr);
    EXPECT_STREQ(id, "user-17");
    const char* email = Tessaly::migme_getUserEmail();
    // Both getters return the same buffer, so the second call overwrites what `id` points to. A
    // caller that needs both answers must copy the first before asking for the second.
    EXPECT_EQ(id, email);
    EXPECT_STREQ(id, "ann@example.test");
}

TEST_F(HostBridge, LongAnswersAreCutInsideTheDestinationOnACharacterBoundary)
{
    // 300 bytes: 'a' then two-byte characters, so a cut at 99 bytes lands inside one.
    std::string longText = "a";
    // The length runs 1, 3, 5 and so on, so the loop ends at 301 bytes, well over the 100 of the
    // destination.
    while (longText.size() < 300) {
        longText += "\xC3\xA9";
    }
    zxtest::setHostText("getUDID", longText.c_str());
    Guarded<100> small;
    Tessaly::getUDID(small.out);
    EXPECT_TRUE(small.guardsIntact());
    std::string got(small.out);
    // One byte for 'a' and 49 whole two-byte characters make 99, which with the terminator fills
    // the buffer exactly.
    EXPECT_EQ(got.size(), 99u);
    EXPECT_EQ(longText.compare(0, got.size(), got), 0);
    EXPECT_TRUE(validUtf8(got));

    std::string bundle(700, 'k');
    zxtest::setHostText("getBundleString:AdMobFsId", bundle.c_str());
    Guarded<500> big;
    // A cut value still counts as found: the result tells whether there was text, not whether all
    // of it fitted.
    EXPECT_TRUE(Tessaly::getBundleString("AdMobFsId", big.out));
    EXPECT_TRUE(big.guardsIntact());
    EXPECT_EQ(std::string(big.out), bundle.substr(0, 499));

    // A cut three-byte character is dropped whole.
    zxtest::setHostText("getDeviceCountry", "ab\xE2\x82\xAC");
    // Five bytes leave room for four of text: 'a', 'b' and two of the three bytes of the last
    // character. Those two are dropped, so two characters remain.
    char tiny[5];
    Tessaly::getDeviceCountry(tiny);
    EXPECT_STREQ(tiny, "ab");

    std::string huge(Tessaly::kSharedResultCapacity + 100, 'e');
    zxtest::setHostText("migme_getUserEmail", huge.c_str());
    const char* email = Tessaly::migme_getUserEmail();
    ASSERT_NE(email, nullptr);
    // The text is plain ASCII, so no character boundary shortens it further and only the
    // terminator's byte is lost.
    EXPECT_EQ(std::strlen(email), Tessaly::kSharedResultCapacity - 1);
}

TEST_F(HostBridge, TextsKeepTheirCharacters)
{
    // Six three-byte characters. For these, JNI's modified UTF-8 has the same bytes as standard
    // UTF-8, so both directions can be compared byte for byte.
    const char* thai = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5";
    Tessaly::sendMultiplayerMessage(thai);
    EXPECT_EQ(zxtest::takeHostRecord(), std::string("Activity.sendMultiplayerMessage(Ljava/lang/String;)V|") + thai);
    zxtest::setHostText("getDeviceLanguage", thai);
    char language[100];
    Tessaly::getDeviceLanguage(language);
    EXPECT_STREQ(language, thai);
    // A null text argument reaches the host as a Java null.
    Tessaly::openURL(nullptr);
    EXPECT_EQ(zxtest::takeHostRecord(), "Activity.getDeviceLanguage()Ljava/lang/String;\n"
                                        "Activity.openURL(Ljava/lang/String;)V|null");
}

// Runs after the helper has been handed over; the helper stays for the rest of the process.
class AdViewWithHelper : public HostBridge {
protected:
    void SetUp() override
    {
        HostBridge::SetUp();
        zxtest::bindHostNatives();
        // The helper is static state of AdView, so only the first test to get here hands it over
        // and the later ones find it set.
        if (!AdView::helperClass()) {
            zxtest::initAdHelper();
        }
        ASSERT_NE(AdView::helperClass(), nullptr);
        ASSERT_NE(AdView::helperObject(), nullptr);
        // Drops anything recorded during the set-up, so a test's expected record starts with its
        // own first call.
        zxtest::takeHostRecord();
    }
};

TEST_F(AdViewWithHelper, ShowAdsCreatesAlignsAttachesAndLoadsABannerAtTheBottom)
{
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    zxtest::setHostText("getBundleString:AdMobId", "unit-42");
    Tessaly::showAds(parent.get(), 5, false);
    // The order matters: the unit id is read before nativeInit receives it, and alignment and
    // parent are set before the ad is loaded. A false last argument gives the vertical alignment
    // -1; true, further down, gives 1.
    EXPECT_EQ(zxtest::takeHostRecord(), "Activity.getBundleString(Ljava/lang/String;)Ljava/lang/String;|AdMobId\n"
                                        "AdMobHelper.nativeInit(ILjava/lang/String;)V|0|unit-42\n"
                                        "AdMobHelper.nativeSetAlignment(II)V|0|-1\n"
                                        "AdMobHelper.nativeSetParent(I)V|parent\n"
                                        "AdMobHelper.nativeLoadAd()V");
    ASSERT_EQ(parent->getChildrenCount(), 1u);
    auto* view = dynamic_cast<AdView*>(parent->getChildren()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLocalZOrder(), 5);
    EXPECT_EQ(view->getHorizontalAlignment(), 0);
    EXPECT_EQ(view->getVerticalAlignment(), -1);

    Tessaly::showAds(parent.get(), 1, true);
    EXPECT_NE(zxtest::takeHostRecord().find("AdMobHelper.nativeSetAlignment(II)V|0|1\n"), std::string::npos);

    // The views die with the parent, and the helper hears it.
    engine::AutoreleasePool::instance().drain();
    // With the pool drained, this drops the last reference to the parent, and its children go with
    // it. Two showAds calls made two views, hence two nativeDelete lines.
    parent.reset();
    EXPECT_EQ(zxtest::takeHostRecord(), "AdMobHelper.nativeDelete()V\nAdMobHelper.nativeDelete()V");
}

TEST_F(AdViewWithHelper, OperationsTellTheHelperAndKeepTheNodeState)
{
    engine::RefPtr<AdView> view(AdView::create(2, nullptr));
    ASSERT_NE(view.get(), nullptr);
    // The starting values -1, 1 and 0 all differ from the 1, 0 and 3 set below, so a setter that
    // did nothing would be noticed.
    EXPECT_EQ(view->getHorizontalAlignment(), -1);
    EXPECT_EQ(view->getVerticalAlignment(), 1);
    EXPECT_EQ(view->getUsedLocation(), 0);
    engine::RefPtr<engine::Node> parent(engine::Node::create());

    view->setParent(parent.get());
    view->setVisible(false);
    view->useLocation(3);
    view->setAlignment(1, 0);
    view->loadAd();
    view->setParent(nullptr);
    // The parent crosses as an int, which the record shows as "parent" for the node and 0 for
    // null. No nativeDelete appears, because `view` still holds its reference.
    EXPECT_EQ(zxtest::takeHostRecord(), "AdMobHelper.nativeInit(ILjava/lang/String;)V|2|null\n"
                                        "AdMobHelper.nativeSetParent(I)V|parent\n"
                                        "AdMobHelper.nativeSetVisible(Z)V|false\n"
                                        "AdMobHelper.nativeUseLocation(I)V|3\n"
                                        "AdMobHelper.nativeSetAlignment(II)V|1|0\n"
                                        "AdMobHelper.nativeLoadAd()V\n"
                                        "AdMobHelper.nativeSetParent(I)V|0");
    EXPECT_NE(AdView::lastMethodID(), nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getUsedLocation(), 3);
    EXPECT_EQ(view->getHorizontalAlignment(), 1);
    EXPECT_EQ(view->getVerticalAlignment(), 0);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(AdViewWithHelper, AttachesAForeignThreadOnlyForTheCallAndLeavesAttachedThreadsAttached)
{
    JavaVM* vm = zxtest::testJvm();
    engine::RefPtr<AdView> view(AdView::create(0, "unit"));
    jint before = 0;
    jint after = 0;
    std::thread worker([&] {
        JNIEnv* env = nullptr;
        // GetEnv reports JNI_EDETACHED for a thread the VM does not know. Asking before and after
        // the call shows that the bridge attached the thread itself and detached it again.
        before = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        view->useLocation(7);
        after = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    });
    // The join also orders the worker's writes to the plain variables before they are read here.
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_EQ(after, JNI_EDETACHED);

    // This thread was attached before the call, so the bridge must leave it so: detaching it would
    // make the JNIEnv pointers it uses invalid.
    view->loadAd();
    JNIEnv* env = nullptr;
    EXPECT_EQ(vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6), JNI_OK);
    EXPECT_EQ(zxtest::takeHostRecord(), "AdMobHelper.nativeInit(ILjava/lang/String;)V|0|unit\n"
                                        "AdMobHelper.nativeUseLocation(I)V|7\n"
                                        "AdMobHelper.nativeLoadAd()V");
}
