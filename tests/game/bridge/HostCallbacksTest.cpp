/*
 * Fires the host's native callbacks and checks what reaches the game: a notification with its
 * boxed object, or a grant in the currency store. A table pairs callbacks with the posts they must
 * cause, and the fixture's observers turn each post into a line of text for comparison. Calls pass
 * through the main thread queue and run when it is drained. After fireCallback the effect can be
 * checked at once, while after fireCallbackOnly the test drains the queue itself. Tests that grant
 * points work on a currency store in a temporary folder.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "support/TestJvm.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/system/MessageBox.h"
#include "support/HostRecord.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// One row of the table: the first three fields are what the host calls with, the last two what the
// game must post in answer.
struct Callback {
    const char* fire;
    const char* text;
    int number;
    const char* notification;
    std::string object;  // "none", "int:N" or "text:T"
};

const std::vector<Callback>& callbacks()
{
    // Built once on first use; the fixture registers its observers from the same rows the test
    // walks. In the last rows a null text still gives "text:", a boxed empty string, so an
    // observer can unbox it without checking for null.
    static const std::vector<Callback> all = {
        {"notifyLoginFacebook", nullptr, 0, "facebook_login", "none"},
        {"giveCoins", nullptr, 50, "givecoin", "int:50"},
        {"notifySponsorPayCoinAdded", nullptr, 12, "sponserpay_coin", "int:12"},
        {"unityVideoAward", nullptr, 0, "reward_unityvideo_callback", "none"},
        {"supersonicVideoAward", nullptr, 0, "reward_video_callback", "none"},
        {"MultiplayerGeneralCallback", nullptr, 0, "multiplayer_callback", "none"},
        {"MultiplayerConnectFailCallback", nullptr, 0, "multiplayer_ConnectFail", "none"},
        {"MultiplayerGameStart", nullptr, 0, "multiplayer_GameStart", "none"},
        {"MultiplayerGameDisconnect", nullptr, 0, "multiplayer_GameDisconnect", "none"},
        {"MultiplayerGameEnd", nullptr, 0, "multiplayer_GameEnd", "none"},
        {"MultiplayerInvited", nullptr, 0, "multiplayer_Invited", "none"},
        {"MultiplayerReceiveMessage", "S,123456,7", 0, "multiplayer_Ready", "text:S,123456,7"},
        {"MigmeLoginstatusChangedCallback", "ok", 0, "migme_login", "text:ok"},
        {"VorlaneLoginstatusChangedCallback", "Welcome \xE0\xB8\xAA", 0, "vorlane_login", "text:Welcome \xE0\xB8\xAA"},
        {"MigmeSharedCallback", nullptr, 0, "migme_shared", "none"},
        {"sendAccessToken", "tok-9", 0, "FacebookHelper_getaccesstoken", "text:tok-9"},
        // The host is meant to pass real strings; a null one must not bring the game down.
        {"MultiplayerReceiveMessage", nullptr, 0, "multiplayer_Ready", "text:"},
        {"VorlaneLoginstatusChangedCallback", nullptr, 0, "vorlane_login", "text:"},
        {"sendAccessToken", nullptr, 0, "FacebookHelper_getaccesstoken", "text:"},
    };
    return all;
}

// Writes an object in the table's notation: no object is "none", a boxed 50 is "int:50". "other"
// and "value" match no row, so an object of an unexpected type shows up as a failed comparison.
std::string describe(engine::Ref* object)
{
    if (!object) {
        return "none";
    }
    auto* boxed = dynamic_cast<engine::ValueObject*>(object);
    if (!boxed) {
        return "other";
    }
    if (boxed->value().isInt()) {
        return "int:" + std::to_string(boxed->value().asInt());
    }
    if (boxed->value().isString()) {
        return "text:" + boxed->value().asString();
    }
    return "value";
}

// Records every notification of the callbacks' names, so a post under a wrong name shows up too.
class HostCallbacks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(zxtest::testJvm(), nullptr);
        zxtest::bindHostNatives();
        auto* center = engine::NotificationCenter::getInstance();
        for (const Callback& c : callbacks()) {
            // Some names stand in two rows, so the same observer is added for them twice. The
            // exact comparisons in the tests hold only while the center keeps one registration per
            // observer and name.
            center->addObserver(observer_.get(), c.notification, [this, name = std::string(c.notification)](
                                                                     engine::Ref* object) {
                posted_.push_back(name + " " + describe(object));
            });
        }
    }
    void TearDown() override
    {
        // The registered lambdas use `this`, so they have to go before the fixture does.
        engine::NotificationCenter::getInstance()->removeAllObservers(observer_.get());
        engine::AutoreleasePool::instance().drain();
    }

    // Serves only as the key under which handlers are added and removed.
    struct Observer : engine::Ref {
        bool init() { return true; }
    };
    // The pool owns what createAutoreleased returns; this reference keeps the observer alive when
    // the pool is drained.
    engine::RefPtr<Observer> observer_{engine::createAutoreleased<Observer>()};
    std::vector<std::string> posted_;
};

} // namespace

TEST_F(HostCallbacks, EachCallbackPostsItsNotificationOnceWithItsObject)
{
    for (const Callback& c : callbacks()) {
        SCOPED_TRACE(std::string(c.fire) + (c.text ? "" : " (null text)"));
        posted_.clear();
        zxtest::fireCallback(c.fire, c.text, c.number);
        // Comparing the whole list catches a missing post, a second one and one under another
        // row's name.
        EXPECT_EQ(posted_, std::vector<std::string>{std::string(c.notification) + " " + c.object});
    }
}

namespace {

// A fresh writable folder with an empty currency store for one test, forgotten with it.
struct FreshStore {
    FreshStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zx-bridge-XXXXXX").string();
        // mkdtemp writes the chosen name into `pattern`. On failure `path` stays empty, which the
        // tests assert against before they go on.
        if (mkdtemp(pattern.data())) path = pattern;
        engine::FileUtils::getInstance()->setWritablePath(path);
        // Reset after the path is set, so balances held from an earlier folder are forgotten and
        // the next read uses the new one.
        engine::CurrencyInventory::getInstance()->resetForTests();
    }
    ~FreshStore()
    {
        auto* inventory = engine::CurrencyInventory::getInstance();
        // The callback refers to locals of the test, so it is removed before the inventory is used
        // again.
        inventory->setBalanceChangedCallback(nullptr);
        inventory->resetForTests();
        engine::FileUtils::getInstance()->setWritablePath("");
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

} // namespace

TEST_F(HostCallbacks, TapPointsGoIntoTheCurrencyInventory)
{
    namespace fs = std::filesystem;
    FreshStore folder;
    ASSERT_FALSE(folder.path.empty());
    auto* inventory = engine::CurrencyInventory::getInstance();
    std::vector<std::string> reports;
    inventory->setBalanceChangedCallback(
        [&](const std::string& item, int balance) { reports.push_back(item + "=" + std::to_string(balance)); });

    zxtest::fireCallback("earnedTapPoints", nullptr, 30);
    zxtest::fireCallback("earnedTapPoints", nullptr, 5);
    EXPECT_EQ(inventory->balance("currency_cocoa"), 35);
    // The callback reports the new total and not the amount added: 30, then 30 + 5.
    EXPECT_EQ(reports, (std::vector<std::string>{"currency_cocoa=30", "currency_cocoa=35"}));
    // Points are a grant, not a notification.
    EXPECT_TRUE(posted_.empty());

    // The balance is stored, not just held.
    inventory->resetForTests();
    // The reset dropped the balance held in memory, so 35 can only come from the file.
    EXPECT_EQ(inventory->balance("currency_cocoa"), 35);

    // The host reports points once: a store that refuses them (a folder in its place) does not lose them.
    const fs::path store = fs::path(folder.path) / engine::CurrencyInventory::fileName();
    inventory->resetForTests();
    // Moved and not deleted, because the 35 points in it are needed again below. The folder made
    // under its name keeps the store from being written.
    fs::rename(store, store.string() + ".moved");
    fs::create_directory(store);
    engine::MessageBox::clearShownMessages();
    zxtest::fireCallback("earnedTapPoints", nullptr, 7);
    EXPECT_EQ(engine::MessageBox::getShownMessages().size(), 1u) << "the player is told";
    fs::remove(store);
    fs::rename(store.string() + ".moved", store);
    inventory->resetForTests();
    // The 35 from the restored file and the 7 granted while it was blocked. The 7 had to outlast
    // both the refused write and the reset.
    EXPECT_EQ(inventory->balance("currency_cocoa"), 42);
}

// A phone's SDKs call back on threads of their own. Whatever thread calls, the callbacks run on the engine's
// thread before its next frame, in the order they were called, and the currency store is only touched there.
TEST_F(HostCallbacks, CallbacksFromOtherThreadsRunOnTheEngineThreadBeforeTheNextFrame)
{
    FreshStore folder;
    ASSERT_FALSE(folder.path.empty());
    auto* inventory = engine::CurrencyInventory::getInstance();
    // This list and the next have no lock; they rely on the handlers running only on the thread
    // that drains the queue.
    std::vector<std::thread::id> grantedOn;
    inventory->setBalanceChangedCallback([&](const std::string&, int) { grantedOn.push_back(std::this_thread::get_id()); });
    std::vector<std::thread::id> postedOn;
    // A second observer, so its handler for this name stands beside the fixture's own.
    engine::RefPtr<Observer> threads(engine::createAutoreleased<Observer>());
    engine::NotificationCenter::getInstance()->addObserver(threads.get(), "multiplayer_Ready", [&](engine::Ref*) {
        postedOn.push_back(std::this_thread::get_id());
    });

    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::atomic<int> done{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it while the threads run.
        hosts.emplace_back([t, &done] {
            for (int i = 0; i < kEach; ++i) {
                const std::string message = "G," + std::to_string(t) + "," + std::to_string(i);
                zxtest::fireCallbackOnly("MultiplayerReceiveMessage", message.c_str(), 0);
                zxtest::fireCallbackOnly("earnedTapPoints", nullptr, 1);
            }
            ++done;
        });
    }
    // The engine's thread goes on with its frames meanwhile.
    while (done.load() < kThreads) engine::MainThreadQueue::instance().drain();
    for (std::thread& host : hosts) host.join();
    // A callback can be queued after the loop's last drain but before its thread counts itself
    // done, so the totals need one more.
    engine::MainThreadQueue::instance().drain();

    EXPECT_EQ(inventory->balance("currency_cocoa"), kThreads * kEach);
    const std::thread::id engineThread = std::this_thread::get_id();
    ASSERT_EQ(grantedOn.size(), size_t(kThreads * kEach));
    ASSERT_EQ(postedOn.size(), size_t(kThreads * kEach));
    for (const auto& id : grantedOn) EXPECT_EQ(id, engineThread);
    for (const auto& id : postedOn) EXPECT_EQ(id, engineThread);
    // Each host thread's messages arrive in the order it sent them.
    ASSERT_EQ(posted_.size(), size_t(kThreads * kEach));
    // Holds the next index expected from each thread. Threads may interleave freely: "G,0,0",
    // "G,1,0", "G,0,1" passes, but "G,0,2" straight after "G,0,0" fails, because next[0] is 1.
    std::vector<int> next(kThreads, 0);
    for (const std::string& entry : posted_) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(entry.c_str(), "multiplayer_Ready text:G,%d,%d", &t, &i), 2) << entry;
        // Checked before `t` is used as an index.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[size_t(t)]++) << entry;
    }

    // Nothing runs where the host calls: the next frame's queue runs it.
    posted_.clear();
    // The join proves that the host's call has returned, so the empty list below means the post is
    // waiting in the queue.
    std::thread([] { zxtest::fireCallbackOnly("MultiplayerGameStart", nullptr, 0); }).join();
    EXPECT_TRUE(posted_.empty());
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(posted_, std::vector<std::string>{"multiplayer_GameStart none"});

    // The handler refers to locals of this test, and the fixture's TearDown removes only its own
    // observer.
    engine::NotificationCenter::getInstance()->removeAllObservers(threads.get());
}

TEST(HostLibrary, OnLoadKeepsTheVmThatLoadsIt)
{
    JavaVM* vm = zxtest::testJvm();
    ASSERT_NE(vm, nullptr);
    using OnLoad = jint (*)(JavaVM*, void*);
    auto onLoad = reinterpret_cast<OnLoad>(dlsym(RTLD_DEFAULT, "JNI_OnLoad"));
    ASSERT_NE(onLoad, nullptr);
    // Clears the VM already stored, so the last check passes only if the function stores it again.
    engine::JniHelper::setJavaVM(nullptr);
    EXPECT_EQ(onLoad(vm, nullptr), JNI_VERSION_1_6);
    EXPECT_EQ(engine::JniHelper::getJavaVM(), vm);
}
