/*
 * Turns key names into points on the two players' character carousels. A key name is looked up in
 * one binding table, which gives a player and an action; carouselPoint then finds that player's
 * carousel in the running scene and hands back the world centre of the button to press, leaving
 * the touch itself to the caller. Nothing is cached: each call walks the scene by tag again, so a
 * scene change needs no reset here. The carousel hints come from the same table, while the title
 * text is written out separately.
 */
#include "PlayerKeys.h"

#include "battle/CharacterSelection.h"
#include "battle/MainGame.h"
#include "common/Common.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace PlayerKeys {

namespace {

struct Binding {
    const char* key;
    int player;
    Action action;
};

// Order matters: the hints show the first key listed for each player and action, so the top player
// sees A and not Up. Each player needs a tap entry, because the hint text is built from that key.
const Binding kBindings[] = {
    {"Q", 0, Action::kLeft}, {"W", 0, Action::kRight}, {"A", 0, Action::kTap},    {"Up", 0, Action::kTap},
    {"O", 1, Action::kLeft}, {"P", 1, Action::kRight}, {"L", 1, Action::kTap},    {"Down", 1, Action::kTap},
};

engine::Vec2 worldCentre(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool pressable(engine::Node* node)
{
    auto* item = dynamic_cast<engine::MenuItem*>(node);
    // A node is hidden when any ancestor is, so the whole chain up to the root is checked. For a
    // null node the loop is skipped and the null item makes the result false.
    for (engine::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    auto* menu = node ? dynamic_cast<engine::Menu*>(node->getParent()) : nullptr;
    return item != nullptr && item->isEnabled() && menu != nullptr && menu->isEnabled();
}

} // namespace

bool lookup(const std::string& keyName, int& player, Action& action)
{
    for (const Binding& b : kBindings) {
        if (keyName == b.key) {
            player = b.player;
            action = b.action;
            return true;
        }
    }
    return false;
}

const char* summary()
{
    return "top player: Q and W choose, A taps   bottom player: O and P choose, L taps   Esc: back";
}

bool carouselPoint(int player, Action action, engine::Vec2& at)
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* game = scene ? dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag)) : nullptr;
    if (game == nullptr || game->getBattleState() != MainGame::kSelecting) {
        return false;
    }
    CharacterSelection* carousel = player == 0 ? game->getTopSelection() : game->getBottomSelection();
    engine::Node* menu = carousel ? carousel->getChildByTag(CharacterSelection::kMenuTag) : nullptr;
    if (menu == nullptr || carousel->isDone()) {
        return false;
    }
    if (action == Action::kTap) {
        engine::Node* confirm = menu->getChildByTag(CharacterSelection::kConfirmTag);
        if (!pressable(confirm)) {
            return false;
        }
        at = worldCentre(confirm);
        return true;
    }
    engine::Node* first = menu->getChildByTag(CharacterSelection::kLeftArrowTag);
    engine::Node* second = menu->getChildByTag(CharacterSelection::kRightArrowTag);
    if (first == nullptr || second == nullptr) {
        return false;
    }
    const engine::Vec2 a = worldCentre(first);
    const engine::Vec2 b = worldCentre(second);
    // World positions decide, since a carousel may be turned. With first at x 500 and second at x
    // 100, firstIsLeft is false: kLeft gives true == false and picks second, kRight gives false ==
    // false and picks first.
    const bool firstIsLeft = a.x < b.x;
    engine::Node* wanted = (action == Action::kLeft) == firstIsLeft ? first : second;
    if (!pressable(wanted)) {
        return false;
    }
    at = wanted == first ? a : b;
    return true;
}

void showCarouselHints()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    auto* game = scene ? dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag)) : nullptr;
    if (game == nullptr || game->getBattleState() != MainGame::kSelecting) {
        return;
    }
    for (int player = 0; player < 2; ++player) {
        CharacterSelection* carousel = player == 0 ? game->getTopSelection() : game->getBottomSelection();
        engine::Node* menu = carousel ? carousel->getChildByTag(CharacterSelection::kMenuTag) : nullptr;
        auto* buttons = dynamic_cast<engine::Menu*>(menu);
        // The computer's and the remote player's carousels take no keys.
        if (buttons == nullptr || !buttons->isEnabled() || carousel->isDone()) {
            continue;
        }
        const char* left = nullptr;
        const char* right = nullptr;
        const char* tap = nullptr;
        for (const Binding& b : kBindings) {
            if (b.player != player) {
                continue;
            }
            // Points at the variable for this action, which is filled only while still null, so
            // later bindings don't replace it.
            const char** slot = b.action == Action::kLeft ? &left : b.action == Action::kRight ? &right : &tap;
            if (*slot == nullptr) {
                *slot = b.key;
            }
        }
        carousel->showKeyHints(left, right, std::string(tap) + ": choose");
    }
}

} // namespace PlayerKeys
