#pragma once

#include <string>

#include "common/Handicap.h"
#include "battle/ReactionRecords.h"
#include "common/ReactionTimes.h"
#include "battle/Rematch.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}

// What the end panel shows besides this battle's times.
struct BattleEndExtras {
    // Per player: his side's lasting records are shown (not for the computer or the other device's
    // player), with his character and the records as they were before this battle.
    bool records[2] = {false, false};
    int character[2] = {0, 0};
    ReactionRecords::Player before[2];
    // A rematch with this handicap is offered.
    bool offerHandicap = false;
    Handicap::Setting handicap;
};

// What a finished battle offers on top of its result: a "times" button that opens each player's reaction
// times (right and wrong taps, mean and fastest right reaction, and per rule who was faster), and, after a
// local or practice battle, a rematch with the same characters and missions. Each half of the screen gets
// its own copy, turned for the top player like the rest of his half; either copy works for both.
//
// Below them, a player of this device has a "records" button for his lasting records (fastest and mean
// right reaction per rule, for his side and character), which he can clear; and when the game suggests a
// handicap other than the one played, a "fair rematch" starts again with it.
class BattleEndPanel : public engine::Node {
public:
    static constexpr int kTag = 114;
    // Children of each half's menu.
    static constexpr int kMenuTag = 301;
    static constexpr int kTimesTag = 302;
    static constexpr int kRematchTag = 303;
    static constexpr int kPanelTag = 304;
    static constexpr int kRecordsTag = 305;
    static constexpr int kFairRematchTag = 306;
    static constexpr int kRecordsPanelTag = 307;
    static constexpr int kClearTag = 308;
    // The records panel's picture, under its clear button; a child of the half's menu.
    static constexpr int kRecordsPictureTag = 309;
    static constexpr int kBattleScene = 2;

    using Extras = BattleEndExtras;

    // offerRematch: the battle may start again with setup's characters.
    static BattleEndPanel* create(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup,
                                  const Extras& extras = Extras());
    bool init(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup, const Extras& extras);

    void timesCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void rematchCallback(engine::Ref* sender);
    // Takes the suggested handicap, then the rematch.
    void fairRematchCallback(engine::Ref* sender);
    void recordsCallback(engine::Ref* sender);
    void closeRecordsCallback(engine::Ref* sender);
    // The first tap asks to tap again; the second forgets that player's records.
    void clearCallback(engine::Ref* sender);

    bool isPanelOpen() const { return open; }
    bool isRecordsOpen(int player) const { return player == 0 || player == 1 ? recordsOpen[player] : false; }
    // The half of that player (ReactionTimes::kTop or kBottom): the top one is turned and placed at (w, h).
    engine::Node* getHalf(int player) const;
    engine::MenuItem* getItem(int player, int tag) const;
    // Every text the player's panel shows, top to bottom, left to right.
    std::string panelText(int player) const;
    // The same for his records panel, and for the label on one of his buttons.
    std::string recordsText(int player) const;
    std::string itemText(int player, int tag) const;

private:
    engine::Node* buildPanel(int player, const ReactionTimes& times);
    void addSecondRow(int player);
    void addRecords(int player);
    engine::Node* buildRecords(int player);
    void setOpen(bool value);
    void setRecordsOpen(int player, bool value);
    int playerOf(engine::Ref* sender) const;

    engine::Node* halves[2] = {};  // children of this node
    bool open = false;
    bool recordsOpen[2] = {false, false};
    bool clearAsked[2] = {false, false};
    bool rematchStarted = false;
    Rematch::Setup rematch;
    Extras extras;
};
