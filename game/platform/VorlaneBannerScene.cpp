/*
 * Shows one advertised picture and reports what the user does with it. Entering the stage posts an
 * impression; its JSON answer is saved in the user defaults, and the picture it names then comes
 * from the resources, the cache or a download. Taps, reports and closing read the package, partner
 * and address back from the defaults, not from members. An answer or picture that cannot be used
 * sets closed_, and the next tick turns that into a close. Closing only posts a notification;
 * taking the scene down is left to whoever listens.
 */
#include "platform/VorlaneBannerScene.h"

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
#include "platform/VorlaneUtils.h"

namespace Vorlane {

namespace Banner = Tessaly::Banner;

namespace {

std::string encoded(const std::string& text)
{
    // Three bytes for each input byte plus the terminator is the worst case of urlEncode, so
    // nothing is cut: "a b" gets 10 bytes and fills 6 of them with "a%20b" and its terminator.
    std::vector<char> out(text.size() * 3 + 1, '\0');
    VorlaneUtils::urlEncode(text.c_str(), out.data(), out.size());
    return out.data();
}

std::string packageName()
{
    char package[256] = "";
    Tessaly::getBundleId(package);
    return package;
}

// Reads an optional text of the answer. A missing member and one of another type, such as a
// number, both give an empty text, so callers need no error path. The object must already be known
// to be a JSON object, since FindMember requires one.
std::string textMember(const rapidjson::Value& object, const char* name)
{
    auto it = object.FindMember(name);
    if (it == object.MemberEnd() || !it->value.IsString()) {
        return std::string();
    }
    return Banner::bounded(std::string(it->value.GetString(), it->value.GetStringLength()),
                           VorlaneBannerScene::kTextSize);
}

} // namespace

engine::Scene* VorlaneBannerScene::scene()
{
    return Common::sceneWith<VorlaneBannerScene>();
}

VorlaneBannerScene* VorlaneBannerScene::create()
{
    return engine::createAutoreleased<VorlaneBannerScene>();
}

bool VorlaneBannerScene::init()
{
    if (!BannerLayer::init()) {
        return false;
    }
    const Banner::CloseButton close =
        Banner::setUpLayer(this, Banner::buildMakerCloseButton([this](engine::Ref* sender) { this->close(sender); }));
    // Takes the close button that setUpLayer returned, so the layer has to be set up first.
    Banner::addLoadingIndicator(this, close);

    observeUserRegistration();

    // The tick is the only place where closed_ leads to a close, so it has to run from the start,
    // before any answer can arrive.
    schedule(&VorlaneBannerScene::tick);
    return true;
}

void VorlaneBannerScene::onEnter()
{
    // The base class enters first; the impression goes out here and not in init, so a scene that
    // is created but never shown reports nothing.
    BannerLayer::onEnter();
    sendImpression();
    Banner::registerUser();
}

void VorlaneBannerScene::onExit()
{
    stopObservingUserRegistration();
    BannerLayer::onExit();
}

std::string VorlaneBannerScene::impressionBody()
{
    char udid[256] = "";
    char language[64] = "";
    char country[64] = "";
    Tessaly::getUDID(udid);
    Tessaly::getDeviceLanguage(language);
    Tessaly::getDeviceCountry(country);
    // Only the shape of the visible area is sent: 1152 x 2048 gives "p", while a wider or exactly
    // square one gives "l".
    const engine::Size visible = Tessaly::Utils::getVisibleSize();
    // Every value escaped, the host's as well as the server's: none can add pairs of its own to the form.
    return std::string("deviceId=") + encoded(udid) + "&appId=" + encoded(packageName()) +
           "&platform=android&display=" + (visible.height > visible.width ? "p" : "l") + "&lang=" + encoded(language) +
           "&countryId=" + encoded(country);
}

// Serves both the click and the install report. It depends on onHttpRequestImpressionCompleted
// having stored the partner and package; without stored values both are sent empty.
std::string VorlaneBannerScene::reportBody()
{
    char udid[256] = "";
    char country[64] = "";
    Tessaly::getUDID(udid);
    Tessaly::getDeviceCountry(country);
    auto* defaults = engine::UserDefaults::getInstance();
    // The partner and package come from the ad server's answer: escaped like every other value.
    return std::string("deviceId=") + encoded(udid) + "&appId=" + encoded(packageName()) +
           "&partnerId=" + encoded(defaults->getStringForKey(Keys::kBannerPartnerId, "")) +
           "&platform=android&packageId=" + encoded(defaults->getStringForKey(Keys::kBannerPackageId, "")) +
           "&countryId=" + encoded(country);
}

void VorlaneBannerScene::sendImpression()
{
    const std::string body = impressionBody();
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(Tessaly::platformSecureBase() + "/vorlanegames/ads/api/impression.php");
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(this, &VorlaneBannerScene::onHttpRequestImpressionCompleted);
    engine::HttpClient::getInstance()->send(request);
}

// script is the bare file name, such as "click.php", and is appended to the address unescaped, so
// pass constants only. The answer is ignored, so a failed report is not sent again.
void VorlaneBannerScene::sendReport(const char* script)
{
    const std::string body = reportBody();
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(Tessaly::platformSecureBase() + "/vorlanegames/ads/api/" + script);
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(this, &VorlaneBannerScene::onHttpRequestReportCompleted);
    engine::HttpClient::getInstance()->send(request);
}

void VorlaneBannerScene::onHttpRequestReportCompleted(engine::HttpClient*, engine::HttpResponse*)
{
    // The reports' answers carry nothing the banner needs.
}

void VorlaneBannerScene::onHttpRequestImpressionCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    if (closed_) {
        return;
    }
    // No connection leaves closed_ false: the banner stays up without a picture until tick has
    // waited long enough to reveal the close button. An answer that arrives but cannot be read
    // closes the banner instead.
    if (response == nullptr || response->getResponseCode() < 0) {
        engine::log("banner impression failed: %s", response ? response->getErrorBuffer().c_str() : "");
        return;
    }
    // Set ahead of the parsing so that the early return below ends the banner; it is cleared again
    // once the answer has been stored.
    closed_ = true;
    const std::vector<char>& body = response->getResponseData();
    rapidjson::Document answer;
    if (body.empty() || !Tessaly::service::parseJson(body.data(), body.size(), answer, "the banner impression") ||
        !answer.IsObject()) {
        engine::log("banner answer does not parse");
        return;
    }
    const std::string image = textMember(answer, "image");
    auto* defaults = engine::UserDefaults::getInstance();
    // All five values are overwritten together, with an empty text for a missing one, so the
    // address of one banner is never paired with the package of an earlier one.
    defaults->setStringForKey(Keys::kBannerImage, image);
    defaults->setStringForKey(Keys::kBannerText, textMember(answer, "text"));
    defaults->setStringForKey(Keys::kBannerUrl, textMember(answer, "url"));
    defaults->setStringForKey(Keys::kBannerPartnerId, textMember(answer, "partnerId"));
    defaults->setStringForKey(Keys::kBannerPackageId, textMember(answer, "packageId"));
    defaults->flush();
    closed_ = false;
    processPicture(image);
}

void VorlaneBannerScene::processPicture(const std::string& address)
{
    if (!Banner::startsWith(address, "http://")) {
        engine::Sprite* sprite = Banner::spriteFromResource(address);
        if (sprite == nullptr) {
            closed_ = true;
            return;
        }
        Banner::placeBanner(this, sprite);
        return;
    }
    // The address is captured by value because the callback may need it for the download after
    // this function has returned. A null sprite means the cache had nothing usable.
    Banner::loadCached(this, address, [this, address](engine::Sprite* cached) {
        if (cached == nullptr) {
            engine::HttpRequest* request = engine::HttpRequest::create();
            request->setUrl(address);
            request->setRequestType(engine::HttpRequest::Type::GET);
            request->setAnswerKind(engine::HttpRequest::Answer::Picture);
            request->setResponseCallback(this, &VorlaneBannerScene::onHttpRequestBannerCompleted);
            engine::HttpClient::getInstance()->send(request);
        } else if (!closed_) {
            Banner::placeBanner(this, cached);
        }
    });
}

void VorlaneBannerScene::onHttpRequestBannerCompleted(engine::HttpClient*, engine::HttpResponse* response)
{
    if (closed_ || response == nullptr || response->getHttpRequest() == nullptr) {
        return;
    }
    // Only a plain 200 counts as a picture; other codes, including the negative ones for no
    // connection, close the banner.
    if (response->getResponseCode() != 200) {
        closed_ = true;
        return;
    }
    // The download is handed over under the address it was requested with, the same one loadCached
    // was asked for. closed_ is tested again when the sprite arrives, as the banner may have ended
    // by then.
    Banner::acceptDownload(this, response->getHttpRequest()->getUrl(), response->getResponseData(),
                           [this](engine::Sprite* sprite) {
                               if (sprite == nullptr) {
                                   closed_ = true;
                               } else if (!closed_) {
                                   Banner::placeBanner(this, sprite);
                               }
                           });
}

void VorlaneBannerScene::tick(float dt)
{
    if (closed_) {
        // Unscheduling comes before close, since closed_ stays true and later ticks would
        // otherwise post the close notification again.
        unscheduleAllCallbacks();
        close();
        return;
    }
    waited_ += dt;
    // waited_ is not reset, so from the limit on revealClose is called on every tick and has to
    // bear repetition.
    if (waited_ >= Banner::giveUpSeconds()) {
        Banner::revealClose(this);
    }
}

bool VorlaneBannerScene::onTouchBegan(engine::Touch*)
{
    // A refused tap is still claimed by returning true, but it neither reports nor opens anything.
    if (!takeTap()) {
        return true;
    }
    auto* defaults = engine::UserDefaults::getInstance();
    const std::string package = defaults->getStringForKey(Keys::kBannerPackageId, "");
    if (!package.empty()) {
        // Records whether the package is on the device before the user follows the advertisement.
        // If it was absent, the flag is false and close can recognise a new install; if it was
        // already there, the flag is true and close reports nothing.
        defaults->setBoolForKey(Keys::bannerInstalled(package), Banner::isInstalled(package));
        defaults->flush();
    }
    sendReport("click.php");
    Tessaly::openURL(defaults->getStringForKey(Keys::kBannerUrl, "").c_str());
    return true;
}

void VorlaneBannerScene::close(engine::Ref*)
{
    auto* defaults = engine::UserDefaults::getInstance();
    const std::string package = defaults->getStringForKey(Keys::kBannerPackageId, "");
    // An install is reported when the package is present but its flag is still false, which is
    // also the default when no tap was recorded. Setting the flag before the report keeps a second
    // close from reporting the same package again.
    if (!package.empty() && Banner::isInstalled(package) &&
        !defaults->getBoolForKey(Keys::bannerInstalled(package), false)) {
        defaults->setBoolForKey(Keys::bannerInstalled(package), true);
        defaults->flush();
        sendReport("install.php");
    }
    // Posted on every close, whether or not an install was reported.
    engine::NotificationCenter::getInstance()->postNotification("VorlaneBannerScene_close");
}

} // namespace Vorlane
