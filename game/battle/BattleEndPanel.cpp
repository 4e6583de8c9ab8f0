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
#include "menus/MenuLook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

using namespace engine;

namespace {

constexpr float kPanelWidth = 1000.f;
// Half-local heights, down from the middle of the screen, so that a taller phone keeps them in the band
// between the two halves: the buttons between the score box and the pause target across the middle; the
// panel hangs from just short of the middle, so that it reaches the result picture at the player's edge
// only when the rules fill both rows (700 and 1020 units above the player's edge on a 2048-unit screen).
constexpr float kButtonDown = 324.f;
constexpr float kPanelDown = 4.f;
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
// The second row of buttons, between the first and the middle of the screen.
constexpr float kSecondRowDown = 154.f;
constexpr float kButtonOffset = 225.f;
// The records panel, from its top edge down: title, legend, then rows of rule icons with the fastest and
// the mean under each; its clear button stands in a band of its own at the bottom.
constexpr float kRecordsNewDown = 122.f;
constexpr float kRecordsFirstIconDown = 240.f;
constexpr float kRecordsRowPitch = 200.f;
constexpr float kRecordsFastestBelow = 74.f;
constexpr float kRecordsMeanBelow = 112.f;
constexpr float kRecordsEmptyRow = 110.f;
// The rule icons stand right of a column that names the two lines under them.
constexpr float kRecordsLegendRight = 265.f;
constexpr float kRecordsFirstColumn = 345.f;
constexpr float kRecordsColumnStep = 118.f;
constexpr float kClearBand = 220.f;
constexpr float kClearUp = 95.f;
const Color3B kFastestColour(255, 210, 63);
const Color3B kNewColour(91, 209, 91);
const Color3B kHandicapColour(255, 200, 80);

float middle()
{
    return Common::getVisibleSize().height / 2;
}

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

std::string secondsText(int ms)
{
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%.2f", ms / 1000.0);
    return seconds;
}

// A blank button picture with its words as labels, for words that change with the battle.
MenuItemSprite* wordedButton(const char* frame, const std::vector<std::pair<std::string, float>>& lines,
                             const MenuItem::Callback& callback)
{
    Sprite* picture = Sprite::createWithSpriteFrameName(frame);
    if (!picture) {
        return nullptr;
    }
    MenuItemSprite* item = MenuItemSprite::create(picture, nullptr, nullptr, callback);
    const Size size = picture->getContentSize();
    // The picture's face sits a little above its middle, over its shadow.
    const float face = size.height / 2 + 4.f;
    const float step = lines.size() > 1 ? 40.f : 0.f;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Label* label = Common::createLabel(lines[i].first, lines[i].second)) {
            label->enableOutline(Color4B(35, 22, 61, 255), 4);
            label->setPosition(size.width / 2, face + step / 2 - step * static_cast<float>(i));
            item->addChild(label, 1);
        }
    }
    return item;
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

BattleEndPanel* BattleEndPanel::create(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup,
                                       const Extras& extras)
{
    auto* panel = new BattleEndPanel();
    if (!panel->init(times, offerRematch, setup, extras)) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool BattleEndPanel::init(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup,
                          const Extras& more)
{
    if (!Node::init()) {
        return false;
    }
    rematch = setup;
    extras = more;
    extras.offerHandicap = extras.offerHandicap && offerRematch;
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
            item->setPosition(timesX, middle() - kButtonDown);
            menu->addChild(item, 0, kTimesTag);
        }
        if (offerRematch) {
            if (MenuItemImage* item =
                    MenuItemImage::create("button_rematch.png", "", this, &BattleEndPanel::rematchCallback)) {
                item->setPosition(w / 2 + 225.f, middle() - kButtonDown);
                menu->addChild(item, 0, kRematchTag);
            }
        }
        if (Node* picture = buildPanel(player, times)) {
            // A tap anywhere on the open panel closes it, and keeps that tap from the pause target below.
            MenuItemSprite* item = MenuItemSprite::create(picture, nullptr, nullptr, this, &BattleEndPanel::closeCallback);
            // Laid out at one width and shrunk to fit a narrower screen, so that no column runs into the next.
            const float fit = std::fmin(1.f, (w - kSideMargin) / kPanelWidth);
            item->setScale(fit);
            item->setPosition(w / 2, middle() - kPanelDown - picture->getContentSize().height * fit / 2);
            item->setVisible(false);
            menu->addChild(item, 1, kPanelTag);
        }
        addSecondRow(player);
        addRecords(player);
    }
    return true;
}

void BattleEndPanel::addSecondRow(int player)
{
    Node* half = halves[player];
    Node* menu = half ? half->getChildByTag(kMenuTag) : nullptr;
    if (!menu) {
        return;
    }
    const float w = Common::getVisibleSize().width;
    const bool records = extras.records[player];
    const bool fair = extras.offerHandicap;
    if (records) {
        const float x = fair ? w / 2 - kButtonOffset : w / 2;
        if (MenuItemSprite* item = wordedButton("button_blank_purple.png", {{text("records_button"), 56.f}},
                                                [this](Ref* sender) { recordsCallback(sender); })) {
            item->setPosition(x, middle() - kSecondRowDown);
            menu->addChild(item, 0, kRecordsTag);
        }
    }
    if (fair) {
        // Said from this player's side: his own delay, or his rival's.
        const int mine = extras.handicap.delayMs[player];
        const int theirs = extras.handicap.delayMs[1 - player];
        std::string who = text("handicap_none");
        if (mine > 0) {
            who = fillFormat(text("handicap_you"), {secondsText(mine)});
        } else if (theirs > 0) {
            who = fillFormat(text("handicap_rival"), {secondsText(theirs)});
        }
        const float x = records ? w / 2 + kButtonOffset : w / 2;
        if (MenuItemSprite* item =
                wordedButton("button_blank_orange.png", {{text("handicap_fair"), 44.f}, {who, 34.f}},
                             [this](Ref* sender) { fairRematchCallback(sender); })) {
            item->setPosition(x, middle() - kSecondRowDown);
            menu->addChild(item, 0, kFairRematchTag);
        }
    }
}

void BattleEndPanel::addRecords(int player)
{
    Node* half = halves[player];
    Node* menu = half ? half->getChildByTag(kMenuTag) : nullptr;
    if (!menu || !extras.records[player]) {
        return;
    }
    const float w = Common::getVisibleSize().width;

    // The panel: a picture under an invisible catcher of its size, so that a tap anywhere on it closes it
    // (and does not reach the pause target below), and its clear button over both.
    for (int tag : {kRecordsPanelTag, kRecordsPictureTag, kClearTag}) {
        menu->removeChildByTag(tag);
    }
    Node* picture = buildRecords(player);
    if (!picture) {
        return;
    }
    const Size size = picture->getContentSize();
    const float fit = std::fmin(1.f, (w - kSideMargin) / kPanelWidth);
    const Vec2 centre(w / 2, middle() - kPanelDown - size.height * fit / 2);
    picture->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setScale(fit);
    picture->setPosition(centre);
    picture->setVisible(recordsOpen[player]);
    menu->addChild(picture, 2, kRecordsPictureTag);

    MenuItem* catcher = MenuItem::create([this](Ref* sender) { closeRecordsCallback(sender); });
    catcher->setContentSize(size);
    catcher->setAnchorPoint(Vec2(0.5f, 0.5f));
    catcher->setScale(fit);
    catcher->setPosition(centre);
    catcher->setOpacity(0);
    catcher->setVisible(recordsOpen[player]);
    menu->addChild(catcher, 1, kRecordsPanelTag);

    if (ReactionRecords::load(player, extras.character[player]).empty()) {
        return;
    }
    const char* clearKey = clearAsked[player] ? "records_clear_again" : "records_clear";
    if (MenuItemSprite* clear = wordedButton("button_blank_red.png", {{text(clearKey), 44.f}},
                                             [this](Ref* sender) { clearCallback(sender); })) {
        clear->setScale(fit);
        clear->setPosition(w / 2, middle() - kPanelDown - size.height * fit + kClearUp * fit);
        clear->setVisible(recordsOpen[player]);
        menu->addChild(clear, 3, kClearTag);
    }
}

Node* BattleEndPanel::buildRecords(int player)
{
    const ReactionRecords::Player now = ReactionRecords::load(player, extras.character[player]);
    const ReactionRecords::Player& before = extras.before[player];
    std::vector<int> rules;
    bool anyNew = false;
    for (int rule = 1; rule <= ReactionRecords::kRules; ++rule) {
        const ReactionRecords::Rule& r = now.rules[rule];
        if (r.taps <= 0) {
            continue;
        }
        rules.push_back(rule);
        const int old = before.rules[rule].fastestMs;
        anyNew = anyNew || old < 0 || r.fastestMs < old;
    }
    const int count = static_cast<int>(rules.size());
    const int iconRows = (count + kIconsPerRow - 1) / kIconsPerRow;
    const float pw = kPanelWidth;
    const float body = count == 0 ? kRecordsEmptyRow : kRecordsRowPitch * static_cast<float>(iconRows);
    // The line that tells of new records takes room only when there are some.
    const float firstIconDown = kRecordsFirstIconDown - (anyNew ? 0.f : kRecordsNewDown - kTitleDown);
    // Only records can be cleared.
    const float ph = firstIconDown - kRecordsRowPitch / 2 + body + (count == 0 ? kBottomMargin : kClearBand);
    Node* panel = nullptr;
    if (Scale9Sprite* background = MenuLook::alertFrame(Size(pw, ph))) {
        panel = background;
    } else {
        panel = Node::create();
        panel->setContentSize(Size(pw, ph));
    }
    const Vec2 centre(0.5f, 0.5f);
    addLabel(panel, text("records_title"), 64, Vec2(pw / 2, ph - kTitleDown), centre);
    if (count == 0) {
        addLabel(panel, text("records_none"), 44,
                 Vec2(pw / 2, ph - firstIconDown + kRecordsRowPitch / 2 - kRecordsEmptyRow / 2), centre);
        return panel;
    }
    // The records this battle bettered show in the colour of this line.
    if (anyNew) {
        if (Label* notice = addLabel(panel, text("records_new"), 44, Vec2(pw / 2, ph - kRecordsNewDown), centre)) {
            notice->setColor(kNewColour);
        }
    }
    const Vec2 right(1.f, 0.5f);
    for (int row = 0; row < iconRows; ++row) {
        const float iconY = ph - firstIconDown - kRecordsRowPitch * static_cast<float>(row);
        if (Label* fastest = addLabel(panel, text("records_fastest"), 30,
                                      Vec2(kRecordsLegendRight, iconY - kRecordsFastestBelow), right)) {
            fastest->setColor(kFastestColour);
        }
        addLabel(panel, text("records_mean"), 30, Vec2(kRecordsLegendRight, iconY - kRecordsMeanBelow), right);
    }
    for (int i = 0; i < std::min(count, kMaxIcons); ++i) {
        const int rule = rules[i];
        const ReactionRecords::Rule& r = now.rules[rule];
        const int row = i / kIconsPerRow;
        const float x = kRecordsFirstColumn + static_cast<float>(i % kIconsPerRow) * kRecordsColumnStep;
        const float iconY = ph - firstIconDown - kRecordsRowPitch * static_cast<float>(row);
        char frame[40];
        std::snprintf(frame, sizeof frame, "statement%d_icon.png", rule);
        if (Sprite* icon = Sprite::createWithSpriteFrameName(frame)) {
            icon->setScale(kIconSize / std::fmax(1.f, icon->getContentSize().width));
            icon->setPosition(x, iconY);
            panel->addChild(icon, 1);
        }
        const int old = before.rules[rule].fastestMs;
        const bool better = old < 0 || r.fastestMs < old;
        // Whole milliseconds, the unit named in the column on the left.
        if (Label* fastest = addLabel(panel, number(r.fastestMs), 34, Vec2(x, iconY - kRecordsFastestBelow), centre)) {
            fastest->setColor(better ? kNewColour : kFastestColour);
        }
        addLabel(panel, number(static_cast<int>(std::lround(r.meanMs()))), 30, Vec2(x, iconY - kRecordsMeanBelow),
                 centre);
    }
    return panel;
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
    if (Scale9Sprite* background = MenuLook::alertFrame(Size(pw, ph))) {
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

std::string BattleEndPanel::recordsText(int player) const
{
    std::string out;
    Node* half = getHalf(player);
    Node* menu = half ? half->getChildByTag(kMenuTag) : nullptr;
    if (Node* picture = menu ? menu->getChildByTag(kRecordsPictureTag) : nullptr) {
        collectTexts(picture, out);
    }
    return out;
}

std::string BattleEndPanel::itemText(int player, int tag) const
{
    std::string out;
    if (MenuItem* item = getItem(player, tag)) {
        collectTexts(item, out);
    }
    return out;
}

int BattleEndPanel::playerOf(Ref* sender) const
{
    for (auto* node = dynamic_cast<Node*>(sender); node; node = node->getParent()) {
        for (int player = 0; player < 2; ++player) {
            if (node == halves[player]) {
                return player;
            }
        }
    }
    return -1;
}

void BattleEndPanel::setOpen(bool value)
{
    for (int player = 0; player < 2; ++player) {
        setRecordsOpen(player, false);
    }
    open = value;
    for (int player = 0; player < 2; ++player) {
        if (MenuItem* panel = getItem(player, kPanelTag)) {
            panel->setVisible(open);
        }
        for (int tag : {kTimesTag, kRematchTag, kRecordsTag, kFairRematchTag}) {
            if (MenuItem* item = getItem(player, tag)) {
                item->setVisible(!open);
            }
        }
    }
}

void BattleEndPanel::setRecordsOpen(int player, bool value)
{
    if (player < 0 || player > 1) {
        return;
    }
    const bool changed = recordsOpen[player] != value || clearAsked[player];
    recordsOpen[player] = value;
    clearAsked[player] = false;
    if (changed) {
        // Built anew as it opens or closes: the clear button's words go back to their first ask.
        addRecords(player);
    }
    for (int tag : {kTimesTag, kRematchTag, kRecordsTag, kFairRematchTag}) {
        if (MenuItem* item = getItem(player, tag)) {
            item->setVisible(!value);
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

void BattleEndPanel::recordsCallback(Ref* sender)
{
    Sound::playSFX("1");
    setRecordsOpen(playerOf(sender), true);
}

void BattleEndPanel::closeRecordsCallback(Ref* sender)
{
    Sound::playSFX("1");
    setRecordsOpen(playerOf(sender), false);
}

void BattleEndPanel::clearCallback(Ref* sender)
{
    const int player = playerOf(sender);
    if (player < 0 || !extras.records[player]) {
        return;
    }
    Sound::playSFX("1");
    if (!clearAsked[player]) {
        clearAsked[player] = true;
    } else {
        clearAsked[player] = false;
        ReactionRecords::clear(player, extras.character[player]);
        // Nothing from before is a record any more either.
        extras.before[player] = ReactionRecords::Player();
    }
    addRecords(player);
}

void BattleEndPanel::fairRematchCallback(Ref* sender)
{
    if (rematchStarted) {
        return;
    }
    Handicap::save(extras.handicap);
    rematchCallback(sender);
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
