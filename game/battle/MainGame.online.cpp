// The battle's online half: the other device's messages, the shared seed, the confirmed end and its frame
// tie-breaks, and a lost connection.
#include "battle/MainGame.h"
#include "battle/BattleOnline.h"

#include "battle/CharacterSelection.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/scene/NotificationCenter.h"
#include "menus/AlertLayer.h"
#include "battle/PeerMessage.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace battleOnline {

void sendMessage(const char* type, char subtype, int value)
{
    char data[Common::kMultiplayerMessageSize];
    std::snprintf(data, sizeof data, "%c%i", subtype, value);
    Common::sendMultiplayerMessage(type, data);
}

} // namespace battleOnline

using namespace battleOnline;

namespace {

// The other player's taps learnt from its score messages that a battle keeps for its times: far more than a
// battle has, and a bound on what a peer that keeps sending can make it hold.
constexpr size_t kMaxRecordedTaps = 4096;

} // namespace

void MainGame::GameReadyCallback()
{
    if (readySent) {
        return;
    }
    readySent = true;
    if (orderSeed < 1) {
        srand48(static_cast<long>(Clock::time()));
        setOrderSeed(static_cast<int>(lrand48() % 6) + 1);
        sendMessage("S", 'Z', orderSeed);
    }
    sendMessage("S", 'R', bottomSelection ? bottomSelection->getSelectedcurrId() : 0);
    afterDelay(0.5f, &MainGame::GameReadyCooldown);
}

void MainGame::GameReadyCooldown()
{
    readySent = false;
}

void MainGame::MessageReceiveCallback(Ref* message)
{
    auto* object = dynamic_cast<ValueObject*>(message);
    if (!object) {
        return;
    }
    handleMessage(object->value().asString());
}

void MainGame::handleMessage(const std::string& text)
{
    // Each kind of reaction waits at most once: a later message's reaction would show the same state, so a
    // peer sending many holds no more than one of each.
    const PeerMessage m = PeerMessage::read(text);
    switch (m.kind) {
    case PeerMessage::kIgnored:
        return;
    case PeerMessage::kOutOfBounds:
        log("MainGame: the other device sent \"%s\", which no battle sends; taken as a lost connection", text.c_str());
        DisconnectCallback();
        return;
    case PeerMessage::kSeed:
        setOrderSeed(m.value > orderSeed ? m.value : orderSeed);
        return;
    case PeerMessage::kReady:
        if (topSelection) {
            topSelection->getReadyNow(m.value);
        }
        if (!readyReactionPending) {
            readyReactionPending = true;
            afterDelay(0.1f, &MainGame::GameReadyUpdateAction);
        }
        return;
    case PeerMessage::kScore:
        if (topArea) {
            topArea->updateScore(m.value);
            if (reactionTimes.taps().size() < kMaxRecordedTaps) {
                reactionTimes.recordPeerScore(ReactionTimes::kTop, m.value);
            }
        }
        if (!scoreReactionPending) {
            scoreReactionPending = true;
            afterDelay(0.1f, &MainGame::MultiplayerUpdate);
        }
        return;
    case PeerMessage::kEndWin:
    case PeerMessage::kEndLose: {
        // Judged after the wait, not now: our own fifth point may come in this very frame, and a decision
        // made on the score before it would show both players defeat.
        const bool waiting = pendingEnd != 0;
        pendingEnd = m.kind == PeerMessage::kEndWin ? 'W' : 'L';
        pendingEndFrame = m.value;
        if (!waiting) {
            afterDelay(0.1f, &MainGame::MultiplayerEndDecision);
        }
        return;
    }
    }
}

void MainGame::MultiplayerEndDecision()
{
    const char subtype = pendingEnd;
    pendingEnd = 0;
    if (subtype == 0 || !observing) {
        return;
    }
    const int own = bottomArea ? bottomArea->getScore() : 0;
    bool win = true;
    if (subtype == 'W') {
        win = own > 4 && pendingEndFrame > endFrame;
    } else if (own < -4) {
        win = !(pendingEndFrame > endFrame);
    }
    if (win) {
        MultiplayerGameEndWin();
    } else {
        MultiplayerGameEndLose();
    }
}

void MainGame::OwnEndUnconfirmed()
{
    // A confirmed end stops observing; one still waiting shows what this side saw, so no one is left
    // looking at a battle that never ends.
    if (!observing || battleState != kOver) {
        return;
    }
    const bool won = bottomArea && bottomArea->getScore() >= kWinningScore;
    log("MainGame: no confirmation of the end from the other device; showing our own result");
    showOnlineResult(won);
    stopObserving();
}

void MainGame::GameReadyUpdateAction()
{
    readyReactionPending = false;
    if (quitPanel) {
        quitPanel->setVisible(false);
    }
    if (topSelection && !topSelection->isDone()) {
        topSelection->getReadyNow();
    }
}

void MainGame::MultiplayerUpdate()
{
    scoreReactionPending = false;
    if ((battleState == kPlaying || battleState == kOver) && topArea) {
        topArea->setScore();
    }
}

void MainGame::finishCurrent()
{
    if (battleState == kPlaying && current) {
        current->finish();
        current->leavePlay();
    }
}

void MainGame::MultiplayerGameEndWin()
{
    endOnline(true);
}

void MainGame::MultiplayerGameEndLose()
{
    endOnline(false);
}

void MainGame::showOnlineResult(bool won)
{
    if (topArea) {
        topArea->showResult(!won);
    }
    if (bottomArea) {
        bottomArea->showResult(won);
    }
    if (quitPanel) {
        quitPanel->setVisible(true);
    }
}

void MainGame::endOnline(bool won)
{
    finishCurrent();
    showOnlineResult(won);
    endFrame = frameCounter;
    sendMessage("E", won ? 'W' : 'L', frameCounter);
    stopObserving();
    showEndPanel();
}

void MainGame::DisconnectCallback(Ref*)
{
    if (GameData::bMultiplayerMode == 0 || disconnecting) {
        return;
    }
    disconnecting = true;
    // The other device learns of it too (the quit label, the background): it would otherwise play on
    // alone, and neither side would ever show a result.
    Tessaly::leaveMultiplayerRoom(0);
    // Delayed on the scene, not on this layer: going to the background pauses the battle, and a delay
    // joining actions the pause holds would keep the lost connection hidden until the player resumes.
    Node* host = getParent() ? getParent() : this;
    host->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(this, &MainGame::DisconnectAction)}));
}

void MainGame::DisconnectAction()
{
    if (battleState == kPlaying && current) {
        current->finish();
    }
    NotificationCenter::getInstance()->removeObserver(this, kDisconnectNotification);
    if (battleState == kOver) {
        return;
    }
    if (AlertLayer* alert = AlertLayer::create("Connection Interupped.", nullptr, nullptr, nullptr)) {
        addChild(alert, 100001);
    }
    if (quitPanel) {
        quitPanel->setVisible(true);
    }
}
