#include "battle/BattleEndPanel.h"

#include "common/Common.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "common/TextFormat.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace engine;

namespace {

constexpr float kPanelWidth = 1000.f;
// Half-local heights: the buttons between the score box and the pause target across the middle; the
// panel hangs from just short of the middle, so that it reaches the result picture at the player's edge
// only when the rules fill both rows.
constexpr float kButtonY = 700.f;
constexpr float kPanelTop = 1020.f;
constexpr float kSideMargin = 60.f;
// The rules played, in up to two rows of six, each icon with who was faster on it below.
constexpr int kIconsPerRow = 6;
constexpr int kMaxIcons = 12;
constexpr float kIconStep = 150.f;
constexpr float kIconSize = 96.f;
constexpr float kRowPitch = 150.f;
// From the panel's top edge down.
constexpr float kTitleDown = 50.f;
constexpr float kHeaderDown = 122.f;
constexpr float kFirstRowDown = 188.f;
constexpr float kRowStep = 62.f;
constexpr float kFasterDown = 446.f;
constexpr float kFirstIconDown = 536.f;
constexpr float kWhoBelowIcon = 72.f;
constexpr float kBottomMargin = 50.f;

std::string text(const char* key)
{
    return StaticData::sharedStaticData()->stringFromKey(key);
}

std::string number(int value)
{
    return std::to_string(value);
}

std::string milliseconds(double ms)
{
    if (ms < 0.0) {
        return "-";
    }
    return fillFormat(text("times_ms"), {std::to_string(static_cast<int>(std::lround(ms)))});
}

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

void collectTexts(const Node* node, std::string& out)
{
    for (const Node* child : node->getChildren()) {
        if (const auto* label = dynamic_cast<const Label*>(child)) {
            if (!out.empty()) {
                out += " | ";
            }
            out += label->getString();
        }
        collectTexts(child, out);
    }
}

} // namespace

BattleEndPanel* BattleEndPanel::create(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup)
{
    auto* panel = new BattleEndPanel();
    if (!panel->init(times, offerRematch, setup)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool BattleEndPanel::init(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup)
{
    if (!Node::init()) {
        return false;
    }
    rematch = setup;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("extras.plist");
    // The batch keeps the sheet's texture alive while the panel lives.
    if (SpriteBatchNode* batch = SpriteBatchNode::create("extras.png")) {
        addChild(batch, 0);
    }
    const Size visible = Common::getVisibleSize();
    const float w = visible.width;
    for (int player = 0; player < 2; ++player) {
        Node* half = Node::create();
        if (player == ReactionTimes::kTop) {
            half->setRotation(180.f);
            half->setPosition(w, visible.height);
        }
        addChild(half, 0);
        halves[player] = half;

        Menu* menu = Menu::create();
        menu->setPosition(0.f, 0.f);
        half->addChild(menu, 0, kMenuTag);
        const float timesX = offerRematch ? w / 2 - 225.f : w / 2;
        if (MenuItemImage* item = MenuItemImage::create("button_times.png", "", this, &BattleEndPanel::timesCallback)) {
            item->setPosition(timesX, kButtonY);
            menu->addChild(item, 0, kTimesTag);
        }
        if (offerRematch) {
            if (MenuItemImage* item =
                    MenuItemImage::create("button_rematch.png", "", this, &BattleEndPanel::rematchCallback)) {
                item->setPosition(w / 2 + 225.f, kButtonY);
                menu->addChild(item, 0, kRematchTag);
            }
        }
        if (Node* picture = buildPanel(player, times)) {
            // A tap anywhere on the open panel closes it, and keeps that tap from the pause target below.
            MenuItemSprite* item = MenuItemSprite::create(picture, nullptr, nullptr, this, &BattleEndPanel::closeCallback);
            // Laid out at one width and shrunk to fit a narrower screen, so that no column runs into the next.
            const float fit = std::fmin(1.f, (w - kSideMargin) / kPanelWidth);
            item->setScale(fit);
            item->setPosition(w / 2, kPanelTop - picture->getContentSize().height * fit / 2);
            item->setVisible(false);
            menu->addChild(item, 1, kPanelTag);
        }
    }
    return true;
}

Node* BattleEndPanel::buildPanel(int player, const ReactionTimes& times)
{
    const std::vector<int> rules = times.rules();
    const int count = std::min(static_cast<int>(rules.size()), kMaxIcons);
    const int iconRows = (count + kIconsPerRow - 1) / kIconsPerRow;
    const float pw = kPanelWidth;
    // Only as tall as the rows it holds: a short battle leaves no empty band over the result picture.
    const float ph = iconRows == 0 ? kFasterDown - kRowStep / 2 + kBottomMargin
                                   : kFirstIconDown + kRowPitch * (iconRows - 1) + kWhoBelowIcon + kBottomMargin;
    Node* panel = nullptr;
    if (Scale9Sprite* background = Scale9Sprite::createWithSpriteFrameName("alert_bg.png")) {
        background->setInsetLeft(15.f);
        background->setInsetTop(15.f);
        background->setInsetRight(15.f);
        background->setInsetBottom(15.f);
        background->setPreferredSize(Size(pw, ph));
        panel = background;
    } else {
        panel = Node::create();
        panel->setContentSize(Size(pw, ph));
    }

    const int rival = 1 - player;
    const ReactionTimes::Figures mine = times.figures(player);
    const ReactionTimes::Figures theirs = times.figures(rival);
    // Wide enough apart for two four-digit times side by side, clear of the longest row name.
    const float you = pw * 0.58f;
    const float them = pw * 0.835f;
    const Vec2 centre(0.5f, 0.5f);
    const Vec2 left(0.f, 0.5f);
    addLabel(panel, text("times_title"), 64, Vec2(pw / 2, ph - kTitleDown), centre);
    addLabel(panel, text("times_you"), 48, Vec2(you, ph - kHeaderDown), centre);
    addLabel(panel, text("times_rival"), 48, Vec2(them, ph - kHeaderDown), centre);
    struct Row {
        const char* key;
        std::string mine;
        std::string theirs;
    } rows[] = {
        {"times_right", number(mine.right), number(theirs.right)},
        {"times_wrong", number(mine.wrong), number(theirs.wrong)},
        {"times_mean", milliseconds(mine.meanMs), milliseconds(theirs.meanMs)},
        {"times_fastest", milliseconds(mine.fastestMs), milliseconds(theirs.fastestMs)},
    };
    float y = ph - kFirstRowDown;
    for (const Row& row : rows) {
        addLabel(panel, text(row.key), 44, Vec2(40.f, y), left);
        addLabel(panel, row.mine, 44, Vec2(you, y), centre);
        addLabel(panel, row.theirs, 44, Vec2(them, y), centre);
        y -= kRowStep;
    }

    if (count == 0) {
        return panel;
    }
    addLabel(panel, text("times_faster"), 44, Vec2(pw / 2, ph - kFasterDown), centre);
    for (int i = 0; i < count; ++i) {
        const int rule = rules[i];
        const int row = i / kIconsPerRow;
        const int inRow = std::min(kIconsPerRow, count - row * kIconsPerRow);
        const float x = pw / 2 + (static_cast<float>(i % kIconsPerRow) - (inRow - 1) / 2.f) * kIconStep;
        const float iconY = ph - kFirstIconDown - kRowPitch * static_cast<float>(row);
        char frame[40];
        std::snprintf(frame, sizeof frame, "statement%d_icon.png", rule);
        if (Sprite* icon = Sprite::createWithSpriteFrameName(frame)) {
            icon->setScale(kIconSize / std::fmax(1.f, icon->getContentSize().width));
            icon->setPosition(x, iconY);
            panel->addChild(icon, 1);
        }
        const int faster = times.fasterOn(rule);
        std::string who = "-";
        if (faster == ReactionTimes::kEven) {
            who = text("times_even");
        } else if (faster == player) {
            who = text("times_you");
        } else if (faster == rival) {
            who = text("times_rival");
        }
        addLabel(panel, who, 34, Vec2(x, iconY - kWhoBelowIcon), centre);
    }
    return panel;
}

Node* BattleEndPanel::getHalf(int player) const
{
    return player == 0 || player == 1 ? halves[player] : nullptr;
}

MenuItem* BattleEndPanel::getItem(int player, int tag) const
{
    Node* half = getHalf(player);
    Node* menu = half ? half->getChildByTag(kMenuTag) : nullptr;
    return menu ? dynamic_cast<MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

std::string BattleEndPanel::panelText(int player) const
{
    std::string out;
    if (MenuItem* panel = getItem(player, kPanelTag)) {
        collectTexts(panel, out);
    }
    return out;
}

void BattleEndPanel::setOpen(bool value)
{
    open = value;
    for (int player = 0; player < 2; ++player) {
        if (MenuItem* panel = getItem(player, kPanelTag)) {
            panel->setVisible(open);
        }
        for (int tag : {kTimesTag, kRematchTag}) {
            if (MenuItem* item = getItem(player, tag)) {
                item->setVisible(!open);
            }
        }
    }
}

void BattleEndPanel::timesCallback(Ref*)
{
    Sound::playSFX("1");
    setOpen(true);
}

void BattleEndPanel::closeCallback(Ref*)
{
    Sound::playSFX("1");
    setOpen(false);
}

void BattleEndPanel::rematchCallback(Ref*)
{
    // Both halves offer it; two quick taps must not build two battles.
    if (rematchStarted) {
        return;
    }
    rematchStarted = true;
    Sound::playSFX("1");
    Rematch::request(rematch);
    // A rematch is a battle start like the mission selection's, counted for the full-screen ads.
    Common::countedFullscreenAd();
    Common::changeScene(kBattleScene);
    // The new battle takes the request as it is built; one that could not be built must not leave it
    // for whichever battle comes next.
    Rematch::cancel();
}
