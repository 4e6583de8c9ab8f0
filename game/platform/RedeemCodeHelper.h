#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}

// A code the build accepts without asking the service; none by default.
#ifndef ZX_REDEEM_LOCAL_CODE
#define ZX_REDEEM_LOCAL_CODE ""
#endif

namespace Tessaly {

// What a redeem attempt came to: a local reward, or the service's status, value and message.
class RedeemCodeResponse : public engine::Ref {
public:
    enum ErrorCode {
        ErrorNone = 0,           // an answer is present (local reward, or the service's texts)
        ErrorNotConfigured = 1,  // the build has no "RedeemCodeVersion"; nothing was sent
        ErrorRequestFailed = 6,  // no answer
    };

    static constexpr size_t kRewardSize = 500;
    static constexpr size_t kStatusSize = 200;
    static constexpr size_t kMessageSize = 500;

    // Under deferred release.
    static RedeemCodeResponse* create(ErrorCode code, const char* reward);
    static RedeemCodeResponse* createNew(const char* status, int value, const char* message);

    const char* getReward() const { return m_reward; }
    ErrorCode getErrorCode() const { return m_errorCode; }
    const char* getStatus() const { return m_status; }
    int getValue() const { return m_value; }
    const char* getMessage() const { return m_message; }

private:
    RedeemCodeResponse() = default;

    char m_reward[kRewardSize] = "";
    ErrorCode m_errorCode = ErrorNone;
    char m_status[kStatusSize] = "";
    int m_value = 0;
    char m_message[kMessageSize] = "";
};

// Sends a code the player typed to the platform's redeem service; the outcome is posted as
// "RedeemCodeHelper_redeem" with a RedeemCodeResponse. The observer decides what the answer grants.
class RedeemCodeHelper : public engine::Ref {
public:
    static constexpr const char* kNotification = "RedeemCodeHelper_redeem";

    static RedeemCodeHelper* sharedInstance();
    // Drops the instance so the next sharedInstance() starts afresh (tests only).
    static void destroyInstanceForTests();

    // id is optional: when given, the pairs also go after "?" in the address.
    void submit(const char* code, std::string id = "");

    // The redeem service's address, cut to outSize bytes with its terminator.
    void getURL(char* out, size_t outSize);
    static std::string redeemUrl();

    // The code accepted without a request ("" for none); a build setting, changeable for tests.
    static void setLocalCode(const std::string& code);

    void onRedeemCompleted(engine::HttpClient* client, engine::HttpResponse* response);

private:
    RedeemCodeHelper() = default;

    static RedeemCodeHelper* pInstance;
};

} // namespace Tessaly
