#include "platform/UserProfileHelper.h"
#include "engine/base/ProcessState.h"

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"

namespace Tessaly {

namespace {

// Observers match on these texts, so they are part of the interface. Two different update requests
// share kSetProfileData, and its notification does not say which of them has finished.
constexpr const char* kInitUser = "UserProfileHelper_inituser";
constexpr const char* kProfile = "UserProfileHelper_profile";
constexpr const char* kGetUserProfile = "UserProfileHelper_getuserprofile";
constexpr const char* kGetGameData = "UserProfileHelper_getgamedata";
constexpr const char* kSetProfileData = "UserProfileHelper_setprofiledata";
constexpr const char* kRegisterMigme = "UserProfileHelper_registermigmeid";
constexpr const char* kGetUnclaimCoin = "UserProfileHelper_getunclaimcoin";
constexpr const char* kAckUnclaimCoin = "UserProfileHelper_ackunclaimcoin";
constexpr const char* kRegisterGToken = "UserProfileHelper_registergtokenid";

// Limit for the device id when it is sent as a user id. The two account registrations send the id
// without it.
constexpr size_t kUserIdLength = 20;

// What a completion reads from the answer and what it hands out.
enum Answer {
    StatusOnly,         // "status"; no data
    StatusProfileZero,  // "status"; UserProfileData(0)
    StatusGameZero,     // "status"; UserGameData(0)
    StatusProfileValue, // "status" and "value"; UserProfileData(value)
    StatusGameValue,    // "status" and "value"; UserGameData(value)
    ValueGame,          // "value" only, 0 when absent; UserGameData(value)
    AnyGameZero,        // nothing read; UserGameData(0)
};

std::string userId(const service::Escaper& escaper)
{
    return escaper.escape(service::deviceId().c_str(), kUserIdLength);
}

// A std::string must not be built from a null pointer, so a missing id from the host is sent as an
// empty value.
std::string migmeUserId()
{
    const char* id = migme_getUserID();
    return id ? id : "";
}

} // namespace

UserProfileHelper* UserProfileHelper::m_pInstance = nullptr;

// The game id counts only on the call that creates the instance; later calls ignore it and return
// what exists. If init fails, nothing is stored, so the next call tries again, and callers must be
// ready for null.
UserProfileHelper* UserProfileHelper::sharedHelper(const char* game)
{
    if (!m_pInstance) {
        auto* helper = new UserProfileHelper();
        if (!helper->init(game)) {
            delete helper;
            return nullptr;
        }
        m_pInstance = helper;
    }
    return m_pInstance;
}

// Clearing the pointer after the release makes the next sharedHelper call build a new instance
// instead of returning the old one.
void UserProfileHelper::destroyInstanceForTests()
{
    if (m_pInstance) {
        m_pInstance->release();
        m_pInstance = nullptr;
    }
}

// The script name completes the address: "getData.php" becomes the service base followed by
// "/vorlanegames/apis/getData.php". The handler is a member of this class and is called on this
// instance.
void UserProfileHelper::send(const char* script, const std::string& body, Handler handler)
{
    std::string url = platformServiceBase() + "/vorlanegames/apis/" + script;
    service::send(url, engine::HttpRequest::Type::POST, body, true, this, handler);
}

// Every value from the caller or the host is escaped, so a text with "&" or "=" stays one value.

void UserProfileHelper::initUserRequest()
{
    service::Escaper esc;
    // Without a working escaper no body can be built, so the failure is posted at once, before the
    // method returns and without any network traffic. Observers must therefore be registered
    // before the call. The other requests do the same.
    if (!esc.ok()) {
        postNotification(kInitUser, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    char token[1024];
    // Ends the text up front, so the token is empty if the host writes nothing.
    token[0] = '\0';
    getGCMRegisterID(token);
    // The c_str pointers come from temporary strings that live until the end of this full
    // statement. Storing such a pointer in a variable first would leave it dangling by the time
    // format reads it.
    std::string body = service::format("appID=%s&userID=%s&platform=android&deviceid=%s&deviceToken=%s",
                                       esc.escape(m_game).c_str(), userId(esc).c_str(),
                                       service::encodedPushDeviceId().c_str(), esc.escape(token).c_str());
    send("initUser.php", body, &UserProfileHelper::onInitUserCompleted);
}

void UserProfileHelper::initProfileRequest(const char* currencyType)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kProfile, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    // migmeid is still present in the body when the host has no id, but with an empty value.
    std::string body = service::format("appID=%s&userID=%s&currencyType=%s&migmeid=%s", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(currencyType).c_str(),
                                       esc.escape(migmeUserId().c_str()).c_str());
    send("initProfile.php", body, &UserProfileHelper::onInitProfileCompleted);
}

// Unlike initProfileRequest, success here needs a readable "value" in the answer, which reaches
// the observer as UserProfileData.
void UserProfileHelper::getUserProfileRequest(const char* currencyType)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetUserProfile, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&currencyType=%s", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(currencyType).c_str());
    send("getProfile.php", body, &UserProfileHelper::onGetUserProfileCompleted);
}

// The answer must carry both a good status and a "value"; the number is handed out as
// UserGameData.
void UserProfileHelper::getUserGameDataRequest(const char* dataKey)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetGameData, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&dataKey=%s", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(dataKey).c_str());
    send("getData.php", body, &UserProfileHelper::onGetUserGameDataCompleted);
}

// The notification for a successful update carries 0, not newValue, so a caller that wants to show
// the new number must keep it or request it again.
void UserProfileHelper::updateUserGameDataRequest(const char* dataKey, int newValue)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kSetProfileData, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&dataKey=%s&newValue=%i", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(dataKey).c_str(), newValue);
    send("setData.php", body, &UserProfileHelper::onUpdateUserDataCompleted);
}

// Shares its completion with updateUserGameDataRequest, so a profile update also reports
// UserGameData rather than UserProfileData.
void UserProfileHelper::updateUserProfileRequest(const char* currencyType, int newValue)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kSetProfileData, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&currencyType=%s&newValue=%i&migmeid=%s",
                                       esc.escape(m_game).c_str(), userId(esc).c_str(),
                                       esc.escape(currencyType).c_str(), newValue,
                                       esc.escape(migmeUserId().c_str()).c_str());
    send("setProfile.php", body, &UserProfileHelper::onUpdateUserDataCompleted);
}

// currencyType is fixed to "cocoa" here, so the caller cannot choose the currency of the linked
// account.
void UserProfileHelper::registerMigmeRequest(const char* migmeID, const char* email)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kRegisterMigme, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    // Account links name the whole device id, not the cut user id.
    std::string body = service::format("appID=%s&userID=%s&currencyType=%s&migmeID=%s&email=%s",
                                       esc.escape(m_game).c_str(), esc.escape(service::deviceId().c_str()).c_str(),
                                       "cocoa", esc.escape(migmeID).c_str(), esc.escape(email).c_str());
    send("registerMigme.php", body, &UserProfileHelper::onRegisterMigmeCompleted);
}

// Any answer that passes the HTTP check is a success for this request; one without a readable
// number reports 0.
void UserProfileHelper::getUnclaimCoinRequest(const char* dataKey)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kGetUnclaimCoin, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&dataKey=%s", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(dataKey).c_str());
    send("getclaimmigmecoin.php", body, &UserProfileHelper::onGetUnclaimCoinCompleted);
}

// The answer's content is not read, so success means only that the HTTP exchange worked, not that
// the server accepted claimValue.
void UserProfileHelper::ackUnclaimCoinRequest(const char* dataKey, int claimValue)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kAckUnclaimCoin, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&dataKey=%s&claimValue=%i", esc.escape(m_game).c_str(),
                                       userId(esc).c_str(), esc.escape(dataKey).c_str(), claimValue);
    send("ackclaimmigmecoin.php", body, &UserProfileHelper::onAckUnclaimCoinCompleted);
}

// Built like registerMigmeRequest, with the uncut device id and the fixed "cocoa", but the account
// id goes under gtokenID.
void UserProfileHelper::registerGTokenRequest(const char* gtokenID, const char* email)
{
    service::Escaper esc;
    if (!esc.ok()) {
        postNotification(kRegisterGToken, FVCSResponse::ErrorRequestFailed, nullptr, nullptr);
        return;
    }
    std::string body = service::format("appID=%s&userID=%s&currencyType=%s&gtokenID=%s&email=%s",
                                       esc.escape(m_game).c_str(), esc.escape(service::deviceId().c_str()).c_str(),
                                       "cocoa", esc.escape(gtokenID).c_str(), esc.escape(email).c_str());
    send("registerGToken.php", body, &UserProfileHelper::onRegisterGTokenCompleted);
}

void UserProfileHelper::complete(engine::HttpResponse* response, const char* notification, int answer)
{
    eErrorCode outcome = service::httpOutcome(response);
    engine::Ref* data = nullptr;
    if (outcome == FVCSResponse::ErrorNone) {
        rapidjson::Document doc;
        float value = 0.0f;
        switch (answer) {
        case StatusOnly:
        case StatusProfileZero:
        case StatusGameZero:
        case StatusProfileValue:
        case StatusGameValue:
            outcome = service::statusOutcome(response, doc, notification);
            if (outcome == FVCSResponse::ErrorNone && (answer == StatusProfileValue || answer == StatusGameValue) &&
                !service::readFloat(doc, "value", value)) {
                engine::log("Failed to read the answer of %s: no value.", notification);
                outcome = FVCSResponse::ErrorRequestFailed;
            }
            break;
        case ValueGame:
            // Any answer counts; a value that cannot be read is none waiting.
            service::parseObject(response, doc, notification);
            if (!service::readFloat(doc, "value", value)) {
                value = 0.0f;
            }
            break;
        default:
            break;
        }
        if (outcome == FVCSResponse::ErrorNone) {
            const float f = value;
            switch (answer) {
            case StatusProfileZero:
            case StatusProfileValue:
                data = new UserProfileData(f);
                break;
            case StatusGameZero:
            case StatusGameValue:
            case ValueGame:
            case AnyGameZero:
                data = new UserGameData(f);
                break;
            default:
                break;
            }
        }
    }
    if (data) {
        data->autorelease();
    }
    postNotification(notification, outcome, data, nullptr);
}

void UserProfileHelper::onInitUserCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kInitUser, StatusOnly);
}

// Only the status is checked; the profile object carries 0 and not the user's balance.
void UserProfileHelper::onInitProfileCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kProfile, StatusProfileZero);
}

void UserProfileHelper::onGetUserProfileCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kGetUserProfile, StatusProfileValue);
}

void UserProfileHelper::onGetUserGameDataCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kGetGameData, StatusGameValue);
}

// Serves both setData.php and setProfile.php.
void UserProfileHelper::onUpdateUserDataCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kSetProfileData, StatusGameZero);
}

void UserProfileHelper::onRegisterMigmeCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kRegisterMigme, StatusProfileZero);
}

// The only completion that reads a number without looking at the status.
void UserProfileHelper::onGetUnclaimCoinCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kGetUnclaimCoin, ValueGame);
}

// A body that is empty or not JSON still counts as success here.
void UserProfileHelper::onAckUnclaimCoinCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kAckUnclaimCoin, AnyGameZero);
}

void UserProfileHelper::onRegisterGTokenCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    complete(response, kRegisterGToken, StatusProfileZero);
}

} // namespace Tessaly

// Forgotten with the process.
const engine::ProcessState::Part kUserProfileHelper("user profile helper", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Tessaly::UserProfileHelper::destroyInstanceForTests(); });
