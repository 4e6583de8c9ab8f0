/*
 * Checks what the leaderboard and user profile helpers have in common: the stored identity, name
 * validation, the base address and the lifetime of posted responses. The identity tests write to
 * the user defaults first and then ask for a shared helper, because later calls return the
 * instance already made. The lifetime tests hand a reference counted probe to a response and read
 * its destruction counter after each release, so the counter shows which owner was the last.
 */
#include "support/ServiceFixture.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "engine/scene/NotificationCenter.h"
#include "support/HostRecord.h"
#include "platform/FVCSResponse.h"
#include "platform/LeaderboardHelper.h"
#include "platform/UserProfileHelper.h"

#include <string>

using Tessaly::FVCSResponse;
using Tessaly::LeaderboardHelper;
using Tessaly::PlatformServiceHelper;
using Tessaly::UserProfileHelper;

namespace {

// Counts its own destruction, to see who keeps it alive.
class Probe : public engine::Ref {
public:
    // The counter belongs to the caller and must outlive the probe, because the destructor writes
    // through this pointer.
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override { ++*destroyed_; }

private:
    int* destroyed_;
};

class ServiceHelper : public svctest::ServiceFixture {
protected:
    // Leaves the three keys as an earlier run would have. Call it before the first sharedHelper of
    // the class under test, or the instance already made will not pick the values up.
    void storeIdentity(const char* game, const char* device, const char* display)
    {
        auto* defaults = engine::UserDefaults::getInstance();
        defaults->setStringForKey(Keys::kLeaderboardGame, game);
        defaults->setStringForKey(Keys::kLeaderboardDeviceName, device);
        defaults->setStringForKey(Keys::kLeaderboardDisplayName, display);
        defaults->flush();
    }
    // The fallback "?" keeps an absent key from looking like one that holds empty text.
    std::string stored(const char* key) { return engine::UserDefaults::getInstance()->getStringForKey(key, "?"); }
};

// The stored game differs from the requested one. The helper still takes over the device and
// display names, yet blanks the three stored keys, so nothing of the other game's identity remains
// saved until a later save.
TEST_F(ServiceHelper, AnotherGamesStoredIdentityIsClearedButKeptInMemory)
{
    storeIdentity("com.other.game", "dev-b", "Bea");
    LeaderboardHelper* helper = LeaderboardHelper::sharedHelper("com.example.party");
    ASSERT_NE(helper, nullptr);
    EXPECT_STREQ(helper->getGame(), "com.example.party");
    EXPECT_STREQ(helper->getDeviceName(), "dev-b");
    EXPECT_STREQ(helper->getDisplayName(), "Bea");
    EXPECT_EQ(stored(Keys::kLeaderboardGame), "");
    EXPECT_EQ(stored(Keys::kLeaderboardDeviceName), "");
    EXPECT_EQ(stored(Keys::kLeaderboardDisplayName), "");
    // Later calls keep the first instance whatever game they name.
    EXPECT_EQ(LeaderboardHelper::sharedHelper("com.third.game"), helper);
    EXPECT_STREQ(helper->getGame(), "com.example.party");
}

TEST_F(ServiceHelper, TheSameGamesIdentityIsKeptAndSaved)
{
    storeIdentity("com.example.party", "dev-a", "Ann");
    UserProfileHelper* helper = UserProfileHelper::sharedHelper("com.example.party");
    EXPECT_STREQ(helper->getDeviceName(), "dev-a");
    EXPECT_EQ(stored(Keys::kLeaderboardDeviceName), "dev-a");
    // reset clears the stored keys but not the members. The save that follows writes the same game
    // and names back without their being set again, which shows that they survived in memory.
    helper->reset();
    EXPECT_EQ(stored(Keys::kLeaderboardGame), "");
    helper->save();
    EXPECT_EQ(stored(Keys::kLeaderboardGame), "com.example.party");
    EXPECT_EQ(stored(Keys::kLeaderboardDeviceName), "dev-a");
    EXPECT_EQ(stored(Keys::kLeaderboardDisplayName), "Ann");
}

TEST_F(ServiceHelper, NoGameMeansTheHostsPackageNameAndLongTextsAreCut)
{
    zxtest::setHostText("getBundleId", "com.host.package");
    // Each helper class has its own shared instance, so creating this one does not stop the
    // leaderboard helper below from reading the identity stored in between.
    EXPECT_STREQ(UserProfileHelper::sharedHelper()->getGame(), "com.host.package");

    std::string longName(150, 'n');
    storeIdentity("com.example.party", longName.c_str(), "");
    LeaderboardHelper* helper = LeaderboardHelper::sharedHelper("com.example.party");
    // kNameSize includes the terminating null, so the 150 characters are cut to kNameSize - 1
    // instead of being rejected.
    EXPECT_EQ(std::string(helper->getDeviceName()), std::string(PlatformServiceHelper::kNameSize - 1, 'n'));
}

TEST_F(ServiceHelper, OnlyLettersDigitsAndSpacesAreValidNames)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Empty text passes because it has no offending character. The accented letter is two UTF-8
    // bytes outside ASCII and fails, and a tab fails although it is white space: the plain space
    // is the one separator accepted.
    for (const Case& c : {Case{"Player 1", true}, Case{"", true}, Case{"abc XYZ 09", true}, Case{"a_b", false},
                          Case{"a-b", false}, Case{"caf\xC3\xA9", false}, Case{"tab\t", false}}) {
        EXPECT_EQ(PlatformServiceHelper::string_is_valid(c.text), c.valid) << c.text;
    }
    // The sense is inverted here: true means the character makes a name invalid.
    EXPECT_TRUE(PlatformServiceHelper::is_not_alnum_space('_'));
    EXPECT_FALSE(PlatformServiceHelper::is_not_alnum_space(' '));
    EXPECT_FALSE(PlatformServiceHelper::is_not_alnum_space('q'));
}

TEST_F(ServiceHelper, TheBaseAddressIsTheLeaderboardOfThePlatformHost)
{
    char url[256];
    LeaderboardHelper::sharedHelper("g")->getURL(url, sizeof(url));
    EXPECT_EQ(std::string(url), "http://127.0.0.1:" + std::to_string(server_->port()) + "/leaderboard");
    char tiny[8];
    LeaderboardHelper::sharedHelper("g")->getURL(tiny, sizeof(tiny));
    EXPECT_STREQ(tiny, "http://") << "cut to the buffer, never past it";
}

TEST_F(ServiceHelper, AResponseHoldsItsDataOnlyWhileItLives)
{
    int destroyed = 0;
    auto* first = new Probe(&destroyed);
    auto* second = new Probe(&destroyed);
    // The response takes its own reference. The probe goes from one to two here and back to one at
    // the release below, so it stays alive through the response alone.
    auto* response = new FVCSResponse(FVCSResponse::ErrorStatus, first, "a message longer than nothing");
    first->release();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(response->getData(), first);
    EXPECT_STREQ(response->getMessage(), "a message longer than nothing");

    response->setData(first); // the same object again changes nothing
    EXPECT_EQ(destroyed, 0);
    // Swapping the data drops the last reference to the first probe, hence a count of 1. The
    // second then has two owners, the test and the response, until the test releases its share.
    response->setData(second);
    EXPECT_EQ(destroyed, 1);
    second->release();
    EXPECT_EQ(destroyed, 1);
    response->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ServiceHelper, APostedResponseIsGoneAtTheEndOfTheFrameUnlessKept)
{
    int destroyed = 0;
    auto* data = new Probe(&destroyed);
    engine::Ref* seenData = nullptr;
    int seenCode = -1;
    // Serves only as the identity under which the callback is registered and later removed.
    engine::Ref watcher;
    engine::NotificationCenter::getInstance()->addObserver(&watcher, "LeaderboardHelper_getrank",
                                                           [&](engine::Ref* object) {
                                                               auto* r = static_cast<FVCSResponse*>(object);
                                                               seenCode = r->getErrorCode();
                                                               seenData = r->getData();
                                                           });
    LeaderboardHelper::sharedHelper("g")->postNotification("LeaderboardHelper_getrank", FVCSResponse::ErrorNone, data,
                                                          nullptr);
    data->release();
    // No frame has run yet, so the observer was called inside postNotification itself.
    EXPECT_EQ(seenCode, FVCSResponse::ErrorNone);
    // seenData is a raw pointer that nobody retained; it can be compared here because the response
    // still holds the object.
    EXPECT_EQ(seenData, data);
    EXPECT_EQ(destroyed, 0); // still held by the response, which waits for the frame's end
    frames(1);
    EXPECT_EQ(destroyed, 1);
    // The callback refers to local variables and to watcher on the stack, so it must be removed
    // before they go out of scope.
    engine::NotificationCenter::getInstance()->removeAllObservers(&watcher);
}

} // namespace
