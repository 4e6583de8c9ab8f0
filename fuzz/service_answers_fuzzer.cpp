// Every service answer the game reads, handed to the completion that reads it: the first byte picks the
// service and the status, the rest is the body.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "platform/Analytics.h"
#include "platform/LeaderboardHelper.h"
#include "platform/RedeemCodeHelper.h"
#include "platform/TessalyEvent.h"
#include "platform/UserProfileHelper.h"
#include "platform/VorlaneBannerScene.h"
#include "store/FVCSHelper.h"

#include <functional>
#include <vector>

namespace {

using Completion = std::function<void(engine::HttpResponse*)>;

// Adapts a member completion of a shared object to the common signature. The getter runs when an
// answer is delivered, not when the table is built, so listing a service does not create it. The
// client argument is null, so these completions must not rely on it.
template <class T>
Completion on(T* (*instance)(), void (T::*fn)(engine::HttpClient*, engine::HttpResponse*))
{
    return [instance, fn](engine::HttpResponse* response) { (instance()->*fn)(nullptr, response); };
}

// For completions that live on a layer: each answer gets a new layer, so no state in the layer
// itself carries over from one input to the next. A layer that cannot be created skips the answer.
template <class T>
Completion onLayer(void (T::*fn)(engine::HttpClient*, engine::HttpResponse*))
{
    return [fn](engine::HttpResponse* response) {
        // Holds the layer through the completion and the cleanup after it, even if the completion
        // drops other references.
        engine::RefPtr<T> layer(T::create());
        if (!layer) return;
        (layer.get()->*fn)(nullptr, response);
        // Never on a stage, so nothing else stops its timers and actions (which hold it).
        layer->cleanup();
    };
}

// The table takes getters without parameters, so these two wrappers supply the identifier.
Tessaly::LeaderboardHelper* leaderboard() { return Tessaly::LeaderboardHelper::sharedHelper("com.example.fuzz"); }
Tessaly::UserProfileHelper* profile() { return Tessaly::UserProfileHelper::sharedHelper("com.example.fuzz"); }

// Built on the first call and kept for the process. The position in the list is what the first
// input byte selects, so inserting, removing or reordering entries changes what stored inputs
// exercise.
const std::vector<Completion>& completions()
{
    static const std::vector<Completion> all = {
        on(&leaderboard, &Tessaly::LeaderboardHelper::onGetVersionCompleted),
        on(&leaderboard, &Tessaly::LeaderboardHelper::onSubmitScoreCompleted),
        on(&leaderboard, &Tessaly::LeaderboardHelper::onGetRankCompleted),
        on(&leaderboard, &Tessaly::LeaderboardHelper::onGetHighScoreCompleted),
        on(&leaderboard, &Tessaly::LeaderboardHelper::onGetEventProgressCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onInitUserCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onInitProfileCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onGetUserProfileCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onGetUserGameDataCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onUpdateUserDataCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onRegisterMigmeCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onGetUnclaimCoinCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onAckUnclaimCoinCompleted),
        on(&profile, &Tessaly::UserProfileHelper::onRegisterGTokenCompleted),
        on(&Tessaly::RedeemCodeHelper::sharedInstance, &Tessaly::RedeemCodeHelper::onRedeemCompleted),
        on(&Tessaly::Analytics::sharedInstance, &Tessaly::Analytics::onGeolocationCompleted),
        on(&Tessaly::Analytics::sharedInstance, &Tessaly::Analytics::onSubmitCompleted),
        on(&FVCSHelper::sharedHelper, &FVCSHelper::onHttpRequestGetShopItemsCompleted),
        onLayer(&Tessaly::TessalyEvent::onHttpRequestEventCompleted),
        onLayer(&Tessaly::TessalyEvent::onHttpRequestBannerCompleted),
        onLayer(&Vorlane::VorlaneBannerScene::onHttpRequestImpressionCompleted),
        onLayer(&Vorlane::VorlaneBannerScene::onHttpRequestBannerCompleted),
    };
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUpEngine();
    fuzz::Input in(data, size);
    const uint8_t pick = in.byte();
    const auto& all = completions();
    // Chosen by the top three bits of the first byte. Five of the eight slots are 200, so most
    // inputs reach the code that reads a body.
    static const long kCodes[] = {200, 200, 200, 200, 200, 404, 500, -7};
    const long code = kCodes[(pick >> 5) & 7];
    const std::string body = in.rest();

    engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
    // The RefPtr holds its own reference; this gives up the one from new. The response below is
    // handled alike.
    request->release();
    request->setUrl("http://platform.invalid/answer");
    // The suffix, 0 to 3, shares its two bits with the choice of completion, so the two do not
    // vary independently.
    request->setTag("banenrrequest:" + std::to_string(pick & 3));
    engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get()));
    response->release();
    // Only the negative code counts as a failed transfer; 404 and 500 arrive as completed requests
    // with an error status.
    response->setSucceed(code > 0);
    response->setResponseCode(code);
    response->setResponseData(std::vector<char>(body.begin(), body.end()));
    // The low five bits reach 31 but the table has 22 entries, so 22 to 31 wrap to the first ten.
    // A first byte of 0xBF gives slot 5, code 404, and 31 % 22 = 9, onUpdateUserDataCompleted.
    all[(pick & 0x1f) % all.size()](response.get());

    // Whatever the answer made the game ask for next is dropped, never sent on.
    engine::HttpClient::getInstance()->resetForTests();
    fuzz::endFrame();
    return 0;
}
