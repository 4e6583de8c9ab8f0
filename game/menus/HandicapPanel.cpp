/*
 * Lays out and runs the page that edits each player's handicap delay in milliseconds. init builds
 * the labels and buttons, loads the stored setting and ends with refresh, which derives the
 * values, the advice and the button states from the setting and the stored suggestion. A tap goes
 * through change or takeCallback, which alter the setting, save it and call refresh again. Buttons
 * are found by tag, and a label or picture that could not be made is skipped instead of failing
 * the page.
 */
#include "menus/HandicapPanel.h"

#include "common/HandicapAdvice.h"
#include "common/Common.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"

#include <algorithm>
#include <cstdio>
#include <utility>

using namespace engine;

namespace {

// From the top edge of the menus' dark panel (424 units below the screen's top) down.
constexpr float kPanelTopBelowScreen = 424.f;
// Distances down from the panel's top edge. On a 2048-unit screen that edge is at 2048 - 424 =
// 1624, so the first row sits at 1624 - 470 = 1154 and the second, one kRowStep lower, at 984.
constexpr float kTitleDown = 80.f;
constexpr float kExplainDown = 250.f;
constexpr float kFirstRowDown = 470.f;
constexpr float kRowStep = 170.f;
constexpr float kSuggestionDown = 850.f;
constexpr float kTakeDown = 1030.f;
constexpr float kHeadSize = 110.f;

std::string text(const char* key)
{
    return StaticData::sharedStaticData()->stringFromKey(key);
}

// Two decimals, so 1500 ms gives "1.50".
std::string seconds(int ms)
{
    char value[16];
    std::snprintf(value, sizeof value, "%.2f", ms / 1000.0);
    return value;
}

// The parent holds the label; the returned pointer is borrowed and is null when no label could be
// made, so callers that keep or style it test it first.
Label* addLabel(Node* parent, const std::string& value, float size, const Vec2& at, const Vec2& anchor)
{
    Label* label = Common::createLabel(value, size);
    if (!label) {
        return nullptr;
    }
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    label->setColor(Color3B(255, 255, 255));
    parent->addChild(label, 2);
    return label;
}

} // namespace

// A panel whose init fails is deleted here, since it is not yet in the autorelease pool. A good
// one is returned autoreleased, so the caller has to add it to a parent or retain it.
HandicapPanel* HandicapPanel::create(std::function<void()> onClose)
{
    auto* panel = new HandicapPanel();
    if (!panel->init(std::move(onClose))) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool HandicapPanel::init(std::function<void()> closed)
{
    if (!Node::init()) {
        return false;
    }
    onClose = std::move(closed);
    Common::loadCharHead(this);
    const Size visible = Common::getVisibleSize();
    const float cx = visible.width / 2;
    const float top = visible.height - kPanelTopBelowScreen;

    if (Label* title = addLabel(this, text("handicap_title"), 72, Vec2(cx, top - kTitleDown), Vec2(0.5f, 0.5f))) {
        title->setColor(Color3B(255, 200, 80));
        title->enableOutline(Color4B(35, 22, 61, 255), 5);
    }
    if (Label* explain = addLabel(this, text("handicap_explain"), 40, Vec2(cx, top - kExplainDown), Vec2(0.5f, 0.5f))) {
        explain->setDimensions(1000, 0);
        explain->setHorizontalAlignment(TextHAlign::Center);
    }

    menu = Menu::create();
    menu->setPosition(0.f, 0.f);
    addChild(menu, 5, kMenuTag);
    const char* names[Handicap::kPlayers] = {"handicap_top", "handicap_bottom"};
    // Player 0 is the top one and 1 the bottom one. The same index picks the name, the value
    // label, the tags and the entry in delayMs, so these orders must stay together.
    for (int player = 0; player < Handicap::kPlayers; ++player) {
        const float y = top - kFirstRowDown - kRowStep * static_cast<float>(player);
        addLabel(this, text(names[player]), 52, Vec2(cx - 500.f, y), Vec2(0.f, 0.5f));
        values[player] = addLabel(this, "", 56, Vec2(cx + 260.f, y), Vec2(0.5f, 0.5f));
        struct Button {
            int tag;
            float x;
            float rotation;
            void (HandicapPanel::*fn)(Ref*);
        };
        // One arrow picture serves both buttons: turned by 180 degrees for less at cx + 60,
        // unturned for more at cx + 460, with the value centred between them at cx + 260. The tag
        // carries the player, so the bottom player's more button is 412 + 1 = 413.
        for (const Button& b : {Button{kLessTag + player, cx + 60.f, 180.f, &HandicapPanel::lessCallback},
                                Button{kMoreTag + player, cx + 460.f, 0.f, &HandicapPanel::moreCallback}}) {
            MenuItemImage* item = MenuItemImage::create("button_pointer.png", "button_pointer_sm.png",
                                                        "button_pointer_grey.png", this, b.fn);
            if (!item) {
                continue;
            }
            item->setPosition(b.x, y);
            item->setRotation(b.rotation);
            menu->addChild(item, 0, b.tag);
        }
    }

    // The hero pictures get a node of their own, so refresh can remove them all without touching
    // other children. It must exist before refresh runs, which uses it unchecked.
    heads = Node::create();
    addChild(heads, 2);
    // Off centre to leave room for the heads: 760 units around cx + 110 start at cx - 270, while
    // the heads are centred at cx - 390.
    suggestion = addLabel(this, "", 40, Vec2(cx + 110.f, top - kSuggestionDown), Vec2(0.5f, 0.5f));
    if (suggestion) {
        suggestion->setDimensions(760, 0);
        suggestion->setHorizontalAlignment(TextHAlign::Center);
    }
    if (Sprite* picture = Sprite::createWithSpriteFrameName("button_blank_green.png")) {
        MenuItemSprite* take = MenuItemSprite::create(picture, nullptr, nullptr, this, &HandicapPanel::takeCallback);
        if (Label* words = Common::createLabel(text("handicap_take"), 56)) {
            words->enableOutline(Color4B(35, 22, 61, 255), 4);
            words->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2 + 4.f);
            take->addChild(words, 1);
        }
        take->setPosition(cx, top - kTakeDown);
        menu->addChild(take, 0, kTakeTag);
    }
    if (MenuItemImage* close = MenuLook::closeButton(this, &HandicapPanel::closeCallback)) {
        menu->addChild(close, 0, kCloseTag);
    }

    // Comes last because refresh reads the setting and writes to the labels and buttons made
    // above.
    setting = Handicap::load();
    refresh();
    return true;
}

// Null before init has made the menu, for a tag that was not added and for a child that is no
// MenuItem; refresh relies on this to skip missing buttons.
MenuItem* HandicapPanel::getItem(int tag) const
{
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

std::string HandicapPanel::valueText(int player) const
{
    return player >= 0 && player < Handicap::kPlayers && values[player] ? values[player]->getString() : "";
}

std::string HandicapPanel::suggestionText() const
{
    return suggestion ? suggestion->getString() : "";
}

void HandicapPanel::refresh()
{
    for (int player = 0; player < Handicap::kPlayers; ++player) {
        const int ms = setting.delayMs[player];
        if (values[player]) {
            values[player]->setString(ms > 0 ? fillFormat(text("handicap_seconds"), {seconds(ms)}) : text("handicap_off"));
            values[player]->setColor(ms > 0 ? Color3B(255, 200, 80) : Color3B(255, 255, 255));
        }
        if (MenuItem* less = getItem(kLessTag + player)) {
            less->setEnabled(ms > 0);
        }
        if (MenuItem* more = getItem(kMoreTag + player)) {
            more->setEnabled(ms < Handicap::kMaxMs);
        }
    }

    const HandicapAdvice::Suggestion advice = HandicapAdvice::storedSuggestion();
    HandicapAdvice::Pair pair;
    const bool known = HandicapAdvice::lastPair(pair);
    // The two heroes the suggestion is for, the top one above.
    heads->removeAllChildren();
    // The pair is used only when lastPair reported one, and the heads are placed from the
    // suggestion label, so that label has to exist too.
    if (known && advice.ready && suggestion) {
        const Vec2 at = suggestion->getPosition();
        for (int player = 0; player < Handicap::kPlayers; ++player) {
            char frame[32];
            // Characters count from 0 and frames from 1: character 4 uses head_05b.png.
            std::snprintf(frame, sizeof frame, "head_%02db.png", pair.character[player] + 1);
            if (Sprite* head = Sprite::createWithSpriteFrameName(frame)) {
                // Brings heads to one width, a 220-unit frame by 0.5; the floor of 1 prevents a
                // division by zero.
                head->setScale(kHeadSize / std::max(1.f, head->getContentSize().width));
                head->setPosition(at.x - 500.f, at.y + (player == 0 ? 60.f : -60.f));
                heads->addChild(head);
            }
        }
    }
    std::string words;
    if (advice.ready) {
        std::string what = text("handicap_none");
        // The top player's delay is tested first; the bottom one's is named only when the top
        // one's is not above 0.
        if (advice.setting.delayMs[0] > 0) {
            what = fillFormat(text("handicap_for_top"), {seconds(advice.setting.delayMs[0])});
        } else if (advice.setting.delayMs[1] > 0) {
            what = fillFormat(text("handicap_for_bottom"), {seconds(advice.setting.delayMs[1])});
        }
        words = fillFormat(text("handicap_suggested"), {std::to_string(advice.battles), what});
        if (advice.setting == setting) {
            words += "\n" + text("handicap_in_use");
        }
    } else {
        words = fillFormat(text("handicap_wait"), {std::to_string(HandicapAdvice::kFirstAfter)});
    }
    if (suggestion) {
        suggestion->setString(words);
    }
    if (MenuItem* take = getItem(kTakeTag)) {
        // Hidden while the suggestion is in use; it comes back when a less or more tap moves the
        // setting away from it.
        take->setVisible(advice.ready && advice.setting != setting);
    }
}

// The step's sign tells which tag range the sender is from: tag 413 with a positive step gives 413
// - 412 = 1, the bottom player. Other results are dropped before they can index delayMs.
void HandicapPanel::change(Ref* sender, int step)
{
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) {
        return;
    }
    const int player = step < 0 ? item->getTag() - kLessTag : item->getTag() - kMoreTag;
    if (player < 0 || player >= Handicap::kPlayers) {
        return;
    }
    Sound::playSFX("6");
    setting.delayMs[player] = Handicap::clampDelay(setting.delayMs[player] + step);
    Handicap::save(setting);
    refresh();
}

void HandicapPanel::lessCallback(Ref* sender)
{
    change(sender, -Handicap::kStepMs);
}

void HandicapPanel::moreCallback(Ref* sender)
{
    change(sender, Handicap::kStepMs);
}

void HandicapPanel::takeCallback(Ref*)
{
    // Read again at the tap; without a ready suggestion nothing is changed or saved.
    const HandicapAdvice::Suggestion advice = HandicapAdvice::storedSuggestion();
    if (!advice.ready) {
        return;
    }
    Sound::playSFX("1");
    setting = advice.setting;
    Handicap::save(setting);
    refresh();
}

void HandicapPanel::closeCallback(Ref*)
{
    Sound::playSFX("1");
    // The call takes this panel away: it must not run from the member it destroys.
    const std::function<void()> done = onClose;
    if (done) {
        done();
    }
}
