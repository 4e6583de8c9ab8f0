/*
 * Checks the user profile helper's traffic in both directions against the loopback service. One
 * table drives the outgoing side, pairing a call with the script and the exact form body it must
 * produce; another drives the incoming side, pairing a canned answer with the notification, error
 * code and data object that must follow. Both run their cases in turn on one shared helper, so
 * they compare counts taken before and after a send. The remaining tests cover missing host
 * values, an unreachable host and overlapping requests.
 */
#include "support/ServiceFixture.h"

#include "common/UserDefaultKeys.h"
#include "engine/io/UserDefaults.h"
#include "support/HostRecord.h"
#include "platform/FVCSResponse.h"
#include "platform/UserProfileHelper.h"

#include <functional>

using Tessaly::FVCSResponse;
using Tessaly::UserGameData;
using Tessaly::UserProfileData;
using Tessaly::UserProfileHelper;

namespace {

// 30 characters: the user id keeps the first 20.
constexpr const char* kUdid = "0123456789abcdefghijABCDEFGHIJ";
constexpr const char* kUser = "0123456789abcdefghij";

class UserProfileService : public svctest::ServiceFixture {
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        // Longer than the 20 characters kept for a user id, so that a request naming the whole
        // device id can be told from one naming the shortened id.
        zxtest::setHostText("getUDID", kUdid);
        // The colon in this token needs escaping while the dash and the underscore do not, which
        // the form bodies below rely on.
        zxtest::setHostText("getGCMRegisterID", "APA91b:reg-id_1");
        zxtest::setHostText("migme_getUserID", "mig42");
    }

    // The first call in a test creates the shared instance for this game and later calls return
    // the same one.
    UserProfileHelper* helper() { return UserProfileHelper::sharedHelper("com.example.party"); }

    // For tests that expect a single post under name. Any other count is recorded as a failure
    // without ending the test, so the caller must still check for null, which is what an empty
    // list gives.
    FVCSResponse* only(const std::string& name)
    {
        EXPECT_EQ(posted(name).size(), 1u) << name;
        return posted(name).empty() ? nullptr : static_cast<FVCSResponse*>(posted(name).back().get());
    }
};

TEST_F(UserProfileService, EachRequestPostsItsFormToItsScript)
{
    struct Case {
        const char* label;
        // The requests take different arguments, so each case wraps its call in a function that
        // needs just the helper.
        std::function<void(UserProfileHelper*)> send;
        const char* script;
        std::string body;
    };
    const std::string app = "appID=com.example.party";
    const std::string user = std::string("&userID=") + kUser;
    // Bodies are compared byte for byte, so the order of the pairs and the case of the hex digits
    // count. The push device id is expected with lower case digits (%c3%a9), while the other
    // escaped values use upper case, such as %3A in the token and %40 in an email. In the last
    // case "g&tok=1" must become g%26tok%3D1, or it would split into two pairs.
    const Case cases[] = {
        {"init user", [](UserProfileHelper* h) { h->initUserRequest(); }, "initUser.php",
         app + user + "&platform=android&deviceid=push%20id%c3%a9&deviceToken=APA91b%3Areg-id_1"},
        {"init profile", [](UserProfileHelper* h) { h->initProfileRequest("cocoa"); }, "initProfile.php",
         app + user + "&currencyType=cocoa&migmeid=mig42"},
        {"get profile", [](UserProfileHelper* h) { h->getUserProfileRequest("cocoa"); }, "getProfile.php",
         app + user + "&currencyType=cocoa"},
        {"get data", [](UserProfileHelper* h) { h->getUserGameDataRequest("best_score"); }, "getData.php",
         app + user + "&dataKey=best_score"},
        {"set data", [](UserProfileHelper* h) { h->updateUserGameDataRequest("best_score", -7); }, "setData.php",
         app + user + "&dataKey=best_score&newValue=-7"},
        {"set profile", [](UserProfileHelper* h) { h->updateUserProfileRequest("cocoa", 120); }, "setProfile.php",
         app + user + "&currencyType=cocoa&newValue=120&migmeid=mig42"},
        // Account links name the whole device id.
        {"register migme", [](UserProfileHelper* h) { h->registerMigmeRequest("mig42", "a@b.c"); },
         "registerMigme.php", app + "&userID=" + kUdid + "&currencyType=cocoa&migmeID=mig42&email=a%40b.c"},
        {"unclaimed coins", [](UserProfileHelper* h) { h->getUnclaimCoinRequest("coin_key"); },
         "getclaimmigmecoin.php", app + user + "&dataKey=coin_key"},
        {"acknowledge coins", [](UserProfileHelper* h) { h->ackUnclaimCoinRequest("coin_key", 30); },
         "ackclaimmigmecoin.php", app + user + "&dataKey=coin_key&claimValue=30"},
        {"register google", [](UserProfileHelper* h) { h->registerGTokenRequest("g&tok=1", "x y@z"); },
         "registerGToken.php", app + "&userID=" + kUdid + "&currencyType=cocoa&gtokenID=g%26tok%3D1&email=x%20y%40z"},
    };
    // Stored before the loop because the first case already sends it as deviceid. The space and
    // the two UTF-8 bytes of the accented letter exercise the escaping.
    engine::UserDefaults::getInstance()->setStringForKey(Keys::kPushDeviceId, "push id\xC3\xA9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The record grows across the cases, so the check is for one more request than before,
        // which also catches a call that sends twice.
        size_t before = seen().size();
        c.send(helper());
        // lastSeen is meaningful only once the request has arrived, hence the wait before it.
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(seen().size(), before + 1);
        svctest::Seen s = lastSeen();
        EXPECT_EQ(s.method, "POST");
        EXPECT_EQ(s.path, std::string("/vorlanegames/apis/") + c.script);
        // The pairs travel in the body alone; nothing of them may show up in the address.
        EXPECT_EQ(s.query, "");
        EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(s.body, c.body);
    }
}

// A value the host lacks leaves its pair in the form with nothing after the "=", and the pair is
// not dropped. The device id is empty as well, since this test stores none.
TEST_F(UserProfileService, MissingHostValuesLeaveTheirFieldsEmpty)
{
    zxtest::setHostText("migme_getUserID", nullptr);
    zxtest::setHostText("getGCMRegisterID", nullptr);
    helper()->initUserRequest();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastSeen().body, std::string("appID=com.example.party&userID=") + kUser +
                                   "&platform=android&deviceid=&deviceToken=");
    helper()->initProfileRequest("cocoa");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(lastSeen().body, std::string("appID=com.example.party&userID=") + kUser +
                                   "&currencyType=cocoa&migmeid=");
}

// Plain requests succeed only on HTTP 200 with readable JSON and status "0". A different status in
// such an answer gives ErrorStatus, and an answer that cannot be used gives ErrorRequestFailed;
// neither comes with data. Reading a balance or a game value also requires the value member. The
// two coin requests are laxer: a 200 is enough, and a value that cannot be read counts as 0.
TEST_F(UserProfileService, AnswersBecomeOutcomesAndData)
{
    // None expects the response to carry no data at all; the value column is then not looked at.
    enum Kind { None, Profile, Game };
    struct Case {
        const char* label;
        std::function<void(UserProfileHelper*)> send;
        const char* notification;
        int status;
        std::string body;
        int code;
        Kind kind;
        float value;
    };
    // An answer nested 20,000 levels deep (40 KB) used to exhaust the main thread's stack as it was read.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // The outer object is one level and the 63 arrays inside it make 64, exactly the limit named
    // in the log line checked at the end. This one must still be read, so the pair of answers pins
    // the limit from both sides.
    const std::string deepest = R"({"status":"0","x":)" + std::string(63, '[') + std::string(63, ']') + "}";
    // Some rows hold a value that must not get through. A created profile reports 0 although the
    // answer says "9", and a game value of "12.5" is withheld when the status is "1". "1e308" fits
    // a double but is far above the largest float, about 3.4e38, so it fails and is not passed on
    // as infinity. The row with status 500 has a perfectly good body and fails all the same,
    // because the HTTP status is decisive there.
    const Case cases[] = {
        {"registered", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser", 200,
         R"({"status":"0"})", FVCSResponse::ErrorNone, None, 0},
        {"refused registration", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser",
         200, R"({"status":"2"})", FVCSResponse::ErrorStatus, None, 0},
        {"server error", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser", 500,
         R"({"status":"0"})", FVCSResponse::ErrorRequestFailed, None, 0},
        // An answer that says nothing cannot confirm the registration.
        {"not JSON", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser", 200,
         "<html>oops</html>", FVCSResponse::ErrorRequestFailed, None, 0},
        {"no status", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser", 200,
         R"({"value":"1"})", FVCSResponse::ErrorRequestFailed, None, 0},
        {"nested 20,000 deep", [](UserProfileHelper* h) { h->initUserRequest(); }, "UserProfileHelper_inituser", 200,
         deep, FVCSResponse::ErrorRequestFailed, None, 0},
        {"nested as deep as allowed", [](UserProfileHelper* h) { h->initUserRequest(); },
         "UserProfileHelper_inituser", 200, deepest, FVCSResponse::ErrorNone, None, 0},
        {"profile created", [](UserProfileHelper* h) { h->initProfileRequest("cocoa"); }, "UserProfileHelper_profile",
         200, R"({"status":"0","value":"9"})", FVCSResponse::ErrorNone, Profile, 0},
        {"balance", [](UserProfileHelper* h) { h->getUserProfileRequest("cocoa"); },
         "UserProfileHelper_getuserprofile", 200, R"({"status":"0","value":"250"})", FVCSResponse::ErrorNone, Profile,
         250},
        {"balance without value", [](UserProfileHelper* h) { h->getUserProfileRequest("cocoa"); },
         "UserProfileHelper_getuserprofile", 200, R"({"status":"0"})", FVCSResponse::ErrorRequestFailed, None, 0},
        {"game value", [](UserProfileHelper* h) { h->getUserGameDataRequest("k"); }, "UserProfileHelper_getgamedata",
         200, R"({"status":"0","value":"12.5"})", FVCSResponse::ErrorNone, Game, 12.5f},
        {"game value beyond a float", [](UserProfileHelper* h) { h->getUserGameDataRequest("k"); },
         "UserProfileHelper_getgamedata", 200, R"({"status":"0","value":"1e308"})", FVCSResponse::ErrorRequestFailed,
         None, 0},
        {"game value refused", [](UserProfileHelper* h) { h->getUserGameDataRequest("k"); },
         "UserProfileHelper_getgamedata", 200, R"({"status":"1","value":"12.5"})", FVCSResponse::ErrorStatus, None, 0},
        {"set data", [](UserProfileHelper* h) { h->updateUserGameDataRequest("k", 1); },
         "UserProfileHelper_setprofiledata", 200, R"({"status":"0"})", FVCSResponse::ErrorNone, Game, 0},
        {"set profile", [](UserProfileHelper* h) { h->updateUserProfileRequest("cocoa", 1); },
         "UserProfileHelper_setprofiledata", 200, R"({"status":"0"})", FVCSResponse::ErrorNone, Game, 0},
        {"migme linked", [](UserProfileHelper* h) { h->registerMigmeRequest("m", "e"); },
         "UserProfileHelper_registermigmeid", 200, R"({"status":"0"})", FVCSResponse::ErrorNone, Profile, 0},
        {"google linked", [](UserProfileHelper* h) { h->registerGTokenRequest("g", "e"); },
         "UserProfileHelper_registergtokenid", 200, R"({"status":"3"})", FVCSResponse::ErrorStatus, None, 0},
        // The coin answers are taken on any 200, whatever their status.
        {"coins waiting", [](UserProfileHelper* h) { h->getUnclaimCoinRequest("k"); },
         "UserProfileHelper_getunclaimcoin", 200, R"({"status":"4","value":"35"})", FVCSResponse::ErrorNone, Game, 35},
        {"coins unreadable", [](UserProfileHelper* h) { h->getUnclaimCoinRequest("k"); },
         "UserProfileHelper_getunclaimcoin", 200, "nonsense", FVCSResponse::ErrorNone, Game, 0},
        {"coins acknowledged", [](UserProfileHelper* h) { h->ackUnclaimCoinRequest("k", 3); },
         "UserProfileHelper_ackunclaimcoin", 200, R"({"status":"7"})", FVCSResponse::ErrorNone, Game, 0},
        {"acknowledge failed", [](UserProfileHelper* h) { h->ackUnclaimCoinRequest("k", 3); },
         "UserProfileHelper_ackunclaimcoin", 404, "", FVCSResponse::ErrorRequestFailed, None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        observe(c.notification);
        // Several cases share a notification name and its posts accumulate, so the new response is
        // recognised by the count before the send.
        size_t before = posted(c.notification).size();
        // The answer has to be in place before the request goes out, or the server would reply
        // with the one from the previous case.
        answer(c.status, c.body);
        c.send(helper());
        ASSERT_TRUE(waitFor(c.notification, before + 1));
        // The wait ends once enough posts have arrived; the exact count then rules out a request
        // that posts twice.
        ASSERT_EQ(posted(c.notification).size(), before + 1);
        auto* response = static_cast<FVCSResponse*>(posted(c.notification).back().get());
        EXPECT_EQ(response->getErrorCode(), c.code);
        engine::Ref* data = response->getData();
        // The dynamic_cast checks the type first, and a failed ASSERT leaves the test, so the
        // static_cast after it is not reached with null or an object of the other class.
        switch (c.kind) {
        case None:
            EXPECT_EQ(data, nullptr);
            break;
        case Profile:
            ASSERT_NE(dynamic_cast<UserProfileData*>(data), nullptr);
            EXPECT_FLOAT_EQ(static_cast<UserProfileData*>(data)->value, c.value);
            break;
        case Game:
            ASSERT_NE(dynamic_cast<UserGameData*>(data), nullptr);
            EXPECT_FLOAT_EQ(static_cast<UserGameData*>(data)->value, c.value);
            break;
        }
    }
    // One case nests too deeply and one reaches the limit exactly. A count of 1 shows that the
    // first was logged and the second was not.
    EXPECT_EQ(countLogged("Failed to read the answer of UserProfileHelper_inituser: it nests deeper than 64 levels."), 1);
}

TEST_F(UserProfileService, AnUnreachableHostIsNoResponse)
{
    // Must come before the request, which then finds nothing listening. The outcome is
    // ErrorNoResponse, distinct from the ErrorRequestFailed given when a server does reply but
    // with a 404, a 500 or an unusable body.
    pointAtClosedPort();
    observe("UserProfileHelper_inituser");
    helper()->initUserRequest();
    ASSERT_TRUE(waitFor("UserProfileHelper_inituser"));
    FVCSResponse* response = only("UserProfileHelper_inituser");
    // only does not stop the test when nothing was posted, so the pointer is checked before it is
    // used.
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNoResponse);
    EXPECT_EQ(response->getData(), nullptr);
}

TEST_F(UserProfileService, OverlappingRequestsEachPostTheirOwnAnswer)
{
    observe("UserProfileHelper_setprofiledata");
    answer(200, R"({"status":"0"})");
    // The three requests start with no frame between them and report under the same name, so a
    // helper that tracked a single request at a time would lose some of the answers.
    helper()->updateUserProfileRequest("cocoa", 1);
    helper()->updateUserGameDataRequest("k", 2);
    helper()->updateUserGameDataRequest("k", 3);
    ASSERT_TRUE(waitFor("UserProfileHelper_setprofiledata", 3));
    // Waiting for three posts would not notice a fourth still on its way. Once the client is idle,
    // the counts below are final.
    EXPECT_TRUE(waitIdle());
    EXPECT_EQ(posted("UserProfileHelper_setprofiledata").size(), 3u);
    EXPECT_EQ(seen().size(), 3u);
}

} // namespace
