/*
 * Brings the game to one named screen after another without a player, and measures what is on each
 * for layout problems. A stop changes to its scene, calls the game's own callbacks where needed,
 * and runs frames until the screen has settled; it returns false if the screen was not reached.
 * The checks then walk the running scene, collect its menu items and labels with their world
 * rectangles, and compare these with the screen, their boxes and each other. Stops work through
 * the game's global state, which outlives a scene, so each must set what it depends on.
 */
#include "ScreenTour.h"

#include "battle/BattleEndPanel.h"
#include "battle/CharacterSelection.h"
#include "common/Handicap.h"
#include "common/HandicapAdvice.h"
#include "battle/ReactionRecords.h"
#include "common/ReactionTimes.h"
#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/StaticData.h"
#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/text/Label.h"
#include "engine/text/LineBreaker.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/AlertLayer.h"
#include "menus/DayPassLayer.h"
#include "menus/EndingScene.h"
#include "menus/MainMenu.h"
#include "menus/ReferralInputMenu.h"
#include "headless/HeadlessGame.h"
#include "menus/ReferralMenu.h"
#include "menus/SettingsMenu.h"
#include "multiplayer/MultiplayerMenu.h"
#include "store/StoreMenu.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace screentour {

namespace {

constexpr int kBattleScene = 2;
constexpr int kMainMenuScene = 3;
// Slack for rounding: a node may touch the edge.
constexpr float kTolerance = 1.0f;
// Share of the smaller control's box that another may cover: pictures have clear margins, so boxes touch.
constexpr float kCoveredShare = 0.1f;

// Counts 60 frames as one second. The added half rounds to the nearest frame, since a cast alone
// cuts off the fraction: a product of 41.9999 would otherwise give 41 frames instead of 42. Meant
// for positive times only.
void seconds(float s)
{
    frames(static_cast<int>(s * 60.0f + 0.5f));
}

// Looks the layer up afresh on every call, because a scene change replaces it. Pointers fetched
// before a change must not be used after it. Gives null when no scene is running or the scene has
// no child with the main layer's tag.
engine::Node* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(Common::kMainLayerTag) : nullptr;
}

// Null when the current layer is of another type or there is none, since dynamic_cast passes a
// null through. Callers use this to find out whether the scene they asked for is really the one
// running.
template <class T>
T* layerAs()
{
    return dynamic_cast<T*>(mainLayer());
}

// Always returns false, so it can close a condition: in "ok || fail(...)" the message is printed
// only when ok is false, and the whole expression is then false too.
bool fail(const char* what)
{
    std::fprintf(stderr, "screen tour: %s\n", what);
    return false;
}

// Success means only that some main layer exists after the settling time, not that it is of a
// particular type. A caller that needs a certain scene has to check with layerAs().
bool go(int scene, float settle)
{
    Common::changeScene(scene);
    seconds(settle);
    return mainLayer() != nullptr || fail("the scene did not start");
}

// Tests before each frame, so nothing advances when the condition already holds. At most limit
// frames run, and the last call to done() covers the state after the final one. done() is asked
// again after it has succeeded, so it must have no side effects and must not be a one-time signal.
bool framesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit && !done(); ++i) {
        frames(1);
    }
    return done();
}

// Press and release carry the same touch number, 77, so they belong to one touch. A frame runs
// after each of them, which keeps the press and the release in different frames.
void tapAt(const engine::Vec2& at)
{
    auto* director = engine::Director::getInstance();
    director->queueTouchBegan(77, at);
    frames(1);
    director->queueTouchEnded(77, at);
    frames(1);
}

// Takes the middle of the node's own content box and converts it, so the result holds whatever the
// position, anchor or scale of the node and its parents.
engine::Vec2 worldCentre(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// A local battle with only rule n chosen, past both players' choice; the tutorial is on screen.
bool startBattle(int n)
{
    // Rules are numbered from 1, and 1 marks a rule as available. With n = 3 only statementLock[3]
    // is 1, which leaves the battle a single rule to pick. The array is global and keeps these
    // values after the battle.
    for (int i = 1; i <= GameData::kStatements; ++i) {
        GameData::statementLock[i] = i == n ? 1 : 0;
    }
    // Both mode flags are set here, because an earlier stop may have left the online mode switched
    // on.
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 0;
    Common::changeScene(kBattleScene);
    frames(1);
    MainGame* game = layerAs<MainGame>();
    if (!game || !framesUntil([&] { return game->getBattleState() == MainGame::kSelecting; }, 120)) {
        return fail("the battle's character selection did not start");
    }
    seconds(1.0f);
    // Both players' choices are confirmed directly instead of by taps. The wait that follows
    // allows 600 frames, ten seconds at the rate seconds() uses, before the start counts as
    // failed.
    game->getTopSelection()->getReadyNow();
    game->getBottomSelection()->getReadyNow();
    if (!framesUntil([&] { return game->getBattleState() == MainGame::kPlaying; }, 600)) {
        return fail("the players' choices did not start the battle");
    }
    seconds(0.5f);
    return true;
}

// Taps the tutorial away and waits until rule n has been on for a moment.
bool playRule(int n)
{
    // Needs startBattle() with the same n to have succeeded just before, since only then is rule n
    // the one the battle can reach. The battle and its bottom area are still checked, so a wrong
    // order ends in a message.
    MainGame* game = layerAs<MainGame>();
    if (!game || !game->getBottomArea()) {
        return fail("no battle");
    }
    engine::Node* menu = game->getBottomArea()->getChildByTag(TouchArea::kMenuTag);
    if (!menu || menu->getChildren().empty()) {
        return fail("the bottom player has no tap target");
    }
    // The first child of the bottom area's menu is the player's tap target. The rule is then
    // recognised by comparing pointers, within 900 frames or fifteen seconds. A null from
    // getStatement() is turned away first, as it would otherwise match a current statement that is
    // null.
    tapAt(worldCentre(menu->getChildren().front()));
    StatementBase* wanted = game->getStatement(n);
    if (!wanted || !framesUntil([&] { return game->getCurrentStatement() == wanted; }, 900)) {
        return fail("the countdown did not lead to the rule");
    }
    // Long enough for the slowest rule to bring its first question in.
    seconds(2.8f);
    return true;
}

// A message as long as the maker's services send: several sentences, wrapped over many lines.
const char* const kLongMessage =
    "Your account is now linked to this device. Your cocoa, heroes and missions are kept on the server, so "
    "they come back on any phone you sign in on. Sign out on the old one first, or both will share them.";

// An online battle as the lobby starts one; the other device is never heard from.
bool startOnlineBattle()
{
    // Makes rules 1 and 2 available and no others. The layer's type is checked at the end because
    // go() accepts any main layer, while the stop for a lost connection uses the battle's layer
    // without a test of its own.
    for (int i = 1; i <= GameData::kStatements; ++i) {
        GameData::statementLock[i] = i <= 2 ? 1 : 0;
    }
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 1;
    const bool started = go(kBattleScene, 1.5f);
    return started && layerAs<MainGame>() != nullptr;
}

// Works only over the main menu, so callers go there first; on any other layer it does nothing.
// The buttons are bound to a handler of the menu that does nothing, and a null second handler
// stands for an alert without cancel. Callers run two frames afterwards before the screen counts
// as ready.
void addAlert(const std::string& text, bool cancel)
{
    engine::Node* layer = mainLayer();
    auto* menu = dynamic_cast<MainMenu*>(layer);
    if (!menu) {
        return;
    }
    AlertLayer::Handler ok = AlertLayer::handler(&MainMenu::doNothing);
    AlertLayer* alert = AlertLayer::create(text, menu, ok, cancel ? ok : nullptr);
    if (alert) {
        layer->addChild(alert, MainMenu::kAlertZ);
    }
}

// Opens the store and then calls the given page's button callback directly, with null in place of
// the button that would normally be the sender.
bool storePage(void (StoreMenu::*page)(engine::Ref*))
{
    if (!go(4, 1.5f)) {
        return false;
    }
    auto* store = layerAs<StoreMenu>();
    if (!store) {
        return fail("no store");
    }
    (store->*page)(nullptr);
    seconds(1.0f);
    return true;
}

// Plays rule 2 until the bottom player's answer ends the battle: right when the rule holds (+5), wrong
// when it does not (-5). With earlier results, the pair has a handicap suggested when it ends.
bool endBattle(int earlierResults)
{
    if (!startBattle(2) || !playRule(2)) {
        return false;
    }
    // The pair can be read only now, after both players have chosen. The history is forgotten
    // first, so results recorded by other stops do not add to the count. Side 0 is the top player
    // and side 1 the bottom one, and each invented result is a win for the bottom player; with
    // earlierResults at 0 the pair starts with no history.
    MainGame* game = layerAs<MainGame>();
    HandicapAdvice::Pair pair;
    pair.character[0] = game->getChosen().topCharacter;
    pair.character[1] = game->getChosen().bottomCharacter;
    HandicapAdvice::forget();
    for (int i = 0; i < earlierResults; ++i) {
        HandicapAdvice::Result earlier;
        earlier.score[0] = -1;
        earlier.score[1] = MainGame::kWinningScore;
        HandicapAdvice::recordBattle(pair, earlier);
    }
    TouchArea* bottom = game->getBottomArea();
    // The score is put one point short of the end in the direction the tap will move it. With a
    // winning score of 5 that is 4 when the rule holds, and the right tap makes 5; otherwise it is
    // -4, and the wrong tap makes -5. No frame may run between reading isHolding() and the tap, as
    // the question could change and turn the score the other way.
    const bool holds = game->getCurrentStatement()->isHolding();
    bottom->updateScore(holds ? MainGame::kWinningScore - 1 : 1 - MainGame::kWinningScore);
    game->touchDown(bottom);
    seconds(1.5f);
    return game->getBattleState() == MainGame::kOver || fail("the battle did not end");
}

// Null outside a battle and as long as the battle has no child with the panel's tag, so it also
// serves as the test for whether the panel is there.
BattleEndPanel* endPanel()
{
    MainGame* game = layerAs<MainGame>();
    return game ? dynamic_cast<BattleEndPanel*>(game->getChildByTag(BattleEndPanel::kTag)) : nullptr;
}

// Touching edges count as inside. Any slack has to be built into the outer rectangle by the
// caller.
bool containsRect(const engine::Rect& outer, const engine::Rect& inner)
{
    return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
           inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

// Only puts the list together: the functions run later, when a stop is visited. Order matters
// where a stop leaves global values behind, such as the cocoa count or the available rules, so a
// stop placed after another must not assume the game's starting values.
std::vector<Stop> buildStops()
{
    std::vector<Stop> all;
    all.push_back({"splash, maker", [] { return go(1, 1.2f); }});
    all.push_back({"splash, platform", [] { return go(1, 4.0f); }});
    all.push_back({"loading", [] { return go(9, 0.5f); }});
    all.push_back({"main menu", [] { return go(kMainMenuScene, 1.5f); }});
    all.push_back({"main menu, languages", [] {
                       if (!go(kMainMenuScene, 1.5f)) {
                           return false;
                       }
                       auto* menu = layerAs<MainMenu>();
                       menu->showLanguageMenu(nullptr);
                       seconds(0.5f);
                       return true;
                   }});
    all.push_back({"alert, OK and cancel", [] {
                       if (!go(kMainMenuScene, 1.5f)) {
                           return false;
                       }
                       // The update offer, the longest text an alert of the menus shows.
                       addAlert(StaticData::sharedStaticData()->stringFromKey("msg_forceupdate"), true);
                       frames(2);
                       return true;
                   }});
    all.push_back({"alert, OK", [] {
                       if (!go(kMainMenuScene, 1.5f)) {
                           return false;
                       }
                       addAlert("You are not connected \n to the Internet.", false);
                       frames(2);
                       return true;
                   }});
    all.push_back({"alert, long text", [] {
                       if (!go(kMainMenuScene, 1.5f)) {
                           return false;
                       }
                       addAlert(kLongMessage, false);
                       frames(2);
                       return true;
                   }});
    all.push_back({"exit confirmation", [] {
                       engine::Director::getInstance()->replaceScene(EndingScene::scene());
                       seconds(0.5f);
                       return true;
                   }});
    all.push_back({"day pass offer", [] {
                       if (!go(kMainMenuScene, 1.5f)) {
                           return false;
                       }
                       if (DayPassLayer* offer = DayPassLayer::create(mainLayer(), nullptr)) {
                           mainLayer()->addChild(offer, MainMenu::kAlertZ);
                       }
                       frames(2);
                       return true;
                   }});
    all.push_back({"mission selection", [] { return go(5, 1.5f); }});
    all.push_back({"encyclopedia", [] { return go(10, 2.0f); }});
    all.push_back({"store", [] { return go(4, 1.5f); }});
    all.push_back({"store, characters", [] { return storePage(&StoreMenu::buyCharButtonCallback); }});
    all.push_back({"store, not enough cocoa", [] {
                       if (!storePage(&StoreMenu::buyCharButtonCallback)) {
                           return false;
                       }
                       // Emptied after the page is open and before the purchase, so that no
                       // character can be afforded. It stays at 0 for the stops that follow.
                       GameData::cocoa = 0;
                       auto* store = layerAs<StoreMenu>();
                       engine::Node* menu = store->getChildByTag(StoreMenu::kMenuTag);
                       engine::Node* centre = nullptr;
                       // Finds the first character that is still locked and has an item on the
                       // page. If 1 to 3 are unlocked, the item tagged kItemTagBase + 4 is taken.
                       // A missing menu ends the loop at once and is reported below like a missing
                       // item.
                       for (int n = 1; n <= 18 && menu && !centre; ++n) {
                           if (GameData::charLock[n] == 0) {
                               centre = menu->getChildByTag(StoreMenu::kItemTagBase + n);
                           }
                       }
                       if (!centre) {
                           return fail("no locked character in the store");
                       }
                       store->buyCharCallback(centre);
                       frames(2);
                       return true;
                   }});
    all.push_back({"store, missions", [] { return storePage(&StoreMenu::buyStatementButtonCallback); }});
    all.push_back({"store, special offer", [] { return storePage(&StoreMenu::buySpecialButtonCallback); }});
    all.push_back({"store, cocoa", [] { return storePage(&StoreMenu::buyCocoaButtonCallback); }});
    all.push_back({"referral entry", [] { return go(7, 0.5f); }});
    all.push_back({"referral entry, invalid ID", [] {
                       if (!go(7, 0.5f)) {
                           return false;
                       }
                       layerAs<ReferralInputMenu>()->submitCallback(nullptr);  // nothing typed
                       seconds(0.7f);
                       return true;
                   }});
    all.push_back({"referral entry, network error", [] {
                       if (!go(7, 0.5f)) {
                           return false;
                       }
                       // As the referral service's answer when the network failed.
                       layerAs<ReferralInputMenu>()->onHttpRequestReferCompleted(nullptr, nullptr);
                       seconds(0.7f);
                       return true;
                   }});
    all.push_back({"referral rewards", [] {
                       // Set before the scene starts, so it comes up with five referrals and none
                       // of the rewards granted yet.
                       GameData::referral = 5;
                       for (bool& granted : GameData::referral_cocoa) {
                           granted = false;
                       }
                       return go(8, 1.5f);
                   }});
    all.push_back({"referral overview", [] { return go(6, 1.5f); }});
    all.push_back({"referral details", [] {
                       if (!go(6, 1.5f)) {
                           return false;
                       }
                       layerAs<ReferralMenu>()->detailsCallback(nullptr);
                       seconds(0.5f);
                       return true;
                   }});
    all.push_back({"online lobby", [] { return go(12, 1.5f); }});
    all.push_back({"online lobby, quick play", [] {
                       if (!go(12, 1.5f)) {
                           return false;
                       }
                       auto* lobby = layerAs<MultiplayerMenu>();
                       // Each step passes a null on to the next, so a missing lobby, menu or
                       // button ends in the one message below. The button itself is handed to the
                       // callback as its sender.
                       engine::Node* menu = lobby ? lobby->getChildByTag(MultiplayerMenu::kMenuTag) : nullptr;
                       engine::Node* quick = menu ? menu->getChildByTag(MultiplayerMenu::kQuickPlayTag) : nullptr;
                       if (!quick) {
                           return fail("no quick play button");
                       }
                       lobby->btnCallback(quick);
                       seconds(0.4f);
                       return true;
                   }});
    all.push_back({"online battle, quit panel", [] { return startOnlineBattle(); }});
    all.push_back({"online battle, connection lost", [] {
                       if (!startOnlineBattle()) {
                           return false;
                       }
                       layerAs<MainGame>()->DisconnectCallback();
                       seconds(0.3f);
                       return true;
                   }});
    all.push_back({"character selection", [] {
                       for (int i = 1; i <= GameData::kStatements; ++i) {
                           GameData::statementLock[i] = i <= 2 ? 1 : 0;
                       }
                       GameData::bParctice = false;
                       GameData::bMultiplayerMode = 0;
                       return go(kBattleScene, 1.5f);
                   }});
    all.push_back({"character selection, keyboard", [] {
                       for (int i = 1; i <= GameData::kStatements; ++i) {
                           GameData::statementLock[i] = i <= 2 ? 1 : 0;
                       }
                       GameData::bParctice = false;
                       GameData::bMultiplayerMode = 0;
                       if (!go(kBattleScene, 1.5f)) {
                           return false;
                       }
                       // As the desktop window shows them to two players at one keyboard.
                       MainGame* game = layerAs<MainGame>();
                       game->getTopSelection()->showKeyHints("Q", "W", "A: choose");
                       game->getBottomSelection()->showKeyHints("O", "P", "L: choose");
                       frames(1);
                       return true;
                   }});
    all.push_back({"tutorial", [] { return startBattle(1); }});
    for (int n = 1; n <= GameData::kStatements; ++n) {
        // n is captured by value because the function runs long after this loop has ended; a
        // reference would point at a variable that no longer exists.
        all.push_back({"battle, rule " + std::to_string(n), [n] { return startBattle(n) && playRule(n); },
                       n == 2 ? 65 : 2});
    }
    all.push_back({"pause", [] {
                       if (!startBattle(1) || !playRule(1)) {
                           return false;
                       }
                       layerAs<MainGame>()->onPause();
                       frames(2);
                       return true;
                   }});
    all.push_back({"results", [] { return endBattle(0); }});
    // The third battle of the same two: the game suggests a handicap, offered as a fair rematch.
    all.push_back({"results, handicap suggested", [] {
                       // The battle about to be played counts as well, so one result fewer is
                       // recorded beforehand: for a limit of 3, two earlier results and this one.
                       // The stop is reached only if the bottom player's side of the panel really
                       // has the rematch button.
                       return endBattle(HandicapAdvice::kFirstAfter - 1) &&
                              ((endPanel() && endPanel()->getItem(1, BattleEndPanel::kFairRematchTag)) ||
                               fail("no fair rematch offered"));
                   }});
    all.push_back({"results, records", [] {
                       // The bottom player has records on every rule from earlier battles, some of them slow.
                       for (int c = 0; c < GameData::kCharacters; ++c) {
                           // Every character gets the same records, so it does not matter which
                           // one the bottom player ends up with. Rule 1 gets 300 + 41 = 341 and
                           // rule 2 gets 382, while rule 9 gets 2345, a number with four digits.
                           // The old records are cleared before the new ones are added, so none of
                           // them can remain among the results.
                           ReactionTimes earlier;
                           for (int rule = 1; rule <= GameData::kStatements; ++rule) {
                               earlier.record(ReactionTimes::kBottom, rule, true, rule == 9 ? 2345.f : 300.f + 41.f * rule);
                           }
                           ReactionRecords::clear(ReactionTimes::kBottom, c);
                           ReactionRecords::add(ReactionTimes::kBottom, c, earlier, ReactionTimes::kBottom);
                       }
                       if (!endBattle(0)) {
                           return false;
                       }
                       BattleEndPanel* panel = endPanel();
                       // Opens the records on both sides where the button exists, but only the
                       // bottom player's must be open for the stop to succeed. A null panel skips
                       // the loop and is reported at the end.
                       for (int player = 0; player < 2 && panel; ++player) {
                           if (engine::MenuItem* records = panel->getItem(player, BattleEndPanel::kRecordsTag)) {
                               panel->recordsCallback(records);
                           }
                       }
                       frames(2);
                       return (panel && panel->isRecordsOpen(1)) || fail("the records did not open");
                   }});
    all.push_back({"battle, handicap", [] {
                       Handicap::Setting setting;
                       setting.delayMs[1] = 150;
                       Handicap::save(setting);
                       // The result is kept in a variable so that the handicap is reset whether or
                       // not the battle was reached. Returning early would leave the 150 ms in
                       // force for the screens after this one.
                       const bool reached = startBattle(1) && playRule(1);
                       // Shown from the countdown on; later screens play without.
                       Handicap::save(Handicap::Setting());
                       return reached;
                   }});
    all.push_back({"mission selection, handicap", [] {
                       HandicapAdvice::Pair pair;
                       pair.character[0] = 0;
                       pair.character[1] = 1;
                       // The old history is dropped and exactly kFirstAfter results are recorded
                       // for characters 0 and 1, enough for a suggestion. The 50 ms handicap is
                       // saved before the scene starts and is not reset; this is the last stop,
                       // and one added behind it would begin with that handicap.
                       HandicapAdvice::forget();
                       for (int i = 0; i < HandicapAdvice::kFirstAfter; ++i) {
                           HandicapAdvice::Result earlier;
                           earlier.score[0] = 1;
                           earlier.score[1] = MainGame::kWinningScore;
                           HandicapAdvice::recordBattle(pair, earlier);
                       }
                       Handicap::Setting setting;
                       setting.delayMs[1] = 50;
                       Handicap::save(setting);
                       if (!go(5, 1.5f)) {
                           return false;
                       }
                       layerAs<SettingsMenu>()->handicapCallback(nullptr);
                       frames(2);
                       return layerAs<SettingsMenu>()->getHandicapPanel() != nullptr || fail("no handicap page");
                   }});
    return all;
}

// The world rectangle around a node's local rectangle, however the node is turned or scaled.
engine::Rect worldBounds(const engine::Node* node, const engine::Rect& local)
{
    // All four corners are transformed because a turned node may have any of them outermost. A 100
    // by 20 box turned by a quarter comes out as 20 by 100. At other angles the result is larger
    // than the node itself, so two slanted nodes may seem to overlap when they do not.
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const engine::Vec2 corners[4] = {{local.getMinX(), local.getMinY()}, {local.getMaxX(), local.getMinY()},
                                     {local.getMinX(), local.getMaxY()}, {local.getMaxX(), local.getMaxY()}};
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const engine::Vec2& c : corners) {
        const engine::Vec2 p = t.apply(c);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
}

engine::Rect worldBounds(const engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return worldBounds(node, engine::Rect(0, 0, size.width, size.height));
}

// A text area taller than its text: only the lines count, where the alignment puts them.
engine::Rect textBounds(engine::Label* label)
{
    // A label without a fixed area is measured by its content box. Otherwise a second label with
    // the same text, font and width but free height is laid out to learn how tall the lines are,
    // capped at the area's height. For an area 100 high with 40 of text, the lines start at 60
    // when aligned to the top, at 30 when centred and at 0 at the bottom. The full width of the
    // area still counts, even if the lines are shorter.
    const engine::Size area = label->getDimensions();
    if (area.width <= 0 || area.height <= 0) {
        return worldBounds(label);
    }
    engine::RefPtr<engine::Label> lines(engine::Label::createWithTTF(
        label->getString(), label->getFontFile(), label->getFontSize(), engine::Size(area.width, 0)));
    const float height = lines ? std::min(area.height, lines->getContentSize().height) : area.height;
    float bottom = 0;
    if (label->getVerticalAlignment() == engine::TextVAlign::Center) {
        bottom = (area.height - height) / 2;
    } else if (label->getVerticalAlignment() == engine::TextVAlign::Top) {
        bottom = area.height - height;
    }
    return worldBounds(label, engine::Rect(0, bottom, area.width, height));
}

// Goes depth first, a parent before its children. A hidden node takes its whole subtree out of the
// list, while a transparent one stays in and is judged later by its opacity. The children of a
// menu item are visited too, so a button's caption is listed as well as the button. A null node,
// as when no scene is running, adds nothing.
void collect(engine::Node* node, std::vector<Placed>& out)
{
    if (!node || !node->isVisible()) {
        return;
    }
    if (auto* item = dynamic_cast<engine::MenuItem*>(node)) {
        out.push_back({node, "menu item " + std::to_string(item->getTag()), worldBounds(node), true});
    } else if (auto* label = dynamic_cast<engine::Label*>(node)) {
        if (!label->getString().empty()) {
            out.push_back({node, "label \"" + label->getString() + "\"", textBounds(label), false});
        }
    }
    for (engine::Node* child : node->getChildren()) {
        collect(child, out);
    }
}

// The modal dialog shown over the scene, if any: what lies below it cannot be touched.
engine::Node* modal(engine::Node* node)
{
    // If several dialogs are open, the last one met in the walk is returned. A dialog's own
    // children are not searched, so one nested in another would not be found.
    if (!node || !node->isVisible()) {
        return nullptr;
    }
    if (dynamic_cast<AlertLayer*>(node) || dynamic_cast<DayPassLayer*>(node)) {
        return node;
    }
    engine::Node* found = nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* m = modal(child)) {
            found = m;
        }
    }
    return found;
}

// A node counts as inside itself. A null ancestor never matches, because the loop ends before
// comparing a null node.
bool inside(const engine::Node* node, const engine::Node* ancestor)
{
    for (; node; node = node->getParent()) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// What is wrong with a text inside its own text area: lines that do not fit its height are cut off, and a
// word wider than its width is broken where no line may end. Empty when it fits.
std::string textAreaProblem(engine::Label* label)
{
    const engine::Size area = label->getDimensions();
    if (area.width <= 0) {
        return "";
    }
    const engine::TextLayout& layout = label->getTextLayout();
    const float needed = layout.lineHeight * float(layout.lines.size()) + 2 * layout.outline;
    if (area.height > 0 && needed > layout.contentSize.height + 1.0f) {
        return "cut by its text area (" + std::to_string(layout.lines.size()) + " lines, room for " +
               std::to_string(int(layout.contentSize.height / std::max(1.f, layout.lineHeight))) + ")";
    }
    // The text is decoded first because firstChar and the break positions count characters, not
    // bytes, and a Thai letter takes several bytes in UTF-8. The first line is skipped, as it
    // starts the text. A later line is fine if it follows a line feed or starts where a break is
    // allowed; a ten-letter word split after five letters starts its second line at 5, where none
    // is, and is reported.
    const std::u32string text = engine::utf8::decode(label->getString());
    const std::vector<bool> breaks = engine::LineBreaker::opportunities(text);
    for (size_t i = 1; i < layout.lines.size(); ++i) {
        const size_t first = layout.lines[i].firstChar;
        if (first > 0 && first < text.size() && first < breaks.size() && text[first - 1] != U'\n' && !breaks[first]) {
            return "a word broken by its text area";
        }
    }
    return "";
}

// A text of the battle drawn below the touch areas (on a lower drawing layer) that runs under one of their side
// frames, which a wide screen shows at its edges.
bool hiddenUnderASideFrame(const engine::Node* label, const engine::Rect& bounds)
{
    // Climbs until branch is the ancestor that sits directly in the battle, since drawing order
    // can only be compared between nodes at that level. If the root is reached without meeting a
    // battle, game is null and the text is not affected. Text inside a touch area has that area as
    // its branch, so it is never held to be below it.
    const MainGame* game = nullptr;
    const engine::Node* branch = label;
    for (; branch && branch->getParent(); branch = branch->getParent()) {
        if ((game = dynamic_cast<const MainGame*>(branch->getParent()))) {
            break;
        }
    }
    if (!game) {
        return false;
    }
    for (const TouchArea* area : {game->getTopArea(), game->getBottomArea()}) {
        if (!area || branch->getLocalZOrder() >= area->getLocalZOrder()) {
            continue;
        }
        for (int tag : {TouchArea::kLeftFrameTag, TouchArea::kRightFrameTag}) {
            const engine::Node* frame = area->getChildByTag(tag);
            if (frame && frame->isVisible() && worldBounds(frame).intersectsRect(bounds)) {
                return true;
            }
        }
    }
    return false;
}

// The box a text is drawn in, if any: the nine-slice panel it sits on, or a dialog's box.
const engine::Node* boxOf(const engine::Node* label)
{
    // The nearest box wins, and the search starts at the parent, so the label itself is never its
    // own box. At a dialog the search ends, even if the dialog has no child with the box tag and
    // the result is null. Both kinds of dialog are asked for the same tag.
    for (const engine::Node* n = label->getParent(); n; n = n->getParent()) {
        if (dynamic_cast<const engine::Scale9Sprite*>(n)) {
            return n;
        }
        if (dynamic_cast<const AlertLayer*>(n) || dynamic_cast<const DayPassLayer*>(n)) {
            return n->getChildByTag(AlertLayer::kBoxTag);
        }
    }
    return nullptr;
}

} // namespace

const std::vector<FrameShape>& frameShapes()
{
    // Portrait shapes, smaller number first. Their ratios reach from 0.45, as in 1080 by 2400, to
    // 0.75 for 1536 by 2048, so layouts are tried on both narrow and wide screens.
    static const std::vector<FrameShape> shapes = {
        {720, 1560}, {1080, 2340}, {1080, 2400}, {1440, 3200}, {1080, 1920}, {1536, 2048}, {1200, 1920},
    };
    return shapes;
}

const std::vector<Stop>& stops()
{
    static const std::vector<Stop> all = buildStops();
    return all;
}

void frames(int count)
{
    HeadlessGame::frames(count);
}

// The rectangles are those of this moment, and the entries hold plain pointers to the nodes. Use
// the list before running more frames or changing the scene, either of which may move or free
// them.
std::vector<Placed> placedNodes()
{
    std::vector<Placed> out;
    collect(engine::Director::getInstance()->getRunningScene(), out);
    return out;
}

// Checks the screen as it stands, so the stop must have been reached and settled first. Each node
// is tested alone, then the nodes are tested in pairs. One label can produce several findings, and
// an empty list means no check objected.
std::vector<Finding> findProblems()
{
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The rectangle is widened by the tolerance on each side: for a visible width of 720 it runs
    // from -1 to 721.
    const engine::Rect screen(-kTolerance, -kTolerance, visible.width + 2 * kTolerance,
                              visible.height + 2 * kTolerance);
    const std::vector<Placed> placed = placedNodes();
    std::vector<Finding> found;
    for (const Placed& p : placed) {
        // An invisible touch zone needs only its middle on screen; anything seen must be whole.
        const bool seen = p.node->getDisplayedOpacity() > 0;
        const engine::Vec2 middle(p.bounds.getMidX(), p.bounds.getMidY());
        if (seen ? !containsRect(screen, p.bounds) : !screen.containsPoint(middle)) {
            found.push_back({p.what, p.bounds, "outside the visible rectangle"});
        }
        // Menu items stop here, as the remaining checks concern text. So do fully transparent
        // labels, which would show no cut or hidden words.
        auto* label = dynamic_cast<engine::Label*>(p.node);
        if (!label || !seen) {
            continue;
        }
        const std::string cut = textAreaProblem(label);
        if (!cut.empty()) {
            found.push_back({p.what, p.bounds, cut});
        }
        if (hiddenUnderASideFrame(label, p.bounds)) {
            found.push_back({p.what, p.bounds, "under a side frame"});
        }
        if (const engine::Node* box = boxOf(label)) {
            const engine::Rect frame = worldBounds(box);
            const engine::Rect room(frame.getMinX() - kTolerance, frame.getMinY() - kTolerance,
                                    frame.size.width + 2 * kTolerance, frame.size.height + 2 * kTolerance);
            if (!containsRect(room, p.bounds)) {
                found.push_back({p.what, p.bounds, "runs out of its box"});
            }
        }
    }
    // Controls cover each other when they share a good part of the smaller one. Below a modal dialog nothing
    // can be touched, so only the dialog's own controls count then.
    engine::Node* top = modal(engine::Director::getInstance()->getRunningScene());
    auto counts = [&](const Placed& p) {
        auto* item = dynamic_cast<engine::MenuItem*>(p.node);
        return p.item && item->isEnabled() && p.node->getDisplayedOpacity() > 0 && (!top || inside(p.node, top));
    };
    // A text counts too: one that runs under a button is covered by it or covers it.
    auto text = [&](const Placed& p) {
        // Text within a menu item is left out, because it belongs to that button and lies on it by
        // design. Behind an open dialog, text is ignored just as controls are.
        if (p.item || p.node->getDisplayedOpacity() == 0 || (top && !inside(p.node, top))) {
            return false;
        }
        for (engine::Node* n = p.node->getParent(); n; n = n->getParent()) {
            if (dynamic_cast<engine::MenuItem*>(n)) {
                return false;
            }
        }
        return true;
    };
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& a = placed[i];
        if (!counts(a) && !text(a)) {
            continue;
        }
        // Starting at i + 1 looks at each pair once, so an overlap is reported a single time,
        // under the node that comes first in the walk.
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed& b = placed[j];
            // Two controls, or a text and a control.
            const bool pair = counts(a) ? (counts(b) || text(b)) : counts(b);
            // Two texts never form a pair. Nodes of which one contains the other are passed over,
            // since a child normally lies on its parent.
            if (!pair || inside(b.node, a.node) || inside(a.node, b.node)) {
                continue;
            }
            // dx and dy are the width and height of the shared area, and negative when there is a
            // gap in that direction. Both are tested on their own below, because two gaps would
            // multiply to a positive number. If the smaller box is 100 by 50, its area is 5000 and
            // the limit 500: sharing 20 by 30 gives 600 and is reported, sharing 10 by 40 gives
            // 400 and is not.
            const float dx = std::min(a.bounds.getMaxX(), b.bounds.getMaxX()) -
                             std::max(a.bounds.getMinX(), b.bounds.getMinX());
            const float dy = std::min(a.bounds.getMaxY(), b.bounds.getMaxY()) -
                             std::max(a.bounds.getMinY(), b.bounds.getMinY());
            const float smaller = std::min(a.bounds.size.width * a.bounds.size.height,
                                           b.bounds.size.width * b.bounds.size.height);
            if (dx > 0 && dy > 0 && smaller > 0 && dx * dy > kCoveredShare * smaller) {
                found.push_back({a.what, a.bounds, "overlaps " + b.what});
            }
        }
    }
    return found;
}

} // namespace screentour
