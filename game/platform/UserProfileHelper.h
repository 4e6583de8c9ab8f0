#pragma once

#include "platform/PlatformServiceHelper.h"

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
}

namespace Tessaly {

// A numeric value kept for the user on the server (a currency balance).
class UserProfileData : public engine::Ref {
public:
    explicit UserProfileData(float value = 0.0f) : value(value) {}
    float value;
};

// A named game value kept for the user on the server.
class UserGameData : public engine::Ref {
public:
    explicit UserGameData(float value = 0.0f) : value(value) {}
    float value;
};

// Client of the platform's user service. Each request is one POST whose outcome is posted as
// "UserProfileHelper_<operation>" with an FVCSResponse.
class UserProfileHelper : public PlatformServiceHelper {
public:
    // The instance; the first call creates it with game (null: the package name). Lives for the process.
    static UserProfileHelper* sharedHelper(const char* game);
    static UserProfileHelper* sharedHelper() { return sharedHelper(nullptr); }
    // Drops the instance so the next sharedHelper() starts afresh (tests only).
    static void destroyInstanceForTests();

    void initUserRequest();                                          // "UserProfileHelper_inituser"
    void initProfileRequest(const char* currencyType);               // "UserProfileHelper_profile"
    void getUserProfileRequest(const char* currencyType);            // "UserProfileHelper_getuserprofile"
    void getUserGameDataRequest(const char* dataKey);                // "UserProfileHelper_getgamedata"
    void updateUserGameDataRequest(const char* dataKey, int newValue);         // "..._setprofiledata"
    void updateUserProfileRequest(const char* currencyType, int newValue);     // "..._setprofiledata"
    void registerMigmeRequest(const char* migmeID, const char* email);         // "..._registermigmeid"
    void getUnclaimCoinRequest(const char* dataKey);                            // "..._getunclaimcoin"
    void ackUnclaimCoinRequest(const char* dataKey, int claimValue);            // "..._ackunclaimcoin"
    void registerGTokenRequest(const char* gtokenID, const char* email);       // "..._registergtokenid"

    void onInitUserCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onInitProfileCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetUserProfileCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetUserGameDataCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onUpdateUserDataCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onRegisterMigmeCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetUnclaimCoinCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onAckUnclaimCoinCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onRegisterGTokenCompleted(engine::HttpClient* client, engine::HttpResponse* response);

private:
    UserProfileHelper() = default;

    using Handler = void (UserProfileHelper::*)(engine::HttpClient*, engine::HttpResponse*);
    void send(const char* script, const std::string& body, Handler handler);
    void complete(engine::HttpResponse* response, const char* notification, int answer);

    static UserProfileHelper* m_pInstance;
};

} // namespace Tessaly
