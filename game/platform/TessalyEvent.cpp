#include "platform/TessalyEvent.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/UserDefaultKeys.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "platform/ServiceRequest.h"
#include "platform/ServiceSettings.h"
#include "platform/TessalyBanner.h"
#include "platform/Utils.h"

namespace Tessaly {

namespace {

constexpr const char* kBannerRequestTag = "banenrrequest:";

// A text member of an event, "" when missing; numbers are taken as their decimal text.
std::string member(const rapidjson::Value& event, const char* name)
{
    if (!event.IsObject()) {
        return std::string();
    }
    auto it = event.FindMember(name);
    if (it == event.MemberEnd()) {
        return std::string();
    }
    if (it->value.IsString()) {
        return std::string(it->value.GetString(), it->value.GetStringLength());
    }
    // Whole numbers only: 30 gives "30", while 1.5, true or null falls through to the empty
    // string.
    if (it->value.IsInt64()) {
        return std::to_string(it->value.GetInt64());
    }
    return std::string();
}

} // namespace

engine::Scene* TessalyEvent::scene()
{
    return Common::sceneWith<TessalyEvent>();
}

TessalyEvent* TessalyEvent::create()
{
    return engine::createAutoreleased<TessalyEvent>();
}

bool TessalyEvent::init()
{
    if (!BannerLayer::init()) {
        return false;
    }
    char version[100] = "";
    Tessaly::getBundleString("EventVersion", version);
    version_ = std::atoi(version);
    // Event 0 starts out as not skipped; otherwise the first tick would close the layer before the
    // list could arrive.
    skip_.assign(1, false);

    const Banner::CloseButton close =
        Banner::setUpLayer(this, Banner::buildCloseButton([this](engine::Ref* sender) { this->close(sender); }));
    Banner::addLoadingIndicator(this, close);

    observeUserRegistration();

    schedule(&TessalyEvent::tick);
    return true;
}

void TessalyEvent::onEnter()
{
    BannerLayer::onEnter();
    // Asked as the host expects; the answer changes nothing here.
    Tessaly::isFullScreenAdsLoaded();
    sendEventListRequest();
    Banner::registerUser();
}

void TessalyEvent::onExit()
{
    stopObservingUserRegistration();
    BannerLayer::onExit();
}

std::string TessalyEvent::eventListUrl(int version)
{
    const std::string& appId = serviceSettings().appId;
    // Percent-encoding turns one byte into at most three characters, and one more is kept for the
    // terminator: an 8-byte id gets 25 characters.
    std::vector<char> encoded(appId.size() * 3 + 1, '\0');
    Utils::urlEncode(appId.c_str(), encoded.data(), encoded.size());
    return platformSecureBase() + "/tessalygames/events2.php?id=" + encoded.data() +
           "&platform=android&v=" + std::to_string(version);
}

void TessalyEvent::sendEventListRequest()
{
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(eventListUrl(version_));
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(this, &TessalyEvent::onHttpRequestEventCompleted);
    engine::HttpClient::getInstance()->send(request);
}

// An index outside the vector counts as not skipped, so an event nobody has marked goes ahead.
bool TessalyEvent::isSkipped(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < skip_.size() && skip_[index];
}

void TessalyEvent::setSkip(int index, bool skip)
{
    if (index < 0) {
        return;
    }
    if (static_cast<size_t>(index) >= skip_.size()) {
        // The gap is filled as not skipped: marking index 3 in a one-element vector makes four
        // entries, with 1 and 2 false.
        skip_.resize(index + 1, false);
    }
    skip_[index] = skip;
}

void TessalyEvent::onHttpRequestEventCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    if (isSkipped(0)) {
        return;
    }
    auto* defaults = engine::UserDefaults::getInstance();

    if (response == nullptr || response->getResponseCode() < 0) {
        // No answer: the banner of the last list, if there was one.
        const std::string url = defaults->getStringForKey(Keys::eventUrl(0).c_str(), "");
        const std::string param = defaults->getStringForKey(Keys::eventParam(0).c_str(), "");
        if (url.empty()) {
            setSkip(0, true);
            return;
        }
        if (!param.empty()) {
            checkParam(0, param);
        }
        setSkip(0, false);
        processPicture(0, url);
        return;
    }

    const std::vector<char>& body = response->getResponseData();
    rapidjson::Document list;
    if (body.empty() || !service::parseJson(body.data(), body.size(), list, "the event list")) {
        engine::log("event list does not parse");
        setSkip(0, true);
        return;
    }

    // Cleared again when event 0 turns out to have a picture.
    setSkip(0, true);
    if (!list.IsArray()) {
        return;
    }
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const int index = static_cast<int>(i);
        const rapidjson::Value& event = list[i];
        const std::string image = Banner::bounded(member(event, "image"), kTextSize);
        const std::string param = Banner::bounded(member(event, "param"), kTextSize);
        const std::string timeleft = member(event, "timeleft");
        const std::string packageId = Banner::bounded(member(event, "packageId"), kTextSize);

        if (image.empty()) {
            if (!param.empty()) {
                applySetting(param, timeleft);
            }
            continue;
        }
        if (!param.empty()) {
            defaults->setStringForKey(Keys::eventParam(index).c_str(), param);
            packageId_ = packageId;
            if (!checkParam(index, param)) {
                continue;
            }
        }
        defaults->setStringForKey(Keys::eventUrl(index).c_str(), image);
        setSkip(index, false);
        processPicture(index, image);
    }
    defaults->flush();
}

// Used for fresh and for saved parameters. Text without the "buy:" prefix passes, and for event 0
// a passing text becomes the action a tap runs; a refused one leaves action_ as it was.
bool TessalyEvent::checkParam(int index, const std::string& param)
{
    if (Banner::startsWith(param, "buy:") && !Banner::storeCanOffer(Banner::afterColon(param), false)) {
        setSkip(index, true);
        return false;
    }
    if (index == 0) {
        action_ = param;
    }
    return true;
}

void TessalyEvent::applySetting(const std::string& param, const std::string& timeleft)
{
    std::string name;
    std::string value;
    int time = 0;
    if (!Banner::parseSetting(param, timeleft, name, value, time)) {
        return;
    }
    engine::NotificationCenter::getInstance()->postNotification("TessalyEvent_set", Settings::create(name, value, time));
}

void TessalyEvent::processPicture(int index, const std::string& address)
{
    if (!Banner::startsWith(address, "http://")) {
        engine::Sprite* sprite = Banner::spriteFromResource(address);
        if (sprite == nullptr) {
            setSkip(index, true);
            return;
        }
        if (index == 0) {
            Banner::placeBanner(this, sprite);
        }
        return;
    }
    // The cached copy is decoded off the main thread; without a usable one the picture is downloaded.
    Banner::loadCached(this, address, [this, index, address](engine::Sprite* cached) {
        // This runs later, when event 0 may have been skipped meanwhile, so the flag is checked
        // again before placing. For other indexes a cached picture needs no further work.
        if (cached == nullptr) {
            downloadPicture(index, address);
        } else if (index == 0 && !isSkipped(0)) {
            Banner::placeBanner(this, cached);
        }
    });
}

void TessalyEvent::downloadPicture(int index, const std::string& address)
{
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(address);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setAnswerKind(engine::HttpRequest::Answer::Picture);
    // One completion method serves the downloads of all events, so the index travels in the tag:
    // event 3 gives "banenrrequest:3".
    request->setTag(kBannerRequestTag + std::to_string(index));
    request->setResponseCallback(this, &TessalyEvent::onHttpRequestBannerCompleted);
    engine::HttpClient::getInstance()->send(request);
}

void TessalyEvent::onHttpRequestBannerCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    if (response == nullptr || response->getHttpRequest() == nullptr) {
        return;
    }
    engine::HttpRequest* request = response->getHttpRequest();
    const std::string& tag = request->getTag();
    const size_t colon = tag.find(':');
    if (colon == std::string::npos) {
        return;
    }
    // In "banenrrequest:3" the colon is at position 13, so parsing starts at 14 and yields 3.
    const int index = std::atoi(tag.c_str() + colon + 1);
    if (isSkipped(index)) {
        return;
    }
    // Stricter than the check on the list: any code but 200 skips the event, which for event 0
    // closes the layer.
    if (response->getResponseCode() != 200) {
        setSkip(index, true);
        return;
    }
    // Checked off the main thread; only a picture reaches the cache.
    Banner::acceptDownload(this, request->getUrl(), response->getResponseData(), [this, index](engine::Sprite* sprite) {
        if (sprite == nullptr) {
            setSkip(index, true);
        } else if (index == 0 && !isSkipped(0)) {
            Banner::placeBanner(this, sprite);
        }
    });
}

void TessalyEvent::tick(float dt)
{
    if (isSkipped(0)) {
        // The callbacks stop first, so tick asks for the close only once even if the scene stays
        // up for more frames.
        unscheduleAllCallbacks();
        close();
        return;
    }
    waited_ += dt;
    // waited_ is not reset, so past the limit revealClose is called again on each further tick.
    if (waited_ >= Banner::giveUpSeconds()) {
        Banner::revealClose(this);
    }
}

// Returns true in every case. The store action is tried first and ends the tap if it takes it;
// after that only "url:" actions do something.
bool TessalyEvent::onTouchBegan(engine::Touch*)
{
    if (!takeTap()) {
        return true;
    }
    if (action_.empty()) {
        return true;
    }
    if (tapStoreAction(action_, "TessalyEvent_click", "TessalyEvent_shopclick")) {
        return true;
    }
    if (Banner::startsWith(action_, "url:")) {
        if (!packageId_.empty()) {
            engine::UserDefaults::getInstance()->setStringForKey(Keys::kBannerPackageId, packageId_);
        }
        Banner::openAdvertised(packageId_, Banner::afterColon(action_));
    }
    return true;
}

// Reached from the close button and from tick. Tracking comes before the notification, because an
// observer may replace the scene in response to it.
void TessalyEvent::close(engine::Ref*)
{
    Banner::trackInstallOnClose();
    engine::NotificationCenter::getInstance()->postNotification("TessalyEvent_close");
}

} // namespace Tessaly
