/*
 * Takes a redeem code from the caller to a posted RedeemCodeResponse. submit() first compares the
 * code with the local one, then checks that the build is configured, and only then sends a form to
 * the service; the first two can end the call with a notification and no request.
 * onRedeemCompleted() turns the answer into status, value and message texts without judging them.
 * The local code is shared by the whole process and outlives the helper instance.
 */
#include "platform/RedeemCodeHelper.h"
#include "engine/base/ProcessState.h"

#include <cstdio>
#include <cstring>

#include "bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"
#include "platform/Utils.h"

namespace Tessaly {

RedeemCodeHelper* RedeemCodeHelper::pInstance = nullptr;

namespace {

// Held inside the function so that it is set up on first use, whatever the order of static
// initialisation. The reference lets setLocalCode() replace the value in place.
std::string& localCode()
{
    static std::string code = ZX_REDEEM_LOCAL_CODE;
    return code;
}

// The message is for the player: a cut never splits a character.
void copyBounded(char* dest, size_t size, const std::string& text)
{
    copyHostText(dest, size, text);
}

std::string encoded(const std::string& text)
{
    // An escape turns one byte into at most three, so three times the size plus a terminator fits
    // the worst case: 4 bytes in, 13 reserved. The resize then drops the unused zeros, which would
    // otherwise stay in the string.
    std::string out(text.size() * 3 + 1, '\0');
    Utils::urlEncode(text.c_str(), &out[0], out.size());
    out.resize(std::strlen(out.c_str()));
    return out;
}

void post(RedeemCodeResponse* response)
{
    engine::NotificationCenter::getInstance()->postNotification(RedeemCodeHelper::kNotification, response);
}

} // namespace

RedeemCodeResponse* RedeemCodeResponse::create(ErrorCode code, const char* reward)
{
    auto* response = new RedeemCodeResponse();
    response->m_errorCode = code;
    // A null reward becomes the empty text. Status, value and message keep their defaults here,
    // just as createNew() leaves the reward empty.
    copyBounded(response->m_reward, kRewardSize, reward ? reward : "");
    response->autorelease();
    return response;
}

RedeemCodeResponse* RedeemCodeResponse::createNew(const char* status, int value, const char* message)
{
    auto* response = new RedeemCodeResponse();
    response->m_errorCode = ErrorNone;
    copyBounded(response->m_status, kStatusSize, status ? status : "");
    response->m_value = value;
    copyBounded(response->m_message, kMessageSize, message ? message : "");
    response->autorelease();
    return response;
}

RedeemCodeHelper* RedeemCodeHelper::sharedInstance()
{
    if (!pInstance) pInstance = new RedeemCodeHelper();
    return pInstance;
}

void RedeemCodeHelper::destroyInstanceForTests()
{
    if (pInstance) pInstance->release();
    pInstance = nullptr;
}

void RedeemCodeHelper::setLocalCode(const std::string& code)
{
    localCode() = code;
}


std::string RedeemCodeHelper::redeemUrl()
{
    return platformServiceBase() + "/vorlanegames/apis/redeem.php";
}

void RedeemCodeHelper::getURL(char* out, size_t outSize)
{
    // With no room even for the terminator nothing is written; otherwise snprintf cuts the address
    // and terminates it.
    if (!out || outSize == 0) return;
    std::snprintf(out, outSize, "%s", redeemUrl().c_str());
}

void RedeemCodeHelper::submit(const char* code, std::string id)
{
    if (!code) return;
    // The emptiness check comes first so that an empty typed code cannot match when no local code
    // is set. A match is answered from within this call, so the observer has to be registered
    // beforehand.
    if (!localCode().empty() && localCode() == code) {
        post(RedeemCodeResponse::create(RedeemCodeResponse::ErrorNone, "give:cocoa_201"));
        return;
    }
    char version[256] = "";
    getBundleString("RedeemCodeVersion", version);
    if (version[0] == '\0') {
        post(RedeemCodeResponse::create(RedeemCodeResponse::ErrorNotConfigured, ""));
        return;
    }

    char bundle[256] = "";
    getBundleId(bundle);
    const std::string app = encoded(bundle);
    // The id and the device id are encoded too, so neither can add pairs of its own to the form.
    const std::string idPair = id.empty() ? app : encoded(id);
    const std::string pairs = service::format("appID=%s&id=%s&code=%s&v=%s&platform=android&userID=%s", app.c_str(),
                                              idPair.c_str(), encoded(code).c_str(), encoded(version).c_str(),
                                              encoded(service::deviceId()).c_str());
    std::string url = redeemUrl();
    if (!id.empty()) url += "?" + pairs;
    service::send(url, engine::HttpRequest::Type::POST, pairs, true, this, &RedeemCodeHelper::onRedeemCompleted);
}

void RedeemCodeHelper::onRedeemCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    // Only a negative code counts as no answer. Other HTTP codes go on to be parsed, so a message
    // the service sends along with an error still reaches the player.
    if (response->getResponseCode() < 0) {
        engine::log("RedeemCodeHelper: no answer from the redeem service");
        post(RedeemCodeResponse::create(RedeemCodeResponse::ErrorRequestFailed, ""));
        return;
    }
    rapidjson::Document doc;
    // Whatever the result, doc is an object afterwards, which the FindMember calls below require.
    // An unreadable answer is therefore posted as ErrorNone with empty texts and value 0.
    service::parseObject(response, doc, "the redeem service");
    std::string status;
    std::string message;
    int value = 0;
    if (!service::readText(doc, "status", status)) {
        // A number in place of the text still says what the service meant.
        auto member = doc.FindMember("status");
        // For example, a status of 3 sent as a number is posted as the text "3".
        if (member != doc.MemberEnd() && member->value.IsInt()) status = std::to_string(member->value.GetInt());
    }
    auto valueMember = doc.FindMember("value");
    if (valueMember != doc.MemberEnd() && valueMember->value.IsInt()) value = valueMember->value.GetInt();
    service::readText(doc, "message", message);
    post(RedeemCodeResponse::createNew(status.c_str(), value, message.c_str()));
}

} // namespace Tessaly

// Forgotten with the process.
const engine::ProcessState::Part kRedeemCodeHelper("redeem code helper", engine::ProcessState::Game,
    engine::ProcessState::Process, [] { Tessaly::RedeemCodeHelper::destroyInstanceForTests(); });
