#pragma once

#include <functional>
#include <string>

#include "common/Handicap.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}

// The mission selection's handicap page, over its dark panel in place of the missions: what a handicap
// does, each player's setting with a button for less and one for more (kept in the user defaults as it
// changes), and the handicap the game suggests for the two heroes who played last, which one tap takes.
// Its close button hands back to the missions.
class HandicapPanel : public engine::Node {
public:
    static constexpr int kMenuTag = 401;
    // Less and more for the top player, then for the bottom one.
    static constexpr int kLessTag = 410;
    static constexpr int kMoreTag = 412;
    static constexpr int kTakeTag = 420;
    static constexpr int kCloseTag = 421;

    static HandicapPanel* create(std::function<void()> onClose);
    bool init(std::function<void()> onClose);

    void lessCallback(engine::Ref* sender);
    void moreCallback(engine::Ref* sender);
    void takeCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);

    engine::MenuItem* getItem(int tag) const;
    // The value shown for a player, and the suggestion's words.
    std::string valueText(int player) const;
    std::string suggestionText() const;

private:
    void change(engine::Ref* sender, int step);
    // Shows the setting and the suggestion as they stand.
    void refresh();

    std::function<void()> onClose;
    engine::Menu* menu = nullptr;  // children of this node
    engine::Label* values[Handicap::kPlayers] = {};
    engine::Label* suggestion = nullptr;
    engine::Node* heads = nullptr;
    Handicap::Setting setting;
};
