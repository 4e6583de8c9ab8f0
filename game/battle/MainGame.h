#pragma once

#include <string>

#include "battle/BattleEndPanel.h"
#include "common/Handicap.h"
#include "common/ReactionTimes.h"
#include "battle/Rematch.h"
#include "common/EventHandler.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Node;
class Scene;
class Sprite;
}
class CharacterSelection;
class DrawLayer;
class StatementBase;
class TouchArea;

// The battle: two halves, a character carousel for each player, then the countdown and the statements
// in the order of the battle's seed until one player reaches +5 or falls to -5.
class MainGame : public engine::LayerColor, public EventHandler {
public:
    enum BattleState {
        kNotStarted = 0,
        kSelecting = 1,
        kPlaying = 2,
        kOver = 3,
    };

    // Tags of the battle layer's children.
    static constexpr int kTopSelectionTag = 101;
    static constexpr int kBottomSelectionTag = 102;
    static constexpr int kUpperTopTag = 103;
    static constexpr int kUpperBottomTag = 104;
    static constexpr int kLowerTopTag = 105;
    static constexpr int kLowerBottomTag = 106;
    static constexpr int kTopAreaTag = 107;
    static constexpr int kBottomAreaTag = 108;
    static constexpr int kTimeBarTag = 109;
    static constexpr int kBackgroundTag = 110;
    static constexpr int kPausePanelTag = 111;
    static constexpr int kTouchEffectTag = 112;
    static constexpr int kBadgeTag = 113;
    static constexpr int kQuitCloseTag = 201;
    static constexpr int kQuitPanelTag = 202;

    static constexpr int kStatementCount = 13;
    static constexpr int kOrderSize = 50;
    static constexpr int kPlayedOrder = 12;
    static constexpr int kWinningScore = 5;

    static engine::Scene* scene();
    static MainGame* create();
    ~MainGame() override;
    bool init() override;

    void onEnter() override;
    void onExit() override;

    void touchDown(TouchArea* area);
    void tick(float dt);
    void showBreak(bool top);
    void updateTimeBar();

    // The back key; also the quit panel's close button, the resume label and the pause target.
    void onBackKeyPressed() override;
    void quitCallback(engine::Ref* sender);
    void resumeCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);

    void onPause() override;
    void onResume() override;
    void onBackPressed() override;

    // Online play.
    void GameReadyCallback();
    void GameReadyCooldown();
    void MessageReceiveCallback(engine::Ref* message);
    void handleMessage(const std::string& text);
    void GameReadyUpdateAction();
    void MultiplayerUpdate();
    void MultiplayerGameEndWin();
    void MultiplayerGameEndLose();
    void DisconnectCallback(engine::Ref* sender = nullptr);
    void DisconnectAction();
    // The other device's end, judged 0.1 s after it arrived with the own score and end frame of then.
    void MultiplayerEndDecision();
    // The own end, when the other device has not confirmed it in time.
    void OwnEndUnconfirmed();
    static constexpr float kConfirmationWait = 5.f;

    // Fills the statement order from a seed (1..6); entries 0..11 become a permutation of 1..12.
    static void fillStatementOrder(int seed, int order[kOrderSize]);
    void setOrderSeed(int seed);

    // Puts a statement into slot n (1..12), replacing what was there; the battle owns it from now on.
    // Lets a battle run with statements of the caller's own, such as a test's.
    void setStatement(int n, StatementBase* statement);

    // Inspection.
    int getBattleState() const { return battleState; }
    int getOrderSeed() const { return orderSeed; }
    int getStatementOrder(int i) const { return i >= 0 && i < kOrderSize ? statementOrder[i] : 0; }
    int getFrameCounter() const { return frameCounter; }
    int getEndFrame() const { return endFrame; }
    bool isReadySent() const { return readySent; }
    StatementBase* getStatement(int n) const { return n >= 0 && n < kStatementCount ? statements[n] : nullptr; }
    StatementBase* getCurrentStatement() const { return current; }
    TouchArea* getTopArea() const { return topArea; }
    TouchArea* getBottomArea() const { return bottomArea; }
    CharacterSelection* getTopSelection() const { return topSelection; }
    CharacterSelection* getBottomSelection() const { return bottomSelection; }
    engine::Node* getQuitPanel() const { return quitPanel; }
    // Every judged tap of this battle; online, the other player's come from its score messages.
    const ReactionTimes& getReactionTimes() const { return reactionTimes; }
    // The characters were chosen before the battle was built (a rematch): no carousels, straight into
    // the countdown.
    bool isQuickStart() const { return quickStart; }
    // The characters in play once both have chosen (0-based).
    const Rematch::Setup& getChosen() const { return chosen; }
    // The handicaps this battle is played with (none online), and whether a player's right tap is waiting
    // out his delay.
    const Handicap::Setting& getHandicap() const { return handicap; }
    bool isTapHeld(int player) const { return player >= 0 && player < 2 && heldTaps[player].active; }
    // The handicap shown in each handicapped half, a child of its touch area.
    static constexpr int kHandicapLabelTag = 240;

protected:
    MainGame() = default;

private:
    bool isPlayable(int n) const;
    // Leaves the current statement and makes the next playable one current.
    void goNextStatement();
    void endBattle(TouchArea* area, bool won);
    void finishCurrent();
    // The confirmed end of an online battle: both results and the end panel shown, the end and its frame sent
    // to the other device.
    void endOnline(bool won);
    // Both halves show the online result (won: this device), and the quit panel comes up.
    void showOnlineResult(bool won);
    void leaveToMainMenu();
    void stopObserving();
    void afterDelay(float seconds, void (MainGame::*fn)());
    TouchArea* otherArea(TouchArea* area) const;
    void startWithChosenCharacters();
    // The characters are chosen: the carousels go, then both halves get ready and the countdown begins.
    void removeSelections();
    void beginCountdown(int topCharacter, int bottomCharacter);
    // The finished battle's times and, on one device, its rematch.
    void showEndPanel();
    // Judges a tap now: scores it, ends the battle on it, and tells the other device.
    void judgeTap(TouchArea* area, float reactionMs);
    // A right tap of a handicapped player waits out his delay (true when it does).
    bool holdTap(TouchArea* area, float reactionMs);
    // Judges the held taps whose delay is over, or lets them go when their question has gone.
    void releaseHeldTaps(float dt);
    void showHandicap();
    // What a finished battle leaves behind on this device: the pair's result for the handicap advice and the
    // players' lasting records; and what the end panel offers from them.
    void keepResults(BattleEndPanel::Extras& extras);

    StatementBase* statements[kStatementCount] = {};
    StatementBase* current = nullptr;
    // Children of this layer, borrowed; the carousels are forgotten once both players have chosen.
    CharacterSelection* topSelection = nullptr;
    CharacterSelection* bottomSelection = nullptr;
    TouchArea* topArea = nullptr;
    TouchArea* bottomArea = nullptr;
    engine::Node* quitPanel = nullptr;
    engine::Node* pausePanel = nullptr;
    engine::Node* timeBar = nullptr;
    engine::Sprite* correctBadge = nullptr;
    // The statements draw on these; held for as long as the statements live.
    engine::RefPtr<DrawLayer> drawLayers[4];

    int battleState = kNotStarted;
    int statementOrder[kOrderSize] = {};
    int orderIndex = -1;
    int orderSeed = -1;
    int frameCounter = 0;
    int endFrame = 0;
    bool readySent = false;
    bool disconnecting = false;
    bool observing = false;
    // The other device's end message waiting for its decision: 'W', 'L' or 0, and its frame count.
    char pendingEnd = 0;
    int pendingEndFrame = 0;
    // A reaction to the other device's ready announcement or score is waiting its 0.1 s.
    bool readyReactionPending = false;
    bool scoreReactionPending = false;

    ReactionTimes reactionTimes;
    Handicap::Setting handicap;
    struct HeldTap {
        bool active = false;
        const StatementBase* statement = nullptr;
        int question = 0;
        float left = 0.f;  // seconds of the delay still to run
        float reactionMs = 0.f;
    };
    HeldTap heldTaps[2];
    bool quickStart = false;
    // The characters in play, also what a rematch keeps.
    Rematch::Setup chosen;
};
