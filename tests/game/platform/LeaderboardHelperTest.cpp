/*
 * Sends requests through the shared leaderboard helper to a local test service and checks both
 * ends: what arrives there, and which notification and response come back. A test sets the reply
 * with answer(), then either uses roundTrip to wait for the notification or waitIdle when only the
 * request, or silence, matters. Score answers give the helper an identity that it also saves in
 * the user defaults, and later requests are built from it. The order of steps within a test
 * therefore matters.
 */
#include "support/ServiceFixture.h"

#include "common/UserDefaultKeys.h"
#include "engine/base/RefArray.h"
#include "engine/io/UserDefaults.h"
#include "platform/FVCSResponse.h"
#include "platform/LeaderboardHelper.h"

#include <functional>
#include <string>

using Tessaly::EventProgress;
using Tessaly::FVCSResponse;
using Tessaly::LeaderboardHelper;
using Tessaly::Rank;
using Tessaly::VersionData;

namespace {

constexpr const char* kPostScore = "LeaderboardHelper_postscore";
// A complete score answer. Its "dev-a" is the name that later requests carry as user or deviceID,
// and "fb1" is what getFacebookId returns afterwards.
constexpr const char* kScoreAnswer =
    R"({"data":{"game":"com.example.party","displayname":"Ann","devicename":"dev-a","facebookid":"fb1"}})";

class LeaderboardService : public svctest::ServiceFixture {
protected:
    // The app id given here is the one that appears as game= in the expected requests.
    LeaderboardHelper* helper() { return LeaderboardHelper::sharedHelper("com.example.party"); }

    // Sends, waits for the one notification it ends in and returns its response.
    FVCSResponse* roundTrip(const std::string& name, const std::function<void()>& send)
    {
        // Observing and counting come before the send, so a response posted at once is not missed.
        // Earlier responses stay in the list, which is why the wait is for one more than before
        // and the newest is taken.
        observe(name);
        size_t before = posted(name).size();
        send();
        if (!waitFor(name, before + 1)) {
            // ASSERT macros cannot be used in a function that returns a value, so this records the
            // failure and returns null; callers must check for null before using the response.
            ADD_FAILURE() << "no " << name;
            return nullptr;
        }
        // The cast is unchecked, so name must be a notification that carries an FVCSResponse. The
        // pointer is borrowed: the caller does not release it.
        return static_cast<FVCSResponse*>(posted(name).back().get());
    }

    // The "?" default tells a key that was never written from one saved as an empty string.
    std::string stored(const char* key) { return engine::UserDefaults::getInstance()->getStringForKey(key, "?"); }
};

TEST_F(LeaderboardService, RequestsCarryTheirPairsWhereEachServiceWantsThem)
{
    // A non-ASCII id shows that two escapings are in use: this id is sent with lower-case hex,
    // "p%c3%a9", while a board name with the same letter is sent as "caf%C3%A9".
    engine::UserDefaults::getInstance()->setStringForKey(Keys::kPushDeviceId, "p\xC3\xA9");
    // Query and body are compared whole, so the order of the pairs is fixed too, and an empty
    // string means that part of the request must be empty.
    struct Case {
        const char* label;
        std::function<void(LeaderboardHelper*)> send;
        const char* method;
        const char* path;
        std::string query;
        std::string body;
    };
    // These must run before the score answer below gives the helper a device name. Null names are
    // sent as empty values, not left out. The high score requests are POSTs whose pairs still
    // travel in the query: only a token goes in the body, and it also adds filterfb=1, so without
    // one the body is empty.
    const Case fresh[] = {
        {"version", [](LeaderboardHelper* h) { h->getVersionNum("com.example.party"); }, "POST",
         "/tessalygames/getNewestVersionNumAndroid.php", "appid=com.example.party", ""},
        // No device name known yet: the score names the player by display name and e-mail.
        {"score, fresh install",
         [](LeaderboardHelper* h) { h->submitScore("a b&c", 42, "Ann Lee", "a@b.c", true, "ev1"); }, "POST",
         "/leaderboard/score2.php", "",
         "game=com.example.party&leaderboard=a%20b%26c&score=42&displayname=Ann%20Lee&email=a%40b.c&highToLow=1"
         "&platform=android&device=p%c3%a9&event_id=ev1"},
        {"score, no names", [](LeaderboardHelper* h) { h->submitScore("b", 1, nullptr, nullptr, false, ""); }, "POST",
         "/leaderboard/score2.php", "",
         "game=com.example.party&leaderboard=b&score=1&displayname=&email=&highToLow=0&platform=android"
         "&device=p%c3%a9&event_id="},
        {"rank without event", [](LeaderboardHelper* h) { h->getRank("caf\xC3\xA9", 7, false, ""); }, "GET",
         "/leaderboard/leaderboard.php",
         "func=rank&game=com.example.party&leaderboard=caf%C3%A9&score=7&highToLow=0&event_id=", ""},
        {"high scores, no token", [](LeaderboardHelper* h) { h->getHighScore("b", 10, true, "", "e"); }, "POST",
         "/leaderboard/leaderboard.php",
         "func=bestHighScore&game=com.example.party&leaderboard=b&numOfRecords=10&highToLow=1&event_id=e", ""},
        {"high scores, token", [](LeaderboardHelper* h) { h->getHighScore("b", 3, false, "tok-1", "e"); }, "POST",
         "/leaderboard/leaderboard.php",
         "func=bestHighScore&game=com.example.party&leaderboard=b&numOfRecords=3&highToLow=0&event_id=e&filterfb=1",
         "accesstoken=tok-1"},
        {"event progress", [](LeaderboardHelper* h) { h->getMassiveEventProgress("b", "e 2"); }, "GET",
         "/leaderboard/score_board.php", "func=rank&game=com.example.party&leaderboard=b&event_id=e%202", ""},
    };
    for (const Case& c : fresh) {
        SCOPED_TRACE(c.label);
        size_t before = seen().size();
        c.send(helper());
        ASSERT_TRUE(waitIdle());
        // Exactly one new request must have arrived; otherwise lastSeen() could return the
        // previous case's request and the comparisons would be about the wrong one.
        ASSERT_EQ(seen().size(), before + 1);
        svctest::Seen s = lastSeen();
        EXPECT_EQ(s.method, c.method);
        EXPECT_EQ(s.path, c.path);
        EXPECT_EQ(s.query, c.query);
        EXPECT_EQ(s.body, c.body);
    }

    // A score answer tells the service the device name; from then on scores and ranks name the device.
    answer(200, kScoreAnswer);
    // Waiting for the response, not just for the request, makes sure the helper has taken in
    // "dev-a" before the next table runs.
    ASSERT_NE(roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, nullptr, nullptr, false, ""); }), nullptr);
    // Once the device is known, user=dev-a replaces displayname and email even though the first
    // case still passes both. The Facebook score names the user as well, but sends no platform,
    // device or event_id.
    const Case known[] = {
        {"score, device known", [](LeaderboardHelper* h) { h->submitScore("b", 5, "Ann", "a@b.c", false, "e"); },
         "POST", "/leaderboard/score2.php", "",
         "game=com.example.party&leaderboard=b&score=5&user=dev-a&highToLow=0&platform=android&device=p%c3%a9"
         "&event_id=e"},
        {"facebook score", [](LeaderboardHelper* h) { h->submitScoreAndLinkToFacebook("b", 9, "t&k", true); }, "POST",
         "/leaderboard/score2.php", "", "game=com.example.party&leaderboard=b&score=9&accesstoken=t%26k&user=dev-a&highToLow=1"},
        {"rank with event", [](LeaderboardHelper* h) { h->getRank("b", 7, true, "e"); }, "GET",
         "/leaderboard/leaderboard.php",
         "func=rank&game=com.example.party&leaderboard=b&score=7&highToLow=1&deviceID=dev-a&event_id=e", ""},
        // Without an event the device is never named.
        {"rank, device known, no event", [](LeaderboardHelper* h) { h->getRank("b", 7, true, ""); }, "GET",
         "/leaderboard/leaderboard.php", "func=rank&game=com.example.party&leaderboard=b&score=7&highToLow=1&event_id=",
         ""},
    };
    for (const Case& c : known) {
        SCOPED_TRACE(c.label);
        size_t before = seen().size();
        c.send(helper());
        ASSERT_TRUE(waitIdle());
        ASSERT_EQ(seen().size(), before + 1);
        svctest::Seen s = lastSeen();
        EXPECT_EQ(s.method, c.method);
        EXPECT_EQ(s.path, c.path);
        EXPECT_EQ(s.query, c.query);
        EXPECT_EQ(s.body, c.body);
    }
}

TEST_F(LeaderboardService, CutEscapedNamesNeverEndInHalfAnEscape)
{
    // 40 two-byte letters escape to 240 bytes; a cut at 200 would leave "%C" of the 67th escape.
    std::string board;
    for (int i = 0; i < 40; ++i) {
        board += "\xC3\xA9";
    }
    helper()->submitScore(board.c_str(), 1, nullptr, nullptr, false, "");
    ASSERT_TRUE(waitIdle());
    std::string body = lastSeen().body;
    std::string expected;
    // Each letter escapes to six characters, so 33 of them take 198 of the 200. The next escape
    // would end at 201 and is dropped whole.
    for (int i = 0; i < 33; ++i) {
        expected += "%C3%A9";
    }
    // The closing "&" matters: without it, a value with half an escape left at its end would also
    // match.
    expected = "leaderboard=" + expected + "&";
    EXPECT_NE(body.find(expected), std::string::npos) << body;
}

TEST_F(LeaderboardService, RefusedInputSendsNothing)
{
    // A refused name is still announced, so a caller waiting for the notification gets an error
    // instead of waiting for ever.
    FVCSResponse* response = roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, "bad_name", "", false, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
    EXPECT_EQ(response->getData(), nullptr);

    // A Facebook score without a token does nothing at all.
    helper()->submitScoreAndLinkToFacebook("b", 1, "", false);
    helper()->submitScoreAndLinkToFacebook("b", 1, nullptr, false);
    // Gives a request sent by mistake the time to reach the service before the check that none was
    // seen.
    ASSERT_TRUE(waitIdle());
    // The single post is the one for the refused name, so neither Facebook call announced
    // anything.
    EXPECT_EQ(posted(kPostScore).size(), 1u);
    EXPECT_TRUE(seen().empty());
}

TEST_F(LeaderboardService, ScoreAnswersUpdateAndSaveTheIdentity)
{
    // The steps build on each other: the identity saved here is what the later, incomplete answers
    // must leave alone.
    answer(200, kScoreAnswer);
    FVCSResponse* response = roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, "Ann", "", false, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNone);
    // The identity is checked in two places, in the running helper and in the user defaults.
    EXPECT_STREQ(helper()->getDeviceName(), "dev-a");
    EXPECT_STREQ(helper()->getFacebookId(), "fb1");
    EXPECT_EQ(stored(Keys::kLeaderboardDeviceName), "dev-a");
    EXPECT_EQ(stored(Keys::kLeaderboardDisplayName), "Ann");
    EXPECT_EQ(stored(Keys::kLeaderboardGame), "com.example.party");

    // No "facebookid": the one we have stays.
    answer(200, R"({"data":{"game":"com.example.party","displayname":"Ann B","devicename":"dev-a"}})");
    // The score is sent as "Ann" but answered as "Ann B", which shows that the saved display name
    // comes from the answer and not from the call.
    ASSERT_NE(roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, "Ann", "", false, ""); }), nullptr);
    EXPECT_STREQ(helper()->getFacebookId(), "fb1");
    EXPECT_EQ(stored(Keys::kLeaderboardDisplayName), "Ann B");

    // A half answer changes nothing and says so.
    answer(200, R"({"data":{"game":"x"}})");
    response = roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, "Ann", "", false, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
    // The game was the one field the half answer did hold, so an update made field by field would
    // show up here as "x".
    EXPECT_STREQ(helper()->getGame(), "com.example.party");
    EXPECT_EQ(stored(Keys::kLeaderboardGame), "com.example.party");

    // An answer that is not JSON is not announced at all.
    answer(200, "Service Unavailable");
    // roundTrip would report a failure here, since no notification is due. The test waits for the
    // request to finish, runs two more frames in which a late post could arrive, and compares the
    // count.
    size_t before = posted(kPostScore).size();
    helper()->submitScore("b", 1, "Ann", "", false, "");
    ASSERT_TRUE(waitIdle());
    frames(2);
    EXPECT_EQ(posted(kPostScore).size(), before);

    // The body is the same complete answer that succeeded above, so the status alone turns it into
    // an error.
    answer(503, kScoreAnswer);
    response = roundTrip(kPostScore, [&] { helper()->submitScore("b", 1, "Ann", "", false, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
}

TEST_F(LeaderboardService, VersionAnswers)
{
    struct Case {
        int status;
        const char* body;
        int code;
        float version; // < 0: no data
    };
    // The version may come as a string or as a bare number. An answer such as 1.6 is valid JSON
    // but has no "version" member, so it fails like an object without one.
    const Case cases[] = {
        {200, R"({"version":"1.10"})", FVCSResponse::ErrorNone, 1.1f},
        {200, R"({"version":"1.6"})", FVCSResponse::ErrorNone, 1.6f},
        {200, R"({"other":"1.6"})", FVCSResponse::ErrorRequestFailed, -1},
        {200, R"({"version":"soon"})", FVCSResponse::ErrorRequestFailed, -1},
        // Numbers no float holds are no version (and are never converted into one).
        {200, R"({"version":"1e308"})", FVCSResponse::ErrorRequestFailed, -1},
        {200, R"({"version":-1e300})", FVCSResponse::ErrorRequestFailed, -1},
        {200, "1.6", FVCSResponse::ErrorRequestFailed, -1},
        {500, R"({"version":"2.0"})", FVCSResponse::ErrorRequestFailed, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answer(c.status, c.body);
        // Each case must end in a notification, failures included; a score answer that is not JSON
        // gets none.
        FVCSResponse* response =
            roundTrip("LeaderboardHelper_getappversion", [&] { helper()->getVersionNum("com.example.party"); });
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getErrorCode(), c.code);
        if (c.version < 0) {
            EXPECT_EQ(response->getData(), nullptr);
        } else {
            // The checked cast confirms the payload's type, and the fatal check keeps a null from
            // being dereferenced on the next line.
            auto* data = dynamic_cast<VersionData*>(response->getData());
            ASSERT_NE(data, nullptr);
            EXPECT_FLOAT_EQ(data->version, c.version);
        }
    }
    // "1.10" is one point one: lower than an installed 1.9.
    auto* newest = static_cast<VersionData*>(
        static_cast<FVCSResponse*>(posted("LeaderboardHelper_getappversion").front().get())->getData());
    // front() is the response to the table's first case, so the "1.10" entry must stay first.
    // Compared as numbers, 1.1 is below 1.9, although 10 is above 9 when the parts are compared
    // separately.
    EXPECT_LT(newest->version, 1.9f);
}

TEST_F(LeaderboardService, RankHighScoreAndEventAnswers)
{
    // The numbers arrive as strings and are converted. The answer has no name, so displayName
    // stays empty.
    answer(200, R"({"data":{"rank":"12","score":"340"}})");
    FVCSResponse* response = roundTrip("LeaderboardHelper_getrank", [&] { helper()->getRank("b", 340, true, ""); });
    ASSERT_NE(response, nullptr);
    auto* rank = dynamic_cast<Rank*>(response->getData());
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->rank, 12);
    EXPECT_EQ(rank->score, 340);
    EXPECT_EQ(rank->displayName, "");

    // A rank without its score fails as a whole; the half that did arrive is not handed on.
    answer(200, R"({"data":{"rank":"12"}})");
    response = roundTrip("LeaderboardHelper_getrank", [&] { helper()->getRank("b", 340, true, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
    EXPECT_EQ(response->getData(), nullptr);

    // Ranks follow the answer's order, not the scores.
    answer(200, R"({"data":[{"displayname":"Cy","score":"5"},{"displayname":"Ann","score":"90"},)"
                R"({"displayname":"Bo","score":"x"}]})");
    // Cy stays first with 5 points and Ann second with 90, although high to low was asked for.
    // Bo's score "x" is no number, so it becomes 0 and the entry is kept.
    response = roundTrip("LeaderboardHelper_gethighscore", [&] { helper()->getHighScore("b", 3, true, "", ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNone);
    auto* ranks = dynamic_cast<engine::RefArray*>(response->getData());
    ASSERT_NE(ranks, nullptr);
    ASSERT_EQ(ranks->count(), 3u);
    const char* names[] = {"Cy", "Ann", "Bo"};
    const int scores[] = {5, 90, 0};
    for (size_t i = 0; i < 3; ++i) {
        // The cast is unchecked: a successful high score response carries an array of Rank
        // objects.
        auto* r = static_cast<Rank*>(ranks->objectAtIndex(i));
        EXPECT_EQ(r->rank, static_cast<int>(i) + 1);
        EXPECT_EQ(r->displayName, names[i]);
        EXPECT_EQ(r->score, scores[i]);
    }

    answer(200, "<html>");
    response = roundTrip("LeaderboardHelper_gethighscore", [&] { helper()->getHighScore("b", 3, true, "", ""); });
    ASSERT_NE(response, nullptr);
    // For high scores an unreadable answer counts as success with an empty list, so this error
    // code alone does not tell a caller that there are any scores.
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNone);
    ranks = dynamic_cast<engine::RefArray*>(response->getData());
    ASSERT_NE(ranks, nullptr);
    EXPECT_EQ(ranks->count(), 0u);

    // Here the values are plain numbers, where the rank answer had strings.
    answer(200, R"({"data":{"total":1000,"sum":250}})");
    response = roundTrip("LeaderboardHelper_geteventprogress", [&] { helper()->getMassiveEventProgress("b", "e"); });
    ASSERT_NE(response, nullptr);
    auto* progress = dynamic_cast<EventProgress*>(response->getData());
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->total, 1000);
    EXPECT_EQ(progress->sum, 250);

    answer(200, R"({"data":{"total":1000}})");
    response = roundTrip("LeaderboardHelper_geteventprogress", [&] { helper()->getMassiveEventProgress("b", "e"); });
    ASSERT_NE(response, nullptr);
    progress = dynamic_cast<EventProgress*>(response->getData());
    ASSERT_NE(progress, nullptr);
    // A missing sum is read as 0 and the response still carries data, whereas a rank answer with a
    // field missing carries none.
    EXPECT_EQ(progress->sum, 0);
}

TEST_F(LeaderboardService, NoAnswerAndServerErrorsCarryNoData)
{
    // The body would be a valid rank, so only the status can cause the failure and keep the data
    // null.
    answer(500, R"({"data":{"rank":"1","score":"2"}})");
    FVCSResponse* response = roundTrip("LeaderboardHelper_getrank", [&] { helper()->getRank("b", 1, true, ""); });
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorRequestFailed);
    EXPECT_EQ(response->getData(), nullptr);

    // This comes after the request above, which needs a service that answers. From here on nothing
    // answers, and the code becomes ErrorNoResponse instead of the ErrorRequestFailed given for a
    // server error.
    pointAtClosedPort();
    // Names and sends are paired by index, so a new entry must go at the same place in both arrays
    // and the loop's bound must grow with them.
    const char* names[] = {"LeaderboardHelper_getappversion", kPostScore, "LeaderboardHelper_gethighscore"};
    const std::function<void()> sends[] = {
        [&] { helper()->getVersionNum("com.example.party"); },
        [&] { helper()->submitScore("b", 1, "Ann", "", false, ""); },
        [&] { helper()->getHighScore("b", 3, true, "", ""); },
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        response = roundTrip(names[i], sends[i]);
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->getErrorCode(), FVCSResponse::ErrorNoResponse);
        // This holds for high scores too: their empty list stands for an answer that could not be
        // read, while no answer at all gives null.
        EXPECT_EQ(response->getData(), nullptr);
    }
}

} // namespace
