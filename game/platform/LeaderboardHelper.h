#pragma once

#include "platform/PlatformServiceHelper.h"

#include <string>

namespace engine {
class HttpClient;
class HttpResponse;
}

namespace Tessaly {

// One leaderboard position.
class Rank : public engine::Ref {
public:
    Rank(int rank, int score, const std::string& displayName) : rank(rank), score(score), displayName(displayName) {}
    int rank;
    int score;
    std::string displayName;
};

// The newest version of the game for Android.
class VersionData : public engine::Ref {
public:
    explicit VersionData(float version) : version(version) {}
    float version;
};

// Progress of an event shared by all players: the target and the amount reached.
class EventProgress : public engine::Ref {
public:
    EventProgress(int total, int sum) : total(total), sum(sum) {}
    int total;
    int sum;
};

// Client of the platform's leaderboard service and newest-version lookup. Outcomes are posted as
// "LeaderboardHelper_<operation>" with an FVCSResponse.
class LeaderboardHelper : public PlatformServiceHelper {
public:
    static LeaderboardHelper* sharedHelper(const char* game);
    static LeaderboardHelper* sharedHelper() { return sharedHelper(nullptr); }
    // Drops the instance so the next sharedHelper() starts afresh (tests only).
    static void destroyInstanceForTests();

    // "LeaderboardHelper_getappversion" with a VersionData.
    void getVersionNum(const char* appId);
    // "LeaderboardHelper_postscore", no data; a successful answer updates and saves the identity.
    void submitScore(const char* leaderboard, int score, const char* displayName, const char* email, bool highToLow,
                     const char* eventId);
    void submitScoreAndLinkToFacebook(const char* leaderboard, int score, const char* accessToken, bool highToLow);
    // "LeaderboardHelper_getrank" with a Rank.
    void getRank(const char* leaderboard, int score, bool highToLow, const char* eventId);
    // "LeaderboardHelper_gethighscore" with an engine::RefArray of Rank.
    void getHighScore(const char* leaderboard, int numOfRecords, bool highToLow, const char* accessToken,
                      const char* eventId);
    // "LeaderboardHelper_geteventprogress" with an EventProgress.
    void getMassiveEventProgress(const char* leaderboard, const char* eventId);

    void onGetVersionCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onSubmitScoreCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetRankCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetHighScoreCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void onGetEventProgressCompleted(engine::HttpClient* client, engine::HttpResponse* response);

private:
    LeaderboardHelper() = default;

    static LeaderboardHelper* m_pInstance;
};

} // namespace Tessaly
