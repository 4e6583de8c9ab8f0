#pragma once

// What the event scene and the two banner scenes share: texts bounded as the server may send anything,
// the picture cache, the close button, banner sizing, store items named by "buy:" parameters, "set:"
// settings, the install tracking of advertised packages, the layers' common children and the one-time user
// registration.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class Layer;
class Menu;
class Ref;
class Sprite;
}

namespace Tessaly {
namespace Banner {

// The children every banner layer has.
constexpr int kBannerTag = 1000;
constexpr int kCloseMenuTag = 1001;
constexpr int kCloseButtonTag = 1002;
constexpr int kLoadingTag = 1003;
constexpr int kLoadingZ = 1000;
constexpr int kBannerZ = 1001;
constexpr int kCloseMenuZ = 1002;

// A server setting for the game, from an event without picture; each scene posts its own kind.
class ServerSetting : public engine::Ref {
public:
    static constexpr size_t kFieldSize = 100;
    bool init(const std::string& name, const std::string& value, int time);
    const std::string& getName() const { return name_; }
    const std::string& getValue() const { return value_; }
    int getTime() const { return time_; }

private:
    std::string name_;
    std::string value_;
    int time_ = 0;
};

// At most size - 1 bytes of text (a buffer of that size with its terminator), cut at a character boundary.
std::string bounded(const std::string& text, size_t size);
// The text after the first ":" ("" when there is none).
std::string afterColon(const std::string& text);
bool startsWith(const std::string& text, const char* prefix);

// "event-" and the address's last path part, or "event.jpg" when that part is empty.
std::string cacheFileName(const std::string& address);
std::string cachePath(const std::string& address);
// The cached picture of address, decoded off the main thread: done gets the sprite, or null when there is no
// cached file or it is not a picture (the file is then removed). Without a file, done runs at once. The target
// is kept alive until done has run.
void loadCached(engine::Ref* target, const std::string& address, std::function<void(engine::Sprite*)> done);
// A downloaded picture, checked off the main thread: only a picture is written to the cache and handed to done;
// anything else gives null, with a log line, and leaves no file.
void acceptDownload(engine::Ref* target, const std::string& address, const std::vector<char>& body,
                    std::function<void(engine::Sprite*)> done);
// A picture among the game's resources. Names that could leave the resource folders are refused.
engine::Sprite* spriteFromResource(const std::string& name);

// Scales the sprite to fill the screen's long side and returns the scale.
float resizeSprite(engine::Sprite* sprite);

// The close button's menu: hidden, at the origin, holding the button (tag 1002). The scale and the
// position are worked out from the picture by the caller's rule.
struct CloseButton {
    engine::Menu* menu = nullptr;
    float scale = 1.f;
};
// Scale from the shorter visible side, placed 0.8 button sizes in from the top right.
CloseButton buildCloseButton(std::function<void(engine::Ref*)> onClose);
// Scale from the screen's long side against 2048 units, with a pressed picture of its own.
CloseButton buildMakerCloseButton(std::function<void(engine::Ref*)> onClose);
engine::Sprite* createLoadingIndicator(float scale);

// The connect, stall and whole-transfer time-outs every banner layer sets for the game's requests.
void setRequestTimeouts();
// By then every request of a banner layer has ended, whatever the server does: the layer offers its close
// button even if nothing else did.
float giveUpSeconds();
// Shows the close button's menu (when the layer has one and it is hidden).
void revealClose(engine::Layer* layer);

// The layer claims every touch and the back key (the close button's menu, in front at the same priority, is
// asked first), gets the close button's menu and the request time-outs. Gives back the close button.
CloseButton setUpLayer(engine::Layer* layer, const CloseButton& close);
// The spinner shown until the banner is in, at half the close button's scale.
void addLoadingIndicator(engine::Layer* layer, const CloseButton& close);
// Replaces the layer's banner with the sprite, sized to the screen, and shows the close button.
void placeBanner(engine::Layer* layer, engine::Sprite* sprite);
// As placeBanner, and the close button takes half the banner's scale.
void showBanner(engine::Layer* layer, engine::Sprite* sprite);

// The one-time user registration with the profile service: asked on entering while not yet registered,
// its two answers handed to the two functions after.
void registerUser();
void onUserInit(engine::Ref* response);
void onUserProfile(engine::Ref* response);

// Store items a "buy:" banner may offer.
bool storeSellsItem(const std::string& item);
bool storeConsumesItem(const std::string& item);
int storeHeldCount(const std::string& item);
// The item handed to the store from a banner tap: bought with cocoa when the player can afford it.
void storeReceiveItem(const std::string& item);
// False when the item cannot be offered: unknown, or already held. consumedToo refuses held consumables.
bool storeCanOffer(const std::string& item, bool consumedToo);

// A "set:" parameter turned into the notification name's Settings; false when there is nothing to post.
bool parseSetting(const std::string& param, const std::string& timeleft, std::string& name, std::string& value,
                  int& time);

// Whether the package is installed, asked of the host (false for no package).
bool isInstalled(const std::string& package);
// At closing time: the package advertised by the last tapped banner, if it got installed since.
void trackInstallOnClose();
// A "url:" banner tapped: notes whether the advertised package was installed before, logs the click and opens
// the address.
void openAdvertised(const std::string& package, const std::string& url);

} // namespace Banner
} // namespace Tessaly
