/*
 * Checks the analytics sender against canned HTTP answers: a test sets values, submits, lets the
 * traffic settle and then reads the recorded requests. The country and the push id travel through
 * the user defaults, the values through a file in the writable folder. Dropping the singleton and
 * fetching it again plays the part of an app restart. Creating the instance is enough to ask for
 * an unknown country, so a test that wants it known stores it before the first sharedInstance
 * call.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformHostSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyList.h"
#include "engine/io/UserDefaults.h"
#include "support/HostRecord.h"
#include "platform/Analytics.h"

using Tessaly::Analytics;

namespace {

// Both endpoints answer successfully by default, and a test changes that by calling answer again
// for the same path. The clock is set by hand, which makes the "ts" field of a body predictable.
class AnalyticsTest : public zxtest::PlatformHostTest {
protected:
    void SetUp() override
    {
        PlatformHostTest::SetUp();
        answer("/analytics", 200, "{}");
        answer("/json", 200, R"({"status":"success","country":"Indonesia","countryCode":"ID"})");
        setTime(1766491200.0);
    }

    // Writes the same key in which a successful geolocation answer is kept, so the sender takes
    // the country as already found.
    void knowCountry(const std::string& code)
    {
        engine::UserDefaults::getInstance()->setStringForKey("tessaly_analytics_ip_geo", code);
    }
};

TEST_F(AnalyticsTest, BodyCarriesDeviceAppCountryTimeAndTheValuesInOrder)
{
    knowCountry("ID");
    engine::UserDefaults::getInstance()->setStringForKey("serverpush_dev_id", "dev 1");
    Analytics* analytics = Analytics::sharedInstance();
    ASSERT_NE(analytics, nullptr);
    analytics->setString("A", "x");
    analytics->setInteger("B", 3);
    analytics->setDouble("C", 1.0 / 3.0);
    analytics->setInteger("A", 7);  // replaces, keeping its place
    analytics->submit();
    settle();

    auto posts = requestsTo("/analytics");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    EXPECT_EQ(posts[0].target, "/analytics");
    // The space in the push id is escaped as %20, and one third is written as 0.333333. "A" comes
    // first with its second value, 7, because replacing a value does not move it to the end.
    EXPECT_EQ(posts[0].body,
              R"({ "device" : "dev%201", "platform" : "android", "country" : "ID", "app" : "com.example.zx", )"
              R"("ts" : 1766491200, "data" : { "A" : 7, "B" : 3, "C" : 0.333333 } })");
    // The country was known: it is never asked.
    EXPECT_TRUE(requestsTo("/json").empty());

    // Values stay: the next submit sends them all again with the new time.
    setTime(1766491260.0);
    analytics->setString("D", "say \"hi\"");
    analytics->submit();
    settle();
    posts = requestsTo("/analytics");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[1].body.find(R"("ts" : 1766491260, "data" : { "A" : 7, "B" : 3, "C" : 0.333333, )"
                                 R"("D" : "say \"hi\"" } })"),
              std::string::npos)
        << posts[1].body;
}

TEST_F(AnalyticsTest, CountryIsAskedOnceAndEmptyUntilKnown)
{
    Analytics* analytics = Analytics::sharedInstance();
    // Nothing set yet: nothing to send.
    analytics->submit();
    analytics->setInteger("level", 2);
    analytics->submit();
    settle();

    // One question, although the instance was created and submit was called twice before the
    // answer came in.
    ASSERT_EQ(requestsTo("/json").size(), 1u);
    EXPECT_EQ(requestsTo("/json")[0].method, "GET");
    auto posts = requestsTo("/analytics");
    ASSERT_EQ(posts.size(), 1u);
    // A push id that was never stored is sent as "--". The submission does not wait for the
    // geolocation answer, so this first body leaves with an empty country.
    EXPECT_NE(posts[0].body.find(R"("device" : "--", "platform" : "android", "country" : "", )"), std::string::npos)
        << posts[0].body;
    EXPECT_NE(posts[0].body.find(R"("data" : { "level" : 2 } })"), std::string::npos) << posts[0].body;

    EXPECT_EQ(engine::UserDefaults::getInstance()->getStringForKey("tessaly_analytics_ip_geo"), "ID");
    analytics->submit();
    settle();
    posts = requestsTo("/analytics");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[1].body.find(R"("country" : "ID")"), std::string::npos) << posts[1].body;

    // A later run knows it from the user defaults.
    Analytics::destroyInstanceForTests();
    Analytics::sharedInstance();
    settle();
    EXPECT_EQ(requestsTo("/json").size(), 1u);
}

TEST_F(AnalyticsTest, AFailedOrUnreadableGeolocationAnswerStoresNothing)
{
    // The first case has a usable body under status 500, so the status alone must be enough to
    // reject it. The other two arrive with 200 but give no country code: one is not JSON, the
    // other lacks the field.
    for (const auto& [status, body] : {std::pair<int, std::string>{500, "{\"countryCode\":\"ID\"}"},
                                      {200, "<html>busy</html>"},
                                      {200, "{\"status\":\"fail\"}"}}) {
        SCOPED_TRACE(body);
        answer("/json", status, body);
        // A new instance per case makes the sender ask again. Three requests at the end also
        // confirm that no earlier case left a country behind, since a stored one would have
        // stopped the next question.
        Analytics::destroyInstanceForTests();
        Analytics::sharedInstance();
        settle();
        EXPECT_EQ(engine::UserDefaults::getInstance()->getStringForKey("tessaly_analytics_ip_geo"), "");
    }
    EXPECT_EQ(requestsTo("/json").size(), 3u);
}

TEST_F(AnalyticsTest, ValuesSurviveARestartThroughTheFileAndAreSubmittedAtStart)
{
    knowCountry("FR");
    Analytics* analytics = Analytics::sharedInstance();
    analytics->setString("mode", "practice");
    analytics->setInteger("wins", 4);
    analytics->setDouble("ratio", 0.25);
    // Pausing writes the values to the file but submits nothing, as the empty request list further
    // down confirms.
    analytics->pause();

    const std::string path = writablePath() + "tessaly_analytics";
    engine::ValueDict stored;
    ASSERT_TRUE(engine::PropertyList::readFile(path, stored));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored.find("mode")->asString(), "practice");
    EXPECT_EQ(stored.find("wins")->asInt(), 4);
    EXPECT_DOUBLE_EQ(stored.find("ratio")->asDouble(), 0.25);
    settle();
    EXPECT_TRUE(requestsTo("/analytics").empty());

    Analytics::destroyInstanceForTests();
    // The pointer has to be fetched again after the destroy. The three values are back as soon as
    // the instance exists, before any request has settled.
    analytics = Analytics::sharedInstance();
    EXPECT_EQ(analytics->getValues().size(), 3u);
    settle();
    auto posts = requestsTo("/analytics");
    ASSERT_EQ(posts.size(), 1u);
    // The order in which the values were first set survives the trip through the file.
    EXPECT_NE(posts[0].body.find(R"("data" : { "mode" : "practice", "wins" : 4, "ratio" : 0.25 } })"),
              std::string::npos)
        << posts[0].body;

    // resume() submits too.
    analytics->resume();
    settle();
    EXPECT_EQ(requestsTo("/analytics").size(), 2u);
}

TEST_F(AnalyticsTest, NoPackageNameOrAnEmptyPushIdSendsNothing)
{
    knowCountry("ID");
    Analytics* analytics = Analytics::sharedInstance();
    analytics->setInteger("x", 1);

    // An id stored as an empty string blocks the submission, unlike an id never stored, which goes
    // out as "--".
    engine::UserDefaults::getInstance()->setStringForKey("serverpush_dev_id", "");
    analytics->submit();
    engine::UserDefaults::getInstance()->setStringForKey("serverpush_dev_id", "p");
    // The id is valid again here, so the missing package name is the sole reason for the second
    // refusal. Each refusal logs its line once, which makes two.
    zxtest::setHostText("getBundleId", nullptr);
    analytics->submit();
    settle();
    EXPECT_TRUE(requestsTo("/analytics").empty());
    EXPECT_EQ(countLogged("Analytics: no application or device id, nothing submitted"), 2);

    // A failed submission is only logged.
    answer("/analytics", 503, "");
    zxtest::setHostText("getBundleId", "com.example.zx");
    analytics->submit();
    settle();
    EXPECT_EQ(requestsTo("/analytics").size(), 1u);
    EXPECT_TRUE(logged("Analytics: submission failed (503)"));
}

} // namespace
