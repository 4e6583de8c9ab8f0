/*
 * Builds leaderboard and version requests as URL-encoded pairs, hands them to service::send and
 * turns the JSON answers into notifications. A request method escapes its texts, formats the pairs
 * and names one of the completion methods as callback; that method classifies the HTTP result,
 * reads the document and passes an FVCSResponse code with any result object to postNotification.
 * The requests draw on the identity inherited from PlatformServiceHelper, and a successful score
 * answer rewrites and saves it, so one submission can change what later requests send. A single
 * instance is made on first use and dropped by the process-state entry at the end.
 */
#include "platform/LeaderboardHelper.h"
#include "engine/base/ProcessState.h"

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/base/RefArray.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"

#include <cstring>

namespace Tessaly {

namespace {

// These texts are both the notification names observers listen for and the labels in the log
// lines, so changing one changes both. kPostScore serves the two submit methods, whose outcomes
// therefore look the same to an observer.
constexpr const char* kGetAppVersion = "LeaderboardHelper_getappversion";
constexpr const char* kPostScore = "LeaderboardHelper_postscore";
constexpr const char* kGetRank = "LeaderboardHelper_getrank";
constexpr const char* kGetHighScore = "LeaderboardHelper_gethighscore";
constexpr const char* kGetEventProgress = "LeaderboardHelper_geteventprogress";

// The bounds count bytes after escaping, not characters. Seventy three-byte escapes make 210
// bytes; the cut at 200 would fall inside the 67th, so 66 whole escapes (198 bytes) are kept.
constexpr size_t kNameBound = 200;
constexpr size_t kBoardBound = 100;

bool empty(const char* text)
{
    return !text || !*text;
}

// Gives null both for a missing member and for a value that is no object, because FindMember may
// only be called on an object. The pointer leads into the caller's document and is good only while
// that document lives unchanged.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

} // namespace

LeaderboardHelper* LeaderboardHelper::m_pInstance = nullptr;

// The game counts only on the call that creates the instance; later calls return the existing
// helper whatever they pass. The pointer is stored only after init() succeeds, so a failed start
// returns null and the next call tries again from scratch.
LeaderboardHelper* LeaderboardHelper::sharedHelper(const char* game)
{
    if (!m_pInstance) {
        auto* helper = new LeaderboardHelper();
        if (!helper->init(game)) {
            delete helper;
            return nullptr;
        }
        m_pInstance = helper;
    }
    return m_pInstance;
}

void LeaderboardHelper::destroyInstanceForTests()
{
    // The pointer is cleared along with the release, otherwise sharedHelper() would go on handing
    // out an instance it no longer owns.
    if (m_pInstance) {
        m_pInstance->release();
        m_pInstance = nullptr;
    }
}

// Values the caller passes as they are (event ids, tokens) are escaped too, so none can add pairs.

void LeaderboardHelper::getVersionNum(const char* appId)
{
    // Without a working escaper no pair can be written, so the failure is posted at once under the
    // same name an answer would use. The other request methods follow the same pattern, and
    // observers need no separate path for it.
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetAppVersion, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    // The pair travels in the address although the request is a POST; the body stays empty.
    std::string url = platformServiceBase() + "/tessalygames/getNewestVersionNumAndroid.php" +
                      service::format("?appid=%s", esc.escape(appId).c_str());
    service::send(url, engine::HttpRequest::Type::POST, "", false, this, &LeaderboardHelper::onGetVersionCompleted);
}

void LeaderboardHelper::submitScore(const char* leaderboard, int score, const char* displayName, const char* email,
                                    bool highToLow, const char* eventId)
{
    // A null display name is let through, since a player with a stored device name is identified
    // without it. One with characters other than ASCII letters, digits and spaces fails here,
    // before anything is sent.
    if (displayName && !string_is_valid(displayName)) {
        postNotification(kPostScore, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kPostScore, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string game = esc.escape(m_game);
    std::string board = esc.escape(leaderboard, kNameBound);
    std::string device = service::encodedPushDeviceId();
    std::string event = esc.escape(eventId);
    std::string body;
    // With a stored device name the player is sent as "user" and the display name and email
    // arguments are left out. Without one, those two are sent instead. onSubmitScoreCompleted()
    // stores the device name from the answer, so a first submission normally takes the second form
    // and later ones the first.
    if (m_deviceName[0] != '\0') {
        body = service::format("game=%s&leaderboard=%s&score=%d&user=%s&highToLow=%d&platform=%s&device=%s&event_id=%s",
                               game.c_str(), board.c_str(), score, esc.escape(m_deviceName, kNameBound).c_str(),
                               highToLow ? 1 : 0, "android", device.c_str(), event.c_str());
    } else {
        body = service::format(
            "game=%s&leaderboard=%s&score=%d&displayname=%s&email=%s&highToLow=%d&platform=%s&device=%s&event_id=%s",
            game.c_str(), board.c_str(), score, esc.escape(displayName, kNameBound).c_str(),
            esc.escape(email, kNameBound).c_str(), highToLow ? 1 : 0, "android", device.c_str(), event.c_str());
    }
    service::send(platformServiceBase() + "/leaderboard/score2.php", engine::HttpRequest::Type::POST, body, false,
                  this, &LeaderboardHelper::onSubmitScoreCompleted);
}

void LeaderboardHelper::submitScoreAndLinkToFacebook(const char* leaderboard, int score, const char* accessToken,
                                                     bool highToLow)
{
    // With no token there is no account to link, and the call ends without a request or a
    // notification. A caller waiting for kPostScore must check the token itself.
    if (empty(accessToken)) {
        return;
    }
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kPostScore, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("game=%s&leaderboard=%s&score=%d&accesstoken=%s&user=%s&highToLow=%d",
                                       esc.escape(m_game).c_str(), esc.escape(leaderboard, kNameBound).c_str(), score,
                                       esc.escape(accessToken).c_str(), esc.escape(m_deviceName, kNameBound).c_str(),
                                       highToLow ? 1 : 0);
    // Address and callback are those of submitScore(), so this answer updates and saves the
    // identity in the same way.
    service::send(platformServiceBase() + "/leaderboard/score2.php", engine::HttpRequest::Type::POST, body, false,
                  this, &LeaderboardHelper::onSubmitScoreCompleted);
}

void LeaderboardHelper::getRank(const char* leaderboard, int score, bool highToLow, const char* eventId)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetRank, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string game = esc.escape(m_game);
    std::string board = esc.escape(leaderboard, kBoardBound);
    std::string device = esc.escape(m_deviceName, kNameBound);
    std::string event = esc.escape(eventId);
    std::string query;
    // deviceID is added only when both the device name and the event are present. With a device
    // name but no event the second form is used, which carries an empty event_id and no device.
    if (!device.empty() && !event.empty()) {
        query = service::format("func=%s&game=%s&leaderboard=%s&score=%d&highToLow=%d&deviceID=%s&event_id=%s", "rank",
                                game.c_str(), board.c_str(), score, highToLow ? 1 : 0, device.c_str(), event.c_str());
    } else {
        query = service::format("func=%s&game=%s&leaderboard=%s&score=%d&highToLow=%d&event_id=%s", "rank",
                                game.c_str(), board.c_str(), score, highToLow ? 1 : 0, event.c_str());
    }
    service::send(platformServiceBase() + "/leaderboard/leaderboard.php?" + query, engine::HttpRequest::Type::GET, "",
                  false, this, &LeaderboardHelper::onGetRankCompleted);
}

void LeaderboardHelper::getHighScore(const char* leaderboard, int numOfRecords, bool highToLow,
                                     const char* accessToken, const char* eventId)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetHighScore, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string query = service::format("func=%s&game=%s&leaderboard=%s&numOfRecords=%d&highToLow=%d&event_id=%s",
                                        "bestHighScore", esc.escape(m_game).c_str(),
                                        esc.escape(leaderboard, kBoardBound).c_str(), numOfRecords, highToLow ? 1 : 0,
                                        esc.escape(eventId).c_str());
    // The token goes in the body while the query only gains the filterfb flag, which keeps the
    // token out of the address. Without a token the body is empty and the scores are asked for
    // unfiltered.
    std::string body;
    if (!empty(accessToken)) {
        query += "&filterfb=1";
        body = service::format("accesstoken=%s", esc.escape(accessToken).c_str());
    }
    service::send(platformServiceBase() + "/leaderboard/leaderboard.php?" + query, engine::HttpRequest::Type::POST,
                  body, false, this, &LeaderboardHelper::onGetHighScoreCompleted);
}

void LeaderboardHelper::getMassiveEventProgress(const char* leaderboard, const char* eventId)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetEventProgress, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    // Asks for the same "rank" function as getRank() but from a different script, and without
    // score, order or device, as the answer concerns the event and not one player.
    std::string query = service::format("func=%s&game=%s&leaderboard=%s&event_id=%s", "rank",
                                        esc.escape(m_game).c_str(), esc.escape(leaderboard, kBoardBound).c_str(),
                                        esc.escape(eventId).c_str());
    service::send(platformServiceBase() + "/leaderboard/score_board.php?" + query, engine::HttpRequest::Type::GET, "",
                  false, this, &LeaderboardHelper::onGetEventProgressCompleted);
}

void LeaderboardHelper::onGetVersionCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // The body is parsed only after a 200 answer. On other outcomes the code is posted as it
    // stands, with null data, so observers must look at the code before using the data.
    eErrorCode outcome = service::httpOutcome(response);
    engine::Ref* data = nullptr;
    if (outcome == FVCSResponse::ErrorNone) {
        rapidjson::Document doc;
        float version = 0.0f;
        // A version no float can hold is no version.
        if (!service::parseObject(response, doc, kGetAppVersion) || !service::readFloat(doc, "version", version)) {
            engine::log("Failed to read the answer of %s: no version.", kGetAppVersion);
            outcome = FVCSResponse::ErrorRequestFailed;
        } else {
            data = (new VersionData(version))->autorelease();
        }
    }
    postNotification(kGetAppVersion, outcome, data, nullptr);
}

void LeaderboardHelper::onSubmitScoreCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    eErrorCode outcome = service::httpOutcome(response);
    if (outcome == FVCSResponse::ErrorNone) {
        rapidjson::Document doc;
        if (!service::parseObject(response, doc, kPostScore)) {
            return; // an unreadable score answer is not announced
        }
        const rapidjson::Value* data = member(doc, "data");
        std::string game, displayName, deviceName, facebookId;
        // The three texts are all read into locals before a member is touched, so a missing one
        // leaves the whole identity as it was. An answer with game and displayname but no
        // devicename changes nothing and is posted as ErrorRequestFailed.
        if (!data || !service::readText(*data, "game", game) || !service::readText(*data, "displayname", displayName) ||
            !service::readText(*data, "devicename", deviceName)) {
            // Keep the identity we have rather than overwrite it with a half answer.
            engine::log("Failed to read the answer of %s: no player data.", kPostScore);
            outcome = FVCSResponse::ErrorRequestFailed;
        } else {
            copyHostText(m_game, sizeof(m_game), game);
            copyHostText(m_displayName, sizeof(m_displayName), displayName);
            copyHostText(m_deviceName, sizeof(m_deviceName), deviceName);
            // The Facebook id is optional: when the answer lacks it, the id already held stays.
            if (service::readText(*data, "facebookid", facebookId)) {
                copyHostText(m_facebookId, sizeof(m_facebookId), facebookId);
            }
            // Must follow the copies, because save() writes what the members hold at that moment.
            save();
        }
    }
    postNotification(kPostScore, outcome, nullptr, nullptr);
}

void LeaderboardHelper::onGetRankCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    eErrorCode outcome = service::httpOutcome(response);
    engine::Ref* result = nullptr;
    if (outcome == FVCSResponse::ErrorNone) {
        rapidjson::Document doc;
        int rank = 0;
        int score = 0;
        // The conditional keeps one null check for both cases, an unreadable answer and one
        // without "data". Rank and score must both be readable; a rank alone is not posted as a
        // result.
        const rapidjson::Value* data = service::parseObject(response, doc, kGetRank) ? member(doc, "data") : nullptr;
        if (!data || !service::readInt(*data, "rank", rank) || !service::readInt(*data, "score", score)) {
            engine::log("Failed to read the answer of %s: no rank.", kGetRank);
            outcome = FVCSResponse::ErrorRequestFailed;
        } else {
            // The display name is left empty because nothing in this answer is read for it.
            result = (new Rank(rank, score, ""))->autorelease();
        }
    }
    postNotification(kGetRank, outcome, result, nullptr);
}

void LeaderboardHelper::onGetHighScoreCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    eErrorCode outcome = service::httpOutcome(response);
    engine::Ref* result = nullptr;
    if (outcome == FVCSResponse::ErrorNone) {
        engine::RefArray* ranks = engine::RefArray::create();
        rapidjson::Document doc;
        // The result can be ignored: on failure parseObject() leaves an empty object, in which
        // member() finds no "data". The observer then gets ErrorNone with an empty list, the same
        // as for a board without scores.
        service::parseObject(response, doc, kGetHighScore);
        const rapidjson::Value* data = member(doc, "data");
        if (data && data->IsArray()) {
            // Positions come from the order of the answer; nothing is sorted here. Entries that
            // are no objects are skipped without using up a number, so an object, a number and
            // another object give positions 1 and 2.
            int position = 0;
            for (const rapidjson::Value& entry : data->GetArray()) {
                if (!entry.IsObject()) {
                    continue;
                }
                std::string name;
                int score = 0;
                // A missing name or score does not drop the entry: the text stays empty and the
                // score 0, and the entry still takes its position.
                service::readText(entry, "displayname", name);
                service::readInt(entry, "score", score);
                ranks->addObject((new Rank(++position, score, name))->autorelease());
            }
        }
        result = ranks;
    }
    postNotification(kGetHighScore, outcome, result, nullptr);
}

void LeaderboardHelper::onGetEventProgressCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    eErrorCode outcome = service::httpOutcome(response);
    engine::Ref* result = nullptr;
    if (outcome == FVCSResponse::ErrorNone) {
        rapidjson::Document doc;
        if (!service::parseObject(response, doc, kGetEventProgress)) {
            outcome = FVCSResponse::ErrorRequestFailed;
        } else {
            // Both amounts are optional once the answer is a JSON object. A "data" with total 500
            // and no sum gives EventProgress(500, 0), and an answer without "data" gives (0, 0),
            // still posted with ErrorNone.
            int total = 0;
            int sum = 0;
            if (const rapidjson::Value* data = member(doc, "data")) {
                service::readInt(*data, "total", total);
                service::readInt(*data, "sum", sum);
            }
            result = (new EventProgress(total, sum))->autorelease();
        }
    }
    postNotification(kGetEventProgress, outcome, result, nullptr);
}

} // namespace Tessaly

// Forgotten with the process.
const engine::ProcessState::Part kLeaderboardHelper("leaderboard helper", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Tessaly::LeaderboardHelper::destroyInstanceForTests(); });
