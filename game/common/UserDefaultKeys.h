#pragma once

#include <string>

// The user-default keys of the game with their stored types and defaults. Every writer flushes after
// its writes.
namespace Keys {

inline constexpr const char* kStart = "start";                      // bool, true: first-start gift pending
inline constexpr bool kStartDefault = true;
inline constexpr const char* kFreeRide = "tessaly_freeride";        // int weekday 0 = Sunday
inline constexpr int kFreeRideDefault = 2;
inline constexpr const char* kDayPass = "day_pass";                 // int seconds since the epoch, 0 = none
inline constexpr int kDayPassDefault = 0;
inline constexpr const char* kVideoDate = "video_date";             // int day number (Common::getDate)
inline constexpr int kVideoDateDefault = 0;
inline constexpr const char* kVideoCount = "video_count";           // int videos watched that day
inline constexpr int kVideoCountDefault = 5;
inline constexpr const char* kFacebook = "facebook";                // bool, social reward still on offer
inline constexpr bool kFacebookDefault = true;
inline constexpr const char* kReferralId = "referral_id";           // text
inline constexpr const char* kReferralNum = "referral_num";         // int
inline constexpr int kReferralNumDefault = 0;
inline constexpr const char* kReferralShow = "referral_show";       // bool
inline constexpr bool kReferralShowDefault = true;
inline constexpr const char* kReferralCocoa[3] = {"referral_cocoa1", "referral_cocoa2", "referral_cocoa3"};
inline constexpr bool kReferralCocoaDefault = false;
inline constexpr const char* kLanguage = "languange";               // int 0..3, the main menu's choice, read at launch
inline constexpr int kLanguageCount = 4;
inline constexpr const char* kUserRegistered = "USER_REGISTERED";   // int, 2 once registered
inline constexpr int kUserRegisteredDefault = 0;
inline constexpr const char* kPushDeviceId = "serverpush_dev_id";   // text, written by the host
inline constexpr const char* kLeaderboardGame = "leaderboard_game";
inline constexpr const char* kLeaderboardDeviceName = "leaderboard_devicename";
inline constexpr const char* kLeaderboardDisplayName = "leaderboard_displayname";
inline constexpr const char* kAnalyticsIpGeo = "tessaly_analytics_ip_geo";
inline constexpr const char* kBannerPackageId = "vorlanebanner_packageId";
inline constexpr const char* kBannerPartnerId = "vorlanebanner_partnerId";
inline constexpr const char* kBannerUrl = "vorlanebanner_url";
inline constexpr const char* kBannerImage = "vorlanebanner_image";
inline constexpr const char* kBannerText = "vorlanebanner_text";
inline constexpr const char* kColourCues = "colour_cues";           // bool: the colour rule shows shapes too
inline constexpr bool kColourCuesDefault = false;
inline constexpr const char* kHandicapTop = "handicap_top";         // int ms, 0..500: the top player's handicap
inline constexpr const char* kHandicapBottom = "handicap_bottom";   // int ms, 0..500: the bottom player's
inline constexpr int kHandicapDefault = 0;
inline constexpr const char* kHandicapPair = "handicap_pair";       // text "T,B": the last two characters (1..18)
inline constexpr const char* kHandicapResults = "handicap_results"; // text: their last battles, oldest first

// "unlock_statement_N", int; default 1 for N = 1..6, 0 for 7..12.
inline std::string unlockStatement(int n) { return "unlock_statement_" + std::to_string(n); }
inline int unlockStatementDefault(int n) { return n >= 1 && n <= 6 ? 1 : 0; }
// "unlock_char_N", bool, default false (characters 3, 6..13, 16, 17, 18).
inline std::string unlockChar(int n) { return "unlock_char_" + std::to_string(n); }
// "reaction_records_top_N", "reaction_records_bottom_N": text per side and character 1..18, the lasting
// reaction records of that player.
inline std::string reactionRecords(int side, int character)
{
    return std::string(side == 0 ? "reaction_records_top_" : "reaction_records_bottom_") + std::to_string(character);
}
// "event-url-%d", "event-param-%d": text per event index.
inline std::string eventUrl(int index) { return "event-url-" + std::to_string(index); }
inline std::string eventParam(int index) { return "event-param-" + std::to_string(index); }
// "vorlanebanner_installed_%s": bool per package id.
inline std::string bannerInstalled(const std::string& packageId) { return "vorlanebanner_installed_" + packageId; }

} // namespace Keys
