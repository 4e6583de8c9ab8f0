/*
 * Follows a redeem code from submit to the notification, looking at both ends: the request that
 * reaches the loopback server and the response object that observers receive. SetUp gives the host
 * a version text, sets a successful answer and starts observing; a test then submits, pumps frames
 * and inspects posted. Some submissions are settled without the network, and their response is
 * there as soon as submit returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlatformHostSupport.h"
#include "support/HostRecord.h"
#include "platform/RedeemCodeHelper.h"

using Tessaly::RedeemCodeHelper;
using Tessaly::RedeemCodeResponse;

namespace {

constexpr const char* kPath = "/vorlanegames/apis/redeem.php";

class RedeemCodeTest : public zxtest::PlatformHostTest {
protected:
    void SetUp() override
    {
        // The base comes first: it resets the host texts and starts the server, so the version set
        // before it would be lost.
        PlatformHostTest::SetUp();
        zxtest::setHostText("getBundleString:RedeemCodeVersion", "3");
        answer(kPath, 200, R"({"status":"0","value":200,"message":"Selamat datang"})");
        observe(RedeemCodeHelper::kNotification);
    }

    // The pointer is borrowed from posted and is valid until that list is cleared; null when
    // nothing has been posted.
    RedeemCodeResponse* last() const
    {
        return posted.empty() ? nullptr : static_cast<RedeemCodeResponse*>(posted.back().get());
    }
};

TEST_F(RedeemCodeTest, PairsGoInTheBodyAndAlsoInTheAddressWhenAnIdIsGiven)
{
    // Without an id the app id fills the id pair and the address stays bare. With one, as in the
    // next call, the same pairs appear in the query as well as in the body.
    RedeemCodeHelper::sharedInstance()->submit("AB CD");
    RedeemCodeHelper::sharedInstance()->submit("EF", "player7");
    settle();

    auto seen = requestsTo(kPath);
    ASSERT_EQ(seen.size(), 2u);
    const std::string plain = "appID=com.example.zx&id=com.example.zx&code=AB%20CD&v=3&platform=android&userID=udid-1";
    const std::string withId = "appID=com.example.zx&id=player7&code=EF&v=3&platform=android&userID=udid-1";
    // The two may arrive in either order.
    const auto& first = seen[0].body == plain ? seen[0] : seen[1];
    const auto& second = seen[0].body == plain ? seen[1] : seen[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.target, kPath);
    EXPECT_EQ(first.body, plain);
    EXPECT_EQ(first.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(second.target, std::string(kPath) + "?" + withId);
    EXPECT_EQ(second.body, withId);

    ASSERT_EQ(posted.size(), 2u);
    for (const auto& object : posted) {
        auto* response = static_cast<RedeemCodeResponse*>(object.get());
        EXPECT_EQ(response->getErrorCode(), RedeemCodeResponse::ErrorNone);
        EXPECT_STREQ(response->getStatus(), "0");
        EXPECT_EQ(response->getValue(), 200);
        EXPECT_STREQ(response->getMessage(), "Selamat datang");
        EXPECT_STREQ(response->getReward(), "");
    }
}

TEST_F(RedeemCodeTest, AnIdCannotAddPairsOfItsOwn)
{
    // The "&" and "=" inside the id must be escaped to %26 and %3d. Unescaped, the body would
    // carry a second code pair, FREE, ahead of the real one, X. The comparison is exact, including
    // the lower case hex digit.
    RedeemCodeHelper::sharedInstance()->submit("X", "p&code=FREE");
    settle();
    auto seen = requestsTo(kPath);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "appID=com.example.zx&id=p%26code%3dFREE&code=X&v=3&platform=android&userID=udid-1");
}

// The HTTP status does not decide the outcome: a 500 with a JSON body yields status "9" like a
// normal answer, with value 0 because that member is missing. Text that is not JSON gives empty
// fields, still under ErrorNone.
TEST_F(RedeemCodeTest, AnswersOfAnyStatusAreReadAndMissingMembersAreEmpty)
{
    struct Case {
        int status;
        const char* body;
        const char* wantStatus;
        int wantValue;
        const char* wantMessage;
    };
    const Case cases[] = {
        {200, R"({"status":"2","value":0,"message":"Code already used"})", "2", 0, "Code already used"},
        {500, R"({"status":"9","message":"later"})", "9", 0, "later"},
        {200, "not json at all", "", 0, ""},
        {502, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answer(kPath, c.status, c.body);
        // Emptied before the submit, so the wait below can end only on this case's response.
        posted.clear();
        RedeemCodeHelper::sharedInstance()->submit("CODE");
        ASSERT_TRUE(runUntil([this] { return !posted.empty(); }));
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(last()->getErrorCode(), RedeemCodeResponse::ErrorNone);
        EXPECT_STREQ(last()->getStatus(), c.wantStatus);
        EXPECT_EQ(last()->getValue(), c.wantValue);
        EXPECT_STREQ(last()->getMessage(), c.wantMessage);
    }
}

TEST_F(RedeemCodeTest, UnconfiguredBuildsLocalCodesAndNullCodesSendNothing)
{
    // A null code is dropped silently: no request and no notification either.
    RedeemCodeHelper::sharedInstance()->submit(nullptr);
    EXPECT_TRUE(posted.empty());

    RedeemCodeHelper::setLocalCode("GIFT2026");
    // The local code is matched on the device, so the response with its reward is posted before
    // submit returns and no frame is needed.
    RedeemCodeHelper::sharedInstance()->submit("GIFT2026");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(last()->getErrorCode(), RedeemCodeResponse::ErrorNone);
    EXPECT_STREQ(last()->getReward(), "give:cocoa_201");

    // Without a version text the helper counts as not configured and reports that at once instead
    // of sending.
    zxtest::setHostText("getBundleString:RedeemCodeVersion", nullptr);
    RedeemCodeHelper::sharedInstance()->submit("OTHER");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(last()->getErrorCode(), RedeemCodeResponse::ErrorNotConfigured);

    // Lets a request that was wrongly sent reach the server, so that the empty list below means
    // something.
    settle();
    EXPECT_TRUE(requestsTo(kPath).empty());
}

TEST_F(RedeemCodeTest, NoAnswerGivesErrorSix)
{
    // The settings still name the port the server had, so the request goes to an address where it
    // no longer listens.
    server.stop();
    RedeemCodeHelper::sharedInstance()->submit("CODE");
    ASSERT_TRUE(runUntil([this] { return !posted.empty(); }));
    EXPECT_EQ(last()->getErrorCode(), RedeemCodeResponse::ErrorRequestFailed);
    EXPECT_STREQ(last()->getStatus(), "");
}

TEST_F(RedeemCodeTest, AddressNamesTheServiceHost)
{
    char url[256];
    RedeemCodeHelper::sharedInstance()->getURL(url, sizeof(url));
    EXPECT_EQ(std::string(url), server.url(kPath));
}

} // namespace
