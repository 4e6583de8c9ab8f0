/*
 * Runs a battle from the choice of characters to its end. A scheduled tick drives battleState: it
 * starts the carousels, waits for both choices, plays statement 0 as the countdown, then moves
 * through the playable statements in statementOrder. Taps arrive through touchDown, are judged
 * against the current statement, and change the score of the tapping player's area until endBattle
 * sets kOver. The statements share this object's touch areas, draw layers and current pointer, so
 * init creates those layers before it hands itself to the statements. Online, the same path also
 * sends scores and ends to the other device, and the result waits for a confirmation.
 */
#include "battle/MainGame.h"
#include "battle/BattleOnline.h"

#include "battle/CharacterSelection.h"
#include "battle/statements/DrawLayer.h"
#include "battle/TouchArea.h"
#include "battle/TouchEffect.h"
#include "battle/statements/StatementBase.h"
#include "battle/statements/StatementFactory.h"
#include "bridge/HostBridge.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "common/Sound.h"
#include "common/StaticData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "menus/MenuLook.h"

#include <utility>

using namespace engine;
using namespace battleOnline;

namespace {

// Room between the online quit panel's label and the panel's left edge or its close button.
constexpr float kQuitLabelMargin = 40.f;

// Moves one coordinate only, so that two of them with different easings combine into one path.
class MoveAxisTo : public ActionInterval {
public:
    static MoveAxisTo* create(float duration, bool xAxis, float to)
    {
        auto* action = new MoveAxisTo();
        action->initWithDuration(duration);
        action->xAxis_ = xAxis;
        action->to_ = to;
        action->autorelease();
        return action;
    }
    // The start value is read here and not in create, so the move begins wherever the node stands
    // when the action starts, for instance after showBreak has repositioned the badge.
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        from_ = xAxis_ ? target->getPositionX() : target->getPositionY();
    }
    void update(float progress) override
    {
        if (!target_) {
            return;
        }
        // At exactly 1 the target is used directly, so rounding can't leave the node slightly off.
        // Other values go through the formula, including those above 1 that EaseBackOut passes for
        // its overshoot: from 0 to 100, a progress of 1.1 gives 110.
        const float value = progress == 1.f ? to_ : from_ + (to_ - from_) * progress;
        if (xAxis_) {
            target_->setPositionX(value);
        } else {
            target_->setPositionY(value);
        }
    }

private:
    bool xAxis_ = true;
    float from_ = 0.f;
    float to_ = 0.f;
};

void flipVisible(Node* node)
{
    if (node) {
        node->setVisible(!node->isVisible());
    }
}

} // namespace

Scene* MainGame::scene()
{
    return Common::sceneWith<MainGame>();
}

MainGame* MainGame::create()
{
    // The new layer belongs to this function until autorelease, so a failed init has to delete it
    // here.
    auto* layer = new MainGame();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// The statements are plain owned pointers, deleted in the destructor's body. The drawLayers
// members are released only after the body has run, so the layers the statements draw on are still
// alive at this point.
MainGame::~MainGame()
{
    for (auto*& statement : statements) {
        delete statement;
        statement = nullptr;
    }
    current = nullptr;
}

bool MainGame::init()
{
    if (!LayerColor::initWithColor(Color4B(29, 29, 29, 255))) {
        return false;
    }
    // Without a seed the statements come in plain order, 1, 2, 3 and so on. goNextStatement reads
    // only the first kPlayedOrder entries.
    for (int i = 0; i < kOrderSize; ++i) {
        statementOrder[i] = i + 1;
    }
    setBackKeyEnabled(true);

    const Size visible = Common::getVisibleSize();
    const Vec2 centre = Common::getVisibleCenter();
    const float w = visible.width;
    const float h = visible.height;

    // Pause panel: quit below the middle, resume above it.
    LayerColor* pause = LayerColor::create(Color4B(0, 0, 0, 128), w, h);
    // Returns null when no label could be made; the callers below then leave that menu item out.
    auto makeLabel = [](const char* key) {
        Label* label = Common::createLabel(StaticData::sharedStaticData()->stringFromKey(key), 150);
        if (label) {
            label->setTextColor(Color4B(255, 0, 0, 255));
            label->enableOutline(Color4B(255, 255, 255, 255), 6);
        }
        return label;
    };
    Menu* pauseMenu = Menu::create();
    pauseMenu->setPosition(0.f, 0.f);
    if (Label* quit = makeLabel("game_quit")) {
        MenuItemLabel* item = MenuItemLabel::create(quit, this, &MainGame::quitCallback);
        item->setPosition(w / 2, h / 2 - 200.f);
        pauseMenu->addChild(item);
    }
    if (Label* resume = makeLabel("game_resume")) {
        MenuItemLabel* item = MenuItemLabel::create(resume, this, &MainGame::resumeCallback);
        item->setPosition(w / 2, h / 2 + 200.f);
        pauseMenu->addChild(item);
    }
    pause->addChild(pauseMenu);
    pause->setVisible(false);
    addChild(pause, 2000, kPausePanelTag);
    pausePanel = pause;

    Common::loadInGame(this);
    Common::loadMenu(this);

    if (TouchEffect* effect = TouchEffect::create()) {
        effect->setContentSize(visible);
        effect->setAnchorPoint(Vec2(0.f, 0.f));
        effect->setPosition(0.f, 0.f);
        addChild(effect, 6, kTouchEffectTag);
    }

    if (Scale9Sprite* bar = Scale9Sprite::createWithSpriteFrameName("time_bar.png")) {
        bar->setAnchorPoint(Vec2(0.5f, 0.5f));
        bar->setPreferredSize(Size(20.f, 600.f));
        bar->setPosition(w / 2 - 550.f, h / 2);
        bar->setVisible(false);
        addChild(bar, 5, kTimeBarTag);
        timeBar = bar;
    }

    // Two draw layers per player: this pair lies at z-order 4, above the touch areas at 3, and the
    // second pair at 1, below the areas and the badge but above the background at 0. The RefPtr
    // array keeps them alive independently of the child list.
    drawLayers[0] = DrawLayerTop::create();
    drawLayers[1] = DrawLayerBottom::create();
    addChild(drawLayers[0].get(), 4, kUpperTopTag);
    addChild(drawLayers[1].get(), 4, kUpperBottomTag);

    topArea = TouchAreaTop::create();
    bottomArea = TouchAreaBottom::create();
    addChild(topArea, 3, kTopAreaTag);
    addChild(bottomArea, 3, kBottomAreaTag);

    correctBadge = Sprite::createWithSpriteFrameName("correct.png");
    if (correctBadge) {
        correctBadge->setAnchorPoint(Vec2(0.5f, 0.5f));
        correctBadge->setPosition(centre.x - 1000.f, centre.y);
        correctBadge->setVisible(false);
        addChild(correctBadge, 2, kBadgeTag);
    }

    drawLayers[2] = DrawLayerTop::create();
    drawLayers[3] = DrawLayerBottom::create();
    addChild(drawLayers[2].get(), 1, kLowerTopTag);
    addChild(drawLayers[3].get(), 1, kLowerBottomTag);

    // All slots are filled before any statement is initialised, and both loops come after the
    // areas and draw layers, so initWithTouchArea receives a battle whose playing layers already
    // exist. A slot may stay null; isPlayable skips it.
    for (int n = 0; n < kStatementCount; ++n) {
        statements[n] = createStatement(n);
    }
    for (auto* statement : statements) {
        if (statement) {
            statement->initWithTouchArea(this);
        }
    }

    if (Sprite* background = Sprite::create("main_menu_bg.jpg")) {
        background->setPosition(centre);
        Common::coverScreen(background);
        addChild(background, 0, kBackgroundTag);
    }

    topSelection = DrawLayer2Top<CharacterSelection>::create();
    bottomSelection = DrawLayer2Bottom<CharacterSelection>::create();
    addChild(topSelection, 4, kTopSelectionTag);
    addChild(bottomSelection, 4, kBottomSelectionTag);

    if (Scale9Sprite* panel = MenuLook::alertFrame(Size(w, 220.f))) {
        panel->setAnchorPoint(Vec2(0.5f, 0.5f));
        panel->setPosition(centre);
        panel->setTag(kQuitPanelTag);
        const Vec2 origin(0.f, 0.f);
        Menu* menu = Menu::create();
        // The menu's origin is the panel's middle, so the close button's x is relative to it. With
        // w = 1200 and a centre of 600, the button sits at 600 + 400 = 1000 in the panel; if it is
        // 100 wide, closeLeft is 950, the label's room is 950 - 40 - 40 = 870, and a label 1000
        // wide is scaled to 0.87.
        menu->setPosition(centre.x, 0.f);
        float closeLeft = w;
        if (Node* image = MenuItemImage::imageNamed("button_close_sm.png")) {
            MenuItemSprite* close = MenuItemSprite::create(image, nullptr, nullptr, this, &MainGame::closeCallback);
            close->setPosition(w / 3 + origin.x, origin.y + 105.f);
            menu->addChild(close, 0, kQuitCloseTag);
            closeLeft = centre.x + close->getPositionX() - close->getContentSize().width / 2;
        }
        if (Label* label = Common::createLabel("Quit Current Game: ", 80)) {
            // Starts at the panel's left edge and ends short of the close button, set smaller where the
            // screen is too narrow for both; centred on the edge, half of it would lie off the screen.
            const float room = closeLeft - kQuitLabelMargin - (origin.x + kQuitLabelMargin);
            label->setAnchorPoint(Vec2(0.f, 0.5f));
            if (label->getContentSize().width > room && room > 0) {
                label->setScale(room / label->getContentSize().width);
            }
            label->setPosition(origin.x + kQuitLabelMargin, 110.f);
            panel->addChild(label);
        }
        panel->addChild(menu);
        panel->setVisible(GameData::bMultiplayerMode != 0);
        addChild(panel, 10);
        quitPanel = panel;
    }

    handicap = Handicap::forBattle(GameData::bMultiplayerMode != 0);
    // The result decides the first tick: with quickStart set, it goes to startWithChosenCharacters
    // instead of starting the carousels.
    quickStart = Rematch::take(chosen);
    schedule(&MainGame::tick);
    GameData::restTime = 0.f;
    current = nullptr;
    return true;
}

void MainGame::onEnter()
{
    LayerColor::onEnter();
    if (Node* background = getChildByTag(kBackgroundTag)) {
        // Set back to white first, so that the fade to grey also plays from full brightness when
        // the layer is entered again.
        background->setColor(Color3B(255, 255, 255));
        background->runAction(TintTo::create(0.5f, 80, 80, 80));
    }
    auto* centre = NotificationCenter::getInstance();
    centre->addObserver(this, &MainGame::MessageReceiveCallback, kReadyNotification);
    centre->addObserver(this, &MainGame::DisconnectCallback, kDisconnectNotification);
    observing = true;
}

void MainGame::onExit()
{
    Tessaly::leaveMultiplayerRoom(0);
    stopObserving();
    LayerColor::onExit();
}

// Must mirror the observers added in onEnter, so that no notification is delivered to a battle
// that has left the screen.
void MainGame::stopObserving()
{
    auto* centre = NotificationCenter::getInstance();
    centre->removeObserver(this, kReadyNotification);
    centre->removeObserver(this, kDisconnectNotification);
    observing = false;
}

// The wait is an action on this layer, not a separate timer, so stopping the layer's actions also
// drops the pending call.
void MainGame::afterDelay(float seconds, void (MainGame::*fn)())
{
    runAction(Sequence::create({DelayTime::create(seconds), CallFunc::create(this, fn)}));
}

void MainGame::setStatement(int n, StatementBase* statement)
{
    // Slot 0 is refused because it holds the countdown, which touchDown and the back key recognise
    // by its pointer. The refused statement is deleted, since ownership passed to the battle with
    // the call.
    if (n < 1 || n >= kStatementCount) {
        delete statement;
        return;
    }
    // current must not outlive the object it points to. Once it is null, tick does nothing in
    // kPlaying, and taps and the back key are ignored. Passing a null statement empties the slot.
    if (current == statements[n]) {
        current = nullptr;
    }
    delete statements[n];
    statements[n] = statement;
    if (statement) {
        statement->initWithTouchArea(this);
    }
}

// Repeated swaps with entry 0 keep the entries a permutation. The index 1 + v % 11 stays within
// 1..11, so entries from 12 on keep their plain values. For seed 1, v runs 10, 20, 30 and the
// swapped indices are 11, 10, 9. The result depends on the seed alone, so two devices with the
// same seed get the same order. The seed must not be negative: the remainder would be negative too
// and the index could fall before the array.
void MainGame::fillStatementOrder(int seed, int order[kOrderSize])
{
    for (int i = 0; i < kOrderSize; ++i) {
        order[i] = i + 1;
    }
    int v = 10 * seed;
    for (int k = 0; k < 50; ++k) {
        std::swap(order[0], order[1 + (v % 11)]);
        v += 10 * seed;
    }
}

void MainGame::setOrderSeed(int seed)
{
    orderSeed = seed;
    fillStatementOrder(seed, statementOrder);
}

// Slot 0 is excluded so that the countdown never comes up as a question.
bool MainGame::isPlayable(int n) const
{
    return n >= 1 && n < kStatementCount && statements[n] && GameData::isPlayed(GameData::statementLock[n]);
}

TouchArea* MainGame::otherArea(TouchArea* area) const
{
    return area == topArea ? bottomArea : topArea;
}

// The pointers are cleared because removal may free the carousels. Whoever needs their selected
// ids must read them first, as tick does.
void MainGame::removeSelections()
{
    if (topSelection) {
        topSelection->removeFromParent();
        topSelection = nullptr;
    }
    if (bottomSelection) {
        bottomSelection->removeFromParent();
        bottomSelection = nullptr;
    }
}

// Doesn't touch battleState; the caller moves it to kPlaying, and from then on tick advances the
// countdown like a statement. When statement 0 reports canNext, goNextStatement starts on the
// order.
void MainGame::beginCountdown(int topCharacter, int bottomCharacter)
{
    if (topArea) {
        topArea->getReady(topCharacter);
    }
    if (bottomArea) {
        bottomArea->getReady(bottomCharacter);
    }
    showHandicap();
    current = statements[0];
    if (current) {
        current->enterPlay();
    }
}

void MainGame::tick(float dt)
{
    switch (battleState) {
    case kNotStarted:
        if (quickStart) {
            startWithChosenCharacters();
            break;
        }
        if (topSelection) {
            topSelection->start();
        }
        if (bottomSelection) {
            bottomSelection->start();
        }
        battleState = kSelecting;
        break;

    case kSelecting: {
        // Online, the bottom carousel belongs to this device's player. This call repeats on each
        // tick while the top one is still open, so GameReadyCallback has to cope with being called
        // many times for one choice.
        if (GameData::bMultiplayerMode != 0 && bottomSelection && bottomSelection->isDone()) {
            GameReadyCallback();
        }
        // A carousel that doesn't exist counts as done and yields character 0 below, so it can't
        // block the battle.
        const bool topDone = !topSelection || topSelection->isDone();
        const bool bottomDone = !bottomSelection || bottomSelection->isDone();
        if (!topDone || !bottomDone) {
            break;
        }
        GameReadyCallback();
        const int topCharacter = topSelection ? topSelection->getSelectedId() : 0;
        const int bottomCharacter = bottomSelection ? bottomSelection->getSelectedId() : 0;
        chosen.topCharacter = topCharacter;
        chosen.bottomCharacter = bottomCharacter;
        removeSelections();
        beginCountdown(topCharacter, bottomCharacter);
        battleState = kPlaying;
        break;
    }

    case kPlaying:
        if (!current) {
            break;
        }
        releaseHeldTaps(dt);
        // A held tap can score the deciding point in releaseHeldTaps and end the battle. Ticking
        // the statement after that would run one that has already been finished and left.
        if (battleState != kPlaying) {
            break;
        }
        current->tick(dt);
        updateTimeBar();
        // Counts only ticks spent playing, not the time in the carousels. endBattle sends this
        // number along with the end of an online battle.
        frameCounter += 1;
        if (current->canNext()) {
            if (current->isFinish()) {
                // Leaving must stay safe to repeat: an end that came from outside keeps us here.
                current->leavePlay();
                break;
            }
            // In practice mode the computer plays the top half through the same touchDown as a
            // finger would, so its taps are scored and timed alike. It gets no tap on a tick that
            // changes the statement.
            goNextStatement();
        } else if (GameData::bParctice && current->getAiAction() > 0) {
            touchDown(topArea);
        }
        break;

    default:
        break;
    }
}

void MainGame::goNextStatement()
{
    current->leavePlay();
    // At most one pass over the order: with nothing selected there is nothing to play.
    for (int tries = 0; tries < kPlayedOrder; ++tries) {
        // orderIndex is the last position tried, -1 before the first. After position 11 it goes
        // back to -1, so the next search begins at entry 0 and the order repeats until someone
        // wins. The twelve tries include the statement just left, so when it is the only playable
        // one it is simply entered again.
        const int i = orderIndex + 1;
        const int e = statementOrder[i];
        orderIndex = i == kPlayedOrder - 1 ? -1 : i;
        if (isPlayable(e)) {
            current = statements[e];
            current->enterPlay();
            return;
        }
    }
    // No statement can be played: end the battle on the one that just left, without a winner, so that
    // the back key leads out instead of leaving the players in an empty battle.
    log("MainGame: no statement is selected for this battle");
    current->finish();
    battleState = kOver;
}

void MainGame::touchDown(TouchArea* area)
{
    if (!current || !area) {
        return;
    }
    if (current == statements[0]) {
        current->isCorrect();
        return;
    }
    if (current->isFinish()) {
        return;
    }
    // Read before judging: a right answer moves the statement clock on by a whole question. Counted from the
    // moment the tap became right, for the rules that begin to hold partway through a question.
    const float reaction = current->getElapsedTime() - current->getAnswerStartTime();
    // A held tap isn't lost; releaseHeldTaps takes it up again from tick once the delay is over.
    if (holdTap(area, reaction * 1000.f)) {
        return;
    }
    judgeTap(area, reaction * 1000.f);
}

// Needs a current statement. isCorrect gives a positive number for a right tap, a negative one for
// a wrong tap and 0 for one that doesn't count, which is neither recorded nor scored. The score is
// checked after goWin or goLose has updated it, so the tap that brings it to 5 or -5 ends the
// battle at once, and the badge flies only for points that don't.
void MainGame::judgeTap(TouchArea* area, float reactionMs)
{
    const bool online = GameData::bMultiplayerMode != 0;
    const int r = current->isCorrect();
    if (r != 0) {
        reactionTimes.record(area->getID(), current->getId(), r > 0, reactionMs);
    }
    if (r > 0) {
        Sound::playSFX("4");
        area->goWin();
        if (area->getScore() < kWinningScore) {
            showBreak(area->getID() == TouchArea::kTop);
        } else {
            endBattle(area, true);
        }
    } else if (r < 0) {
        Sound::playSFX("5");
        area->goLose();
        if (area->getScore() <= -kWinningScore) {
            endBattle(area, false);
        }
    }
    if (online) {
        // Sent after any end message from endBattle, and also when the tap didn't count, in which
        // case it repeats the unchanged score.
        sendMessage("G", 'S', area->getScore());
    }
}

// The statement is finished and left, but current keeps pointing to it: the back key asks it
// isFinish to let the players out. Setting kOver stops tick from advancing the battle. Offline,
// both results and the end panel appear immediately; online they wait for the other device or for
// OwnEndUnconfirmed after kConfirmationWait seconds.
void MainGame::endBattle(TouchArea* area, bool won)
{
    if (GameData::bMultiplayerMode != 0) {
        // The result shows once the other device confirms the end.
        sendMessage("E", won ? 'W' : 'L', frameCounter);
        endFrame = frameCounter;
        afterDelay(kConfirmationWait, &MainGame::OwnEndUnconfirmed);
    } else {
        area->showResult(won);
        if (TouchArea* other = otherArea(area)) {
            other->showResult(!won);
        }
    }
    current->finish();
    current->leavePlay();
    battleState = kOver;
    if (GameData::bMultiplayerMode == 0) {
        showEndPanel();
    }
}

void MainGame::showBreak(bool top)
{
    if (!correctBadge) {
        return;
    }
    const Vec2 centre = Common::getVisibleCenter();
    // Both offsets are subtracted below. For the top player the badge therefore starts at centre.x
    // + 1000, slides to the middle and at the same time moves to centre.y + 1200, turned by 180
    // degrees to face that player; for the bottom player everything is mirrored.
    const float dx = top ? -1000.f : 1000.f;
    const float dy = top ? -1200.f : 1200.f;
    // A point scored while the badge is still flying restarts it; without this, two sequences
    // would move and hide the same sprite.
    correctBadge->stopAllActions();
    correctBadge->setRotation(top ? 180.f : 0.f);
    correctBadge->setScale(1.f);
    correctBadge->setPosition(centre.x - dx, centre.y);
    // Flies in from the side and shrinks away towards the scoring player's edge.
    correctBadge->runAction(Sequence::create(
        {Show::create(),
         Spawn::create({EaseBackOut::create(MoveAxisTo::create(1.f, true, centre.x)),
                        MoveAxisTo::create(1.f, false, centre.y - dy), ScaleTo::create(1.f, 0.f)}),
         Hide::create()}));
}

void MainGame::updateTimeBar()
{
    auto* bar = dynamic_cast<Scale9Sprite*>(getChildByTag(kTimeBarTag));
    if (!current || !bar) {
        return;
    }
    if (current->showTimeBar()) {
        bar->setVisible(true);
        // The height follows the countdown value: 1 gives 650, 0.5 gives 325.
        bar->setPreferredSize(Size(20.f, current->getCountdownTime() * 650.f));
    } else {
        bar->setVisible(false);
    }
}

void MainGame::leaveToMainMenu()
{
    Common::showVungleVideoAd();
    Common::changeScene(3);
}

// What the key does depends on the battle's state, so the order of the checks matters: leave while
// choosing or once finished, ignore it during the countdown, otherwise switch between paused and
// running. The finished check has to precede the countdown check, or a battle that ended on
// statement 0 could not be left.
void MainGame::onBackKeyPressed()
{
    Sound::playSFX("2");
    if (battleState == kSelecting) {
        leaveToMainMenu();
        return;
    }
    if (!current) {
        return;
    }
    // A finished battle always lets the players out, even when it ended during the countdown.
    if (current->isFinish()) {
        leaveToMainMenu();
        return;
    }
    if (current == statements[0]) {
        return;
    }
    flipVisible(getChildByTag(kPausePanelTag));
    if (battleState == kPlaying) {
        Node* top = getChildByTag(kTopAreaTag);
        Node* bar = getChildByTag(kTimeBarTag);
        // The top area's visibility serves as the paused flag: visible means running, so this
        // press pauses. The playing layers are hidden with it, which also keeps the question out
        // of sight during the pause.
        if (top && top->isVisible()) {
            top->setVisible(false);
            pause();
            if (bar) {
                bar->setVisible(false);
            }
        } else {
            if (top) {
                top->setVisible(true);
            }
            resume();
            if (bar) {
                // Shown without asking the statement; updateTimeBar hides it again on the next
                // tick if the current one has no time bar.
                bar->setVisible(true);
            }
        }
        for (int tag : {kBottomAreaTag, kUpperTopTag, kUpperBottomTag, kLowerTopTag, kLowerBottomTag}) {
            flipVisible(getChildByTag(tag));
        }
    }
}

void MainGame::closeCallback(Ref*)
{
    onBackKeyPressed();
}

void MainGame::quitCallback(Ref*)
{
    Sound::playSFX("2");
    // The disconnect is handled before the scene changes, while this battle is still the running
    // one.
    if (GameData::bMultiplayerMode != 0) {
        DisconnectCallback();
    }
    leaveToMainMenu();
}

void MainGame::resumeCallback(Ref*)
{
    onBackKeyPressed();
}

void MainGame::onPause()
{
    // Going to the background pauses a running battle; one that is paused already stays paused.
    Node* panel = getChildByTag(kPausePanelTag);
    // onBackKeyPressed toggles, so calling it with the pause panel open would resume the battle in
    // the background. Its other rules hold here too: a countdown, for instance, is not paused.
    if (!(panel && panel->isVisible())) {
        onBackKeyPressed();
    }
    if (GameData::bMultiplayerMode != 0) {
        DisconnectCallback();
    }
}

// Coming back to the foreground leaves the battle paused; the players continue it with the resume
// label or the back key.
void MainGame::onResume() {}

void MainGame::onBackPressed()
{
    onBackKeyPressed();
}
