#pragma once

#include <string>

#include "battle/ReactionTimes.h"
#include "battle/Rematch.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}

// What a finished battle offers on top of its result: a "times" button that opens each player's reaction
// times (right and wrong taps, mean and fastest right reaction, and per rule who was faster), and, after a
// local or practice battle, a rematch with the same characters and missions. Each half of the screen gets
// its own copy, turned for the top player like the rest of his half; either copy works for both.
class BattleEndPanel : public engine::Node {
public:
    static constexpr int kTag = 114;
    // Children of each half's menu.
    static constexpr int kMenuTag = 301;
    static constexpr int kTimesTag = 302;
    static constexpr int kRematchTag = 303;
    static constexpr int kPanelTag = 304;
    static constexpr int kBattleScene = 2;

    // offerRematch: the battle may start again with setup's characters.
    static BattleEndPanel* create(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup);
    bool init(const ReactionTimes& times, bool offerRematch, const Rematch::Setup& setup);

    void timesCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);
    void rematchCallback(engine::Ref* sender);

    bool isPanelOpen() const { return open; }
    // The half of that player (ReactionTimes::kTop or kBottom): the top one is turned and placed at (w, h).
    engine::Node* getHalf(int player) const;
    engine::MenuItem* getItem(int player, int tag) const;
    // Every text the player's panel shows, top to bottom, left to right.
    std::string panelText(int player) const;

private:
    engine::Node* buildPanel(int player, const ReactionTimes& times);
    void setOpen(bool value);

    engine::Node* halves[2] = {};  // children of this node
    bool open = false;
    bool rematchStarted = false;
    Rematch::Setup rematch;
};
