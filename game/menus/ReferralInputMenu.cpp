/*
 * Shows a form for a referral ID, checks the entry locally and sends it to the referral service.
 * submitCallback refuses anything but nine digits, then posts the request and holds sending_ until
 * onHttpRequestReferCompleted runs. Status 200 stores that the form is finished with, gives the
 * cocoa and moves on; other results show one of two error labels and leave the form open for
 * another try. The close button also marks the form as finished, while the back key goes to
 * Common::exit and leaves that flag alone.
 */
#include "menus/ReferralInputMenu.h"

#include "common/Common.h"
#include "common/GameData.h"
#include "common/UserDefaultKeys.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/io/CurrencyInventory.h"
#include "engine/io/UserDefaults.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"
#include "platform/ServiceSettings.h"

#include <cstdio>

using namespace engine;

namespace {

// Digits pass unchanged; anything else in a stored ID is escaped so it cannot add fields to the form.
std::string formValue(const std::string& text)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned char so that bytes from 128 up give a table index of 8 to 15 and not a
    // negative one. An '&' is 0x26 and becomes %26; a space becomes %20.
    for (unsigned char ch : text) {
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-' || ch == '_' ||
            ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

} // namespace

Scene* ReferralInputMenu::scene()
{
    return Common::sceneWith<ReferralInputMenu>();
}

ReferralInputMenu* ReferralInputMenu::create()
{
    return createAutoreleased<ReferralInputMenu>();
}

bool ReferralInputMenu::init()
{
    if (!Layer::init()) {
        return false;
    }
    const Vec2 c = Common::getVisibleCenter();
    MenuLook::addBackground(this);
    Common::loadMenu(this);
    setBackKeyEnabled(true);

    if (EditBox* box = EditBox::createWithFrameName(Size(800, 150), "inputbox.png")) {
        box->setAnchorPoint(Vec2(0.5f, 0.5f));
        box->setPosition(c);
        // Length limit and numeric keyboard merely guide the typing; submitCallback still checks
        // the text itself.
        box->setMaxLength(kIdLength);
        box->setFontColor(Color3B(0, 0, 0));
        box->setInputMode(EditBoxInputMode::Numeric);
        addChild(box, 53, kEditBoxTag);
    }

    // At the origin, so the children use the layer's coordinates. Hidden until onEnter has
    // unfolded the panel.
    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    menu->setVisible(false);
    if (Label* prompt = Common::createLabel("Enter the referral ID for", 120)) {
        // On a narrow screen the line is set smaller rather than cut at the edges.
        const float room = 2 * c.x - 40;
        if (prompt->getContentSize().width > room) {
            prompt->setScale(room / prompt->getContentSize().width);
        }
        prompt->setPosition(c.x, c.y + 400);
        menu->addChild(prompt);
    }
    if (Sprite* cocoa = Sprite::createWithSpriteFrameName("shop_cocoa.png")) {
        cocoa->setPosition(c.x - 100, c.y + 250);
        menu->addChild(cocoa);
    }
    if (Label* worth = Common::createLabel("x10", 120)) {
        worth->setPosition(c.x + 100, c.y + 250);
        menu->addChild(worth);
    }
    if (MenuItemImage* submit = MenuItemImage::create("button_submit.png", "", this, &ReferralInputMenu::submitCallback)) {
        submit->setPosition(c.x, c.y - 500);
        menu->addChild(submit);
    }
    if (MenuItem* close = MenuLook::closeButton(this, &ReferralInputMenu::backCallback)) {
        menu->addChild(close);
    }
    addChild(menu, 52, kMenuTag);

    // Both labels sit at the same spot and start hidden; their tags are what showError picks them
    // by.
    const std::pair<const char*, int> errors[2] = {{"Invalid referral ID", kInvalidTag},
                                                   {"Network error, try again!", kNetworkErrorTag}};
    for (const auto& error : errors) {
        if (Label* label = Common::createLabel(error.first, 90)) {
            label->setTextColor(Color4B(255, 0, 0, 255));
            // Set smaller on a narrow screen too, rather than cut at both edges.
            const float room = 2 * c.x - 80;
            if (label->getContentSize().width > room) {
                label->setScale(room / label->getContentSize().width);
            }
            label->setPosition(c.x, c.y - 300);
            label->setVisible(false);
            addChild(label, 53, error.second);
        }
    }
    // Added last but drawn beneath the form, since the panel's z is 51 against 52 for the menu and
    // 53 for the edit box and errors.
    MenuLook::addPanel(this, kPanelTag);
    return true;
}

// A shorter opening than the MenuLook helpers give: the panel unfolds at once in 0.1 s and the
// menu appears as it finishes.
void ReferralInputMenu::onEnter()
{
    Layer::onEnter();
    if (Node* panel = getChildByTag(kPanelTag)) {
        panel->setScaleX(1);
        panel->setScaleY(0);
        panel->runAction(ScaleTo::create(0.1f, 1.f, 1.f));
    }
    if (Node* menu = getChildByTag(kMenuTag)) {
        menu->runAction(Sequence::create({DelayTime::create(0.1f), Show::create()}));
    }
}

// The ID stays text, so leading zeros count: "000000001" passes, while "12345678" and "12345678a"
// fail.
bool ReferralInputMenu::isValidReferralId(const std::string& text)
{
    if (text.size() != static_cast<size_t>(kIdLength)) {
        return false;
    }
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            return false;
        }
    }
    return true;
}

// Both IDs are escaped separately, before they are joined, so that the separators stay intact. The
// field names are part of the agreement with the service.
std::string ReferralInputMenu::referBody(const std::string& ownId, const std::string& enteredId)
{
    return "gamecode=zantrix&device_refid=" + formValue(ownId) + "&target_refid=" + formValue(enteredId);
}

void ReferralInputMenu::showError(int tag)
{
    // Both labels are stopped and hidden first. A blink still running from an earlier error would
    // otherwise switch its label back on over the new one.
    for (int other : {kInvalidTag, kNetworkErrorTag}) {
        if (Node* label = getChildByTag(other)) {
            label->stopAllActions();
            label->setVisible(false);
        }
    }
    if (Node* label = getChildByTag(tag)) {
        label->setVisible(true);
        label->runAction(Sequence::create({Blink::create(0.5f, 3), Show::create()}));
    }
}

void ReferralInputMenu::submitCallback(Ref*)
{
    // A second press while a request is open is dropped, so one entry cannot be sent twice.
    if (sending_) {
        return;
    }
    auto* box = dynamic_cast<EditBox*>(getChildByTag(kEditBoxTag));
    // A missing edit box counts as empty text and ends in the invalid ID error.
    const std::string text = box ? box->getText() : std::string();
    if (text.size() != static_cast<size_t>(kIdLength)) {
        engine::log("Debug lenght < 9");
        showError(kInvalidTag);
        return;
    }
    if (!isValidReferralId(text)) {
        engine::log("Debug all digit");
        showError(kInvalidTag);
        return;
    }

    HttpRequest* request = HttpRequest::create();
    request->setUrl(Tessaly::serviceSettings().referralService + "/referral/refer.php");
    request->setRequestType(HttpRequest::Type::POST);
    const std::string body = referBody(GameData::referralid, text);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(this, &ReferralInputMenu::onHttpRequestReferCompleted);
    // Set before sending, so that a completion arriving at once clears it; set afterwards, it
    // could stay true and block the button.
    sending_ = true;
    HttpClient::getInstance()->send(request);
}

void ReferralInputMenu::onHttpRequestReferCompleted(HttpClient*, HttpResponse* response)
{
    // Cleared on success and failure alike, so that the player can submit again after an error.
    sending_ = false;
    // No response is treated like a negative status, a network error. Any other code than 200 from
    // 0 up, such as 404, counts as a refusal of the ID.
    const long status = response ? response->getResponseCode() : -1;
    if (status == 200) {
        // Granted even when the player closed the scene meanwhile: the service has counted the entry.
        GameData::showReferral = false;
        UserDefaults* defaults = UserDefaults::getInstance();
        defaults->setBoolForKey(Keys::kReferralShow, false);
        // Written out before the cocoa is given, so an interruption in between cannot bring the
        // form back for a second reward.
        defaults->flush();
        CurrencyInventory::getInstance()->give("currency_cocoa", kReward);
        // If the player has already left, changing the scene here would pull them out of wherever
        // they are now.
        if (isRunning()) {
            Common::changeScene(9);
        }
        return;
    }
    if (status < 0) {
        engine::log("network error");
        showError(kNetworkErrorTag);
        return;
    }
    showError(kInvalidTag);
}

void ReferralInputMenu::backCallback(Ref*)
{
    // Dismissed for good: the entry is not offered again.
    GameData::showReferral = false;
    UserDefaults* defaults = UserDefaults::getInstance();
    defaults->setBoolForKey(Keys::kReferralShow, false);
    defaults->flush();
    Common::changeScene(9);
}

void ReferralInputMenu::onBackKeyPressed()
{
    Common::exit();
}
