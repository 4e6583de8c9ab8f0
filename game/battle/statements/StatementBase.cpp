/*
 * Runs the clock, the judging of taps and the question labels that the statements share.
 * initWithTouchArea() comes first, as it finds the layers that prepare() fills. Each tick() uses
 * up any rest time, then moves elapsedTime on and calls advance(), which starts questions through
 * goNextQuestion(). isCorrect() judges a tap by holds, which the subclasses set, and the third
 * counted tap calls goNext(), which stops the clock through hasLeft until enterPlay() clears it.
 */
#include "battle/statements/StatementBase.h"

#include "battle/statements/DrawLayer.h"
#include "battle/statements/StatementHelpers.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/scene/Node.h"
#include "engine/text/Label.h"

#include <cstdlib>
#include <initializer_list>

namespace {

engine::Label* addQuestionLabel(DrawLayer* layer, const std::string& text, bool visible)
{
    engine::Label* label = Common::createQuestionLabel(text);
    // Without a layer the result is null, so the stored references only ever get labels that are
    // on a layer.
    if (!label || !layer) {
        return nullptr;
    }
    if (!visible) {
        label->setVisible(false);
    }
    layer->addChild(label);
    return label;
}

} // namespace

StatementBase::StatementBase(int statementId) : id(statementId)
{
    // Not virtual here on purpose: the object is still a StatementBase while it is built.
    StatementBase::reset();
}

StatementBase::~StatementBase() = default;

void StatementBase::prepare()
{
    if (lowerTop) {
        Common::loadInGame(lowerTop);
    }
    if (lowerBottom) {
        Common::loadInGame(lowerBottom);
    }
}

void StatementBase::onLeave()
{
    hasLeft = true;
}

void StatementBase::reset()
{
    running = true;
    finished = false;
    // Starts as answered, so a tap before the first question scores 0 and is not counted.
    answered = true;
    answerCount = 0;
    questionStartTime = 0.f;
    elapsedTime = 0.f;
    holds = false;
    holdingSince = 0.f;
}

void StatementBase::setHolding(bool now)
{
    // Only the change from false to true sets the time, so repeated calls while it holds keep the
    // original start.
    if (now && !holds) {
        holdingSince = elapsedTime;
    }
    holds = now;
}

void StatementBase::enterPlay()
{
    hasLeft = false;
    // A virtual call: a subclass that overrides reset(), such as Statement8, has its own state
    // cleared here too.
    reset();
}

void StatementBase::leavePlay() {}

void StatementBase::advance(float)
{
    if (questionStartTime == 0.f || elapsedTime - questionStartTime > getQuestionTime()) {
        goNextQuestion();
    }
}

void StatementBase::goNextQuestion()
{
    questionStartTime = elapsedTime;
    answered = false;
    questionCount += 1;
}

int StatementBase::isCorrect()
{
    newQuestionPending = true;
    // One tap counts per question. The result is 0 for a further tap, -1 for a wrong one and 1 for
    // a right one; a wrong tap leaves the clock alone.
    if (answered) {
        return 0;
    }
    answered = true;
    answerCount += 1;
    // The third counted tap, right or wrong, ends this statement's turn.
    if (answerCount > 2) {
        goNext();
    }
    if (!holds) {
        return -1;
    }
    GameData::restTime = kRestAfterRightAnswer;
    // Moving the clock on by a whole question makes the next advance start a fresh question.
    elapsedTime += getQuestionTime();
    return 1;
}

bool StatementBase::canNext()
{
    return !running;
}

bool StatementBase::showTimeBar()
{
    return true;
}

float StatementBase::getCountdownTime()
{
    return 1.0f;
}

int StatementBase::getAiAction()
{
    if (elapsedTime - questionStartTime < 0.2f) {
        return 0;
    }
    // Draws of 990 to 999 tap, a 1% chance per call, whether or not the answer holds.
    return lrand48() % 1000 > 989 ? 1 : 0;
}

void StatementBase::initWithTouchArea(engine::Node* layer)
{
    if (layer) {
        // A child that is missing or of another type gives null, which is why the layers are
        // tested before use.
        lowerTop = dynamic_cast<DrawLayer*>(layer->getChildByTag(kLowerTopTag));
        upperTop = dynamic_cast<DrawLayer*>(layer->getChildByTag(kUpperTopTag));
        lowerBottom = dynamic_cast<DrawLayer*>(layer->getChildByTag(kLowerBottomTag));
        upperBottom = dynamic_cast<DrawLayer*>(layer->getChildByTag(kUpperBottomTag));
    }
    prepare();
}

void StatementBase::tick(float dt)
{
    // The rest after a right answer freezes every statement clock.
    if (GameData::restTime > 0.f) {
        // The frame that uses up the rest is skipped as well: with 0.01 left and a dt of 0.016 the
        // clock moves again only on the next tick.
        GameData::restTime -= dt;
        return;
    }
    if (hasLeft) {
        return;
    }
    // Added before advance(), so the first question starts at a time above 0, such as 0.016. A
    // start of exactly 0 would read as no question yet and ask again.
    elapsedTime += dt;
    advance(dt);
}

void StatementBase::finish()
{
    if (finished) {
        return;
    }
    running = false;
    // Unlike goNext(), this sets finished, so a second finish() does not run onLeave() again.
    finished = true;
    onLeave();
}

void StatementBase::goNext()
{
    running = false;
    onLeave();
}

void StatementBase::addQuestionLabels(const std::string& text, bool visible)
{
    questionTop = addQuestionLabel(upperTop, text, visible);
    questionBottom = addQuestionLabel(upperBottom, text, visible);
}

void StatementBase::setQuestionText(const std::string& text)
{
    Common::setQuestionText(questionTop.get(), text);
    Common::setQuestionText(questionBottom.get(), text);
}

void StatementBase::showQuestionLabels(bool visible)
{
    StatementHelpers::setVisible(questionTop.get(), visible);
    StatementHelpers::setVisible(questionBottom.get(), visible);
}

void StatementBase::removeQuestionLabels()
{
    StatementHelpers::detach(questionTop);
    StatementHelpers::detach(questionBottom);
}

float StatementBase::questionTimeLeft()
{
    // Falls from 1 to 0: 0.6 s into a 1.5 s question gives 0.6. The clock jump after a right
    // answer can take it below 0, hence the clamp. getQuestionTime() must not be 0.
    const float left = 1.f - (elapsedTime - questionStartTime) / getQuestionTime();
    return left < 0.f ? 0.f : left;
}

int StatementBase::tapWhileHolding(float delay, long outOf, long above) const
{
    if (elapsedTime - questionStartTime < delay || !holds) {
        return 0;
    }
    // The chance is (outOf - 1 - above) in outOf, so 1000 and 949 give 50 in 1000. No number is
    // drawn when the check above returns early.
    return lrand48() % outOf > above ? 1 : 0;
}

void StatementBase::loadCharacterSheets(bool bodies)
{
    for (DrawLayer* layer : {lowerTop, lowerBottom}) {
        if (layer) {
            Common::loadInGame(layer);
            Common::loadCharHead(layer);
            if (bodies) {
                Common::loadCharBody(layer);
            }
        }
    }
}
