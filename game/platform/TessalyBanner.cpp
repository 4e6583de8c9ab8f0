/*
 * Supports banner layers, from the picture to what a click leads to. A picture comes from the
 * cached file through loadCached or from a download through acceptDownload; both end in a callback
 * with a sprite or null, and showBanner scales the sprite, centres it and reveals the close button
 * that setUpLayer added hidden. The rest works through saved state: user registration in two
 * requests, store items paid for in cocoa, settings read from text, and a before-and-after check
 * of whether an advertised package got installed.
 */
#include "platform/TessalyBanner.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bridge/HostBridge.h"
#include "common/Cocoa.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "platform/EmbeddedPictures.h"
#include "platform/FVCSResponse.h"
#include "platform/UserProfileHelper.h"
#include "platform/Utils.h"

namespace Tessaly {
namespace Banner {

namespace {

// The insets are multiples of the scaled button picture, measured from the top right corner of the
// visible area.
constexpr float kCloseInset = 0.8f;
constexpr float kMakerCloseInset = 1.5f;
constexpr int kRequestTimeout = 5;
// A banner's request ends within this, however slowly its server drips.
constexpr int kTransferTimeout = 10;
constexpr int kStatementPrice = 3;

engine::Sprite* spriteFromBytes(const unsigned char* data, size_t size)
{
    return Utils::createSpriteFromData(const_cast<unsigned char*>(data), static_cast<int>(size));
}

// "unlock_char_N" / "unlock_statement_N" with N in range, else 0.
int itemNumber(const std::string& item, const char* prefix, int last)
{
    if (!startsWith(item, prefix)) {
        return 0;
    }
    const std::string digits = item.substr(std::char_traits<char>::length(prefix));
    // Two digits at most, and nothing but digits, keep atoi within its range.
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    const int n = std::atoi(digits.c_str());
    // Writing the number back refuses leading zeros: "07" reads as 7, which prints as "7", so the
    // result is 0. Each item thus has a single spelling.
    return n >= 1 && n <= last && std::to_string(n) == digits ? n : 0;
}

int charItem(const std::string& item)
{
    // Characters that are unlocked from the start count as no item, so the store neither sells nor
    // charges for them.
    const int n = itemNumber(item, "unlock_char_", GameData::kCharacters);
    return n != 0 && !GameData::isCharacterAlwaysUnlocked(n) ? n : 0;
}

int statementItem(const std::string& item)
{
    return itemNumber(item, "unlock_statement_", GameData::kStatements);
}

} // namespace

// Size counts a terminating byte, as for a C buffer, so at most size - 1 bytes are kept. With size
// 4, "abcd" becomes "abc"; "ab" followed by a two-byte letter becomes "ab", because the cut would
// fall on that letter's second byte and moves back to its start.
std::string bounded(const std::string& text, size_t size)
{
    if (size == 0) {
        return std::string();
    }
    if (text.size() < size) {
        return text;
    }
    size_t end = size - 1;
    // Never split a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

bool ServerSetting::init(const std::string& name, const std::string& value, int time)
{
    name_ = bounded(name, kFieldSize);
    value_ = bounded(value, kFieldSize);
    time_ = time;
    return true;
}

// Only the first colon counts: "set:a:b" gives "a:b". Text without a colon gives an empty string.
std::string afterColon(const std::string& text)
{
    const size_t colon = text.find(':');
    return colon == std::string::npos ? std::string() : text.substr(colon + 1);
}

bool startsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

// Keeps what follows the last slash: an address ending in "/pics/sale.png" is stored as
// "event-sale.png", and one ending in a slash as "event.jpg".
std::string cacheFileName(const std::string& address)
{
    const size_t slash = address.rfind('/');
    const std::string last = slash == std::string::npos ? address : address.substr(slash + 1);
    return last.empty() ? std::string("event.jpg") : "event-" + last;
}

std::string cachePath(const std::string& address)
{
    return engine::FileUtils::getInstance()->getWritablePath() + cacheFileName(address);
}

// A null sprite tells the caller that there is no usable cached picture. When the file is missing,
// done runs before this function returns, so the caller must have its own state ready before the
// call.
void loadCached(engine::Ref* target, const std::string& address, std::function<void(engine::Sprite*)> done)
{
    const std::string path = cachePath(address);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        done(nullptr);
        return;
    }
    engine::TextureCache::getInstance()->addImageAsync(path, target, [path, done](engine::Texture2D* texture) {
        if (texture == nullptr) {
            // Never shown again: the next visit downloads it afresh.
            std::remove(path.c_str());
            done(nullptr);
            return;
        }
        done(engine::Sprite::createWithTexture(texture));
    });
}

void acceptDownload(engine::Ref* target, const std::string& address, const std::vector<char>& body,
                    std::function<void(engine::Sprite*)> done)
{
    // A shared copy, because decoding finishes after this call and the caller's body may be gone
    // by then. The callback holds it too, since it still has to write the bytes to disk.
    auto bytes = std::make_shared<const std::vector<unsigned char>>(body.begin(), body.end());
    const std::string path = cachePath(address);
    // Decoded first and written afterwards, so a body that is not a picture never becomes a cached
    // file. The texture is kept under the same path that loadCached uses.
    engine::TextureCache::getInstance()->addImageDataAsync(
        path, bytes, target, [address, path, bytes, done](engine::Texture2D* texture) {
            if (texture == nullptr) {
                engine::log("Failed to keep event picture '%s': not a picture.", cacheFileName(address).c_str());
                done(nullptr);
                return;
            }
            if (!engine::FileUtils::getInstance()->writeFileAtomically(path, bytes->data(), bytes->size())) {
                // Without the file the texture must not stay behind under its path, so memory and
                // disk agree that nothing was kept.
                engine::TextureCache::getInstance()->removeTextureForKey(path);
                done(nullptr);
                return;
            }
            done(engine::Sprite::createWithTexture(texture));
        });
}

engine::Sprite* spriteFromResource(const std::string& name)
{
    // The name comes from the server: only plain resource names, never a path of this machine.
    if (name.empty() || name[0] == '/' || engine::FileUtils::isUnsafeName(name)) {
        engine::log("event picture refused: %s", name.c_str());
        return nullptr;
    }
    return engine::Sprite::create(name);
}

// Landscape fits the width and portrait the height, with the proportions kept, so the other side
// may fall short or run over. A 500 x 200 picture in a 1000 x 500 area gets scale 2 and covers
// 1000 x 400. A size of zero keeps scale 1. The sprite must not be null.
float resizeSprite(engine::Sprite* sprite)
{
    const engine::Size visible = Utils::getVisibleSize();
    const engine::Size size = sprite->getContentSize();
    float scale = 1.f;
    if (visible.width > visible.height) {
        if (size.width > 0) scale = visible.width / size.width;
    } else if (size.height > 0) {
        scale = visible.height / size.height;
    }
    sprite->setScale(scale);
    return scale;
}

namespace {

// Returns a CloseButton without a menu when a part cannot be made; setUpLayer then adds none. The
// menu starts hidden and sits at the origin, so the item's position is the position in the layer.
// With a visible width of 800, a picture 100 wide, scale 0.5 and inset 0.8, x is 800 - 40 = 760.
CloseButton placeCloseButton(engine::Sprite* normal, engine::Sprite* pressed, float scale, float inset,
                             std::function<void(engine::Ref*)> onClose)
{
    CloseButton result;
    if (normal == nullptr) {
        return result;
    }
    const engine::Size visible = Utils::getVisibleSize();
    const engine::Size picture = normal->getContentSize();
    auto* item = engine::MenuItemSprite::create(normal, pressed, nullptr, std::move(onClose));
    if (item == nullptr) {
        return result;
    }
    item->setScale(scale);
    item->setPosition(visible.width - scale * picture.width * inset, visible.height - scale * picture.height * inset);
    item->setTag(kCloseButtonTag);
    engine::Menu* menu = engine::Menu::create({item});
    if (menu == nullptr) {
        return result;
    }
    menu->setPosition(0, 0);
    menu->setVisible(false);
    result.menu = menu;
    result.scale = scale;
    return result;
}

} // namespace

CloseButton buildCloseButton(std::function<void(engine::Ref*)> onClose)
{
    engine::Sprite* normal = spriteFromBytes(TessalyBannerImages::kClose, TessalyBannerImages::kCloseSize);
    // The same picture serves for both states, but each state needs a sprite of its own.
    engine::Sprite* pressed = spriteFromBytes(TessalyBannerImages::kClose, TessalyBannerImages::kCloseSize);
    if (normal == nullptr) {
        return CloseButton();
    }
    const engine::Size visible = Utils::getVisibleSize();
    const engine::Size picture = normal->getContentSize();
    float scale = 1.f;
    if (visible.width > visible.height) {
        // The button takes a tenth of the shorter side: a picture 120 high in a 1000 x 600 area
        // gets 0.1 * 600 / 120 = 0.5.
        if (picture.height > 0) scale = 0.1f * visible.height / picture.height;
    } else if (picture.width > 0) {
        scale = 0.1f * visible.width / picture.width;
    }
    return placeCloseButton(normal, pressed, scale, kCloseInset, std::move(onClose));
}

CloseButton buildMakerCloseButton(std::function<void(engine::Ref*)> onClose)
{
    engine::Sprite* normal = spriteFromBytes(TessalyBannerImages::kClose, TessalyBannerImages::kCloseSize);
    engine::Sprite* pressed = spriteFromBytes(TessalyBannerImages::kCloseSmall, TessalyBannerImages::kCloseSmallSize);
    if (normal == nullptr) {
        return CloseButton();
    }
    const engine::Size visible = Utils::getVisibleSize();
    const float factor = engine::Director::getInstance()->getContentScaleFactor();
    const float width = normal->getContentSize().width;
    const float longSide = std::max(visible.width, visible.height);
    // The width aimed at is 280 on a long side of 2048 and grows in proportion, times the content
    // scale factor. With factor 1 and that long side, a picture 140 wide gets scale 2; one 56 wide
    // would get 5 and is held at 4.
    const float scale = width > 0 ? std::min(longSide / 2048.f * 280.f / width * factor, 4.f * factor) : 1.f;
    return placeCloseButton(normal, pressed, scale, kMakerCloseInset, std::move(onClose));
}

engine::Sprite* createLoadingIndicator(float scale)
{
    engine::Sprite* sprite = spriteFromBytes(TessalyBannerImages::kLoading, TessalyBannerImages::kLoadingSize);
    if (sprite != nullptr) {
        sprite->setScale(scale);
        sprite->setPosition(Utils::getVisibleCenter());
    }
    return sprite;
}

// These go to the shared client, so they are not limited to the banner's own requests.
void setRequestTimeouts()
{
    engine::HttpClient::getInstance()->setTimeoutForConnect(kRequestTimeout);
    engine::HttpClient::getInstance()->setTimeoutForRead(kRequestTimeout);
    engine::HttpClient::getInstance()->setTimeoutForTransfer(kTransferTimeout);
}

// The same limit that ends a transfer, so a caller's own wait can match it.
float giveUpSeconds()
{
    return float(kTransferTimeout);
}

void revealClose(engine::Layer* layer)
{
    if (engine::Node* menu = layer->getChildByTag(kCloseMenuTag)) {
        menu->setVisible(true);
    }
}

// Call this before sending the layer's requests, since it also sets their timeouts. The close menu
// goes in under kCloseMenuTag, by which revealClose, placeBanner and showBanner find it again. The
// button is handed back unchanged, ready for addLoadingIndicator.
CloseButton setUpLayer(engine::Layer* layer, const CloseButton& close)
{
    layer->setTouchPriority(engine::Menu::kDefaultPriority);
    layer->setSwallowsTouches(true);
    layer->setTouchEnabled(true);
    layer->setBackKeyEnabled(true);
    if (close.menu != nullptr) {
        layer->addChild(close.menu, kCloseMenuZ, kCloseMenuTag);
    }
    setRequestTimeouts();
    return close;
}

void addLoadingIndicator(engine::Layer* layer, const CloseButton& close)
{
    // Half the close button's scale; one full turn takes two seconds and repeats without end.
    if (engine::Sprite* loading = createLoadingIndicator(close.scale / 2)) {
        loading->runAction(engine::RepeatForever::create(engine::RotateBy::create(2.0f, 360.0f)));
        layer->addChild(loading, kLoadingZ, kLoadingTag);
    }
}

// Taking out the old banner by its tag first keeps a single one on the layer. The sprite must not
// be null; showBanner checks that for its callers. The close menu becomes visible here at the
// latest.
void placeBanner(engine::Layer* layer, engine::Sprite* sprite)
{
    layer->removeChildByTag(kBannerTag);
    resizeSprite(sprite);
    sprite->setPosition(Utils::getVisibleCenter());
    layer->addChild(sprite, kBannerZ, kBannerTag);
    if (engine::Node* menu = layer->getChildByTag(kCloseMenuTag)) {
        menu->setVisible(true);
    }
}

void showBanner(engine::Layer* layer, engine::Sprite* sprite)
{
    if (sprite == nullptr) {
        return;
    }
    placeBanner(layer, sprite);
    if (engine::Node* menu = layer->getChildByTag(kCloseMenuTag)) {
        if (engine::Node* button = menu->getChildByTag(kCloseButtonTag)) {
            // Read after placeBanner, which has just set the sprite's scale to fit the screen.
            button->setScale(sprite->getScale() / 2);
        }
    }
}

namespace {

bool responseOk(engine::Ref* object)
{
    // The cast gives null for a null object as well as for another type, so both count as failure.
    auto* response = dynamic_cast<FVCSResponse*>(object);
    return response != nullptr && response->getErrorCode() == FVCSResponse::ErrorNone;
}

UserProfileHelper* profileService()
{
    char package[256] = "";
    getBundleId(package);
    return UserProfileHelper::sharedHelper(package);
}

} // namespace

// First of three steps: this request, then onUserInit, then onUserProfile, which stores 2. Until
// that is stored, each call starts again from the beginning, so a failure at any step is made good
// by a later call.
void registerUser()
{
    if (engine::UserDefaults::getInstance()->getIntegerForKey(Keys::kUserRegistered, Keys::kUserRegisteredDefault) != 2) {
        if (UserProfileHelper* service = profileService()) {
            service->initUserRequest();
        }
    }
}

void onUserInit(engine::Ref* response)
{
    if (responseOk(response)) {
        if (UserProfileHelper* service = profileService()) {
            service->initProfileRequest("cocoa");
        }
    }
}

void onUserProfile(engine::Ref* response)
{
    if (responseOk(response)) {
        auto* defaults = engine::UserDefaults::getInstance();
        // Written only after the profile request succeeded as well, because 2 stops registerUser
        // from asking again.
        defaults->setIntegerForKey(Keys::kUserRegistered, 2);
        defaults->flush();
    }
}

bool storeSellsItem(const std::string& item)
{
    return charItem(item) != 0 || statementItem(item) != 0;
}

bool storeConsumesItem(const std::string& item)
{
    // Unlocks stay unlocked; the store sells nothing that is used up.
    (void)item;
    return false;
}

// Held is 1 or 0, never more. A bought statement counts whether it is selected or deselected; an
// unknown item counts as not held.
int storeHeldCount(const std::string& item)
{
    if (int n = charItem(item)) {
        return GameData::charLock[n] == 1 ? 1 : 0;
    }
    if (int n = statementItem(item)) {
        const int state = GameData::statementLock[n];
        return state == kStatementSelected || state == kStatementDeselected ? 1 : 0;
    }
    return 0;
}

bool storeCanOffer(const std::string& item, bool consumedToo)
{
    if (!storeSellsItem(item)) {
        return false;
    }
    // An item already held is not offered again. consumedToo applies that to items that get used
    // up as well.
    if ((consumedToo || !storeConsumesItem(item)) && storeHeldCount(item) >= 1) {
        return false;
    }
    return true;
}

// Checks, then payment, then unlocking: each failure returns before the lock state changes.
// Receiving an item already held does nothing, so a repeated delivery is not charged twice.
void storeReceiveItem(const std::string& item)
{
    if (!storeSellsItem(item) || storeHeldCount(item) >= 1) {
        return;
    }
    const int c = charItem(item);
    const int s = statementItem(item);
    const int price = c != 0 ? GameData::charPrice[c] : kStatementPrice;
    // A negative price refuses the item; a price of 0 passes here and skips the payment below.
    if (price < 0 || GameData::cocoa < price) {
        engine::log("not enough cocoa for %s", item.c_str());
        return;
    }
    // Paid only together with the record of what it bought: a store that keeps nothing else still has it.
    if (price > 0) {
        const Cocoa::Purchase paid = Cocoa::buy(price, c != 0 ? Keys::unlockChar(c) : Keys::unlockStatement(s));
        if (paid == Cocoa::Purchase::TooLittle) {
            engine::log("not enough cocoa for %s", item.c_str());
        }
        // NotSaved stops here too, so nothing is unlocked on a payment that was not recorded.
        if (paid == Cocoa::Purchase::TooLittle || paid == Cocoa::Purchase::NotSaved) {
            return;
        }
    }
    auto* defaults = engine::UserDefaults::getInstance();
    if (c != 0) {
        GameData::charLock[c] = 1;
        // For a free character this is the only record of the unlock, as Cocoa::buy did not run.
        defaults->setBoolForKey(Keys::unlockChar(c), true);
        defaults->flush();
    } else {
        GameData::purchaseStatement(s);
        GameData::saveStatementLocks();
    }
}

// Reads "set:music=off" as music and off, and "set:music" as music and "1". When the result is
// false, the outputs may already be changed: time is set as soon as the prefix matches, and name
// and value can be too.
bool parseSetting(const std::string& param, const std::string& timeleft, std::string& name, std::string& value,
                  int& time)
{
    if (!startsWith(param, "set:")) {
        return false;
    }
    // Text that does not start with a number gives 0.
    time = std::atoi(timeleft.c_str());
    const std::string text = afterColon(param);
    if (text.find('=') != std::string::npos) {
        const std::string pair = bounded(text, 200);
        const size_t eq = pair.find('=');
        // Checked again on the shortened text, whose "=" may have been cut off. An empty name or
        // an empty value is refused.
        if (eq == std::string::npos || eq == 0 || eq + 1 >= pair.size()) {
            return false;
        }
        name = pair.substr(0, eq);
        value = pair.substr(eq + 1);
        // A second "=" ends the value.
        const size_t more = value.find('=');
        if (more != std::string::npos) {
            value.resize(more);
        }
        // "set:a==b" ends here with false: the value starts as "=b" and is cut to nothing at its
        // "=".
        return !value.empty();
    }
    if (text.empty()) {
        return false;
    }
    name = text;
    value = "1";
    return true;
}

bool isInstalled(const std::string& package)
{
    return !package.empty() && Tessaly::detectInstalled(package.c_str());
}

// Compares the state saved by openAdvertised with the present one and logs an event only on a
// change from absent to installed. The present state is saved each time, so the same installation
// is not counted again on the next close.
void trackInstallOnClose()
{
    auto* defaults = engine::UserDefaults::getInstance();
    const std::string package = defaults->getStringForKey(Keys::kBannerPackageId, "");
    if (package.empty()) {
        return;
    }
    const bool before = defaults->getBoolForKey(Keys::bannerInstalled(package), false);
    const bool now = isInstalled(package);
    if (now && !before) {
        Tessaly::logEvent(("Vorlane_banner_clickedAndInstalled_" + package).c_str());
    }
    defaults->setBoolForKey(Keys::bannerInstalled(package), now);
    defaults->flush();
}

// Saves whether the package is installed before the address is opened, because trackInstallOnClose
// needs the state from before the click. The flush comes first as well, since opening an address
// can send the game to the background.
void openAdvertised(const std::string& package, const std::string& url)
{
    if (!package.empty()) {
        auto* defaults = engine::UserDefaults::getInstance();
        const bool installed = isInstalled(package);
        defaults->setBoolForKey(Keys::bannerInstalled(package), installed);
        defaults->flush();
        logEvent(("Vorlane_bannerClick_" + package + "_").c_str(), installed ? "installed_before" : "not_installed_before");
    } else {
        logEvent("Vorlane_bannerClick");
    }
    openURL(url.c_str());
}

} // namespace Banner
} // namespace Tessaly
