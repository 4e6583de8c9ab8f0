#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "ScreenTour.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "platform/ServiceSettings.h"
#include "support/GameFixture.h"
#include "support/LookupGuard.h"

#include <chrono>
#include <functional>
#include <thread>

// This program's name look-ups go through the guard linked into it: every name but an address or localhost
// is refused and recorded, so none of these tests asks a name server anything, whatever the code does.
namespace {

using Clock = std::chrono::steady_clock;

class NoNameLookupTest : public zxtest::GameFixture {
protected:
    // Walks every screen (the walk the layout tests and the contact sheets take), each screen's requests
    // included, until done() or the end of the walk.
    void walk(const std::function<bool()>& done = [] { return false; })
    {
        launchApp();
        frames(1);
        for (const screentour::Stop& stop : screentour::stops()) {
            EXPECT_TRUE(stop.enter()) << stop.name;
            if (done()) {
                return;
            }
        }
    }
    // Waits in wall time until every request sent has completed, so a look-up the worker made is seen.
    static void settle()
    {
        auto* client = engine::HttpClient::getInstance();
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (client->pendingCount() > 0 && Clock::now() < until) {
            engine::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(client->pendingCount(), 0u);
    }
};

// Every test process keeps its requests on the loopback: the maker's hosts are never even looked up, from
// the splash through the menus, the store, the event and banner screens to the battle and its results.
TEST_F(NoNameLookupTest, EveryScreenIsReachedWithoutLookingANameUp)
{
    ASSERT_TRUE(engine::HttpClient::isLoopbackOnly());
    walk();
    settle();
    EXPECT_THAT(zxtest::refusedLookups(), ::testing::IsEmpty());
}

// The guard does see the look-ups the requests make: without the rule the walk's first screens look the
// service host up (refused by the guard, so still nothing leaves the machine).
TEST_F(NoNameLookupTest, WithoutTheRuleTheWalkLooksTheServiceHostUp)
{
    engine::HttpClient::setLoopbackOnly(false);
    const auto until = Clock::now() + std::chrono::seconds(30);
    walk([&] {
        engine::MainThreadQueue::instance().drain();
        return !zxtest::refusedLookups().empty() || Clock::now() > until;
    });
    settle();
    engine::HttpClient::setLoopbackOnly(true);
    EXPECT_THAT(zxtest::refusedLookups(), ::testing::Contains(Tessaly::serviceSettings().platformHost));
}

} // namespace
