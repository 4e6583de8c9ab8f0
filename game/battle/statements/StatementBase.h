#pragma once

#include <string>

#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Node;
}
class DrawLayer;

// One rule of the battle. The battle scene builds all thirteen statements once, keeps them for the whole
// battle and makes one current at a time. A statement draws on the battle's four drawing layers and
// judges the taps the battle hands it; it has no scene-graph node of its own.
//
// The order of the virtual operations below is part of the contract with the statements: keep it.
class StatementBase {
public:
    explicit StatementBase(int id);

    // Attaches the in-game sheets to the two lower layers; statements build their long-lived nodes here.
    virtual void prepare();
    // The turn has ended (or the battle): the clock stops advancing.
    virtual void onLeave();
    // Question logic, called from tick() while the clock runs. By default a new question begins at the
    // first frame and whenever the last one has run its whole time.
    virtual void advance(float dt);
    // Seconds a question lasts.
    virtual float getQuestionTime() = 0;
    virtual ~StatementBase();
    virtual void reset();
    // The statement becomes current.
    virtual void enterPlay();
    // The battle moves away from it; may be called again on a statement that already left.
    virtual void leavePlay();
    virtual void goNextQuestion();
    // 1 right, -1 wrong, 0 ignored.
    virtual int isCorrect();
    virtual bool canNext();
    virtual bool showTimeBar();
    // Fraction of the question left, 1.0 down to 0.0.
    virtual float getCountdownTime();
    // Above 0: the computer player taps now.
    virtual int getAiAction();

    // Finds the four drawing layers among the battle layer's children, then prepare().
    void initWithTouchArea(engine::Node* layer);
    void tick(float dt);
    void finish();
    bool isFinish() const { return finished; }
    void goNext();
    float getElapsedTime() const { return elapsedTime; }
    bool isHolding() const { return holds; }
    // The statement-clock time since which a tap is right: the question's start, or, for a rule that begins to
    // hold partway through its question, the moment it began to. Reaction times count from here.
    float getAnswerStartTime() const { return holds && holdingSince > questionStartTime ? holdingSince : questionStartTime; }
    // The current question has taken its tap.
    bool isAnswered() const { return answered; }
    // Questions this statement has asked in the battle; it changes whenever a new one begins.
    int getQuestionCount() const { return questionCount; }
    int getId() const { return id; }
    void ready() {}
    // The rule's question as each player reads it (null while the statement shows none).
    engine::Label* getQuestionLabel(bool top) const { return (top ? questionTop : questionBottom).get(); }

    // Tags of the drawing layers in the battle layer.
    static constexpr int kUpperTopTag = 103;
    static constexpr int kUpperBottomTag = 104;
    static constexpr int kLowerTopTag = 105;
    static constexpr int kLowerBottomTag = 106;
    // Seconds of rest after a right answer.
    static constexpr float kRestAfterRightAnswer = 2.0f;

    StatementBase(const StatementBase&) = delete;
    StatementBase& operator=(const StatementBase&) = delete;

protected:
    // The question labels: made from the standard question style on the two upper layers, shown, hidden,
    // retitled or taken away together.
    void addQuestionLabels(const std::string& text, bool visible);
    void setQuestionText(const std::string& text);
    void showQuestionLabels(bool visible);
    void removeQuestionLabels();
    // The share of the question's time still to run, 1.0 down to 0.0: the countdown of a rule with a time bar.
    float questionTimeLeft();
    // The computer player of a rule: while the rule holds and delay seconds of the question have gone, it taps
    // when lrand48() % outOf is above `above`; no draw is made otherwise.
    int tapWhileHolding(float delay, long outOf, long above) const;
    // The in-game and head sheets (and with bodies the body sheets) once more on both lower layers.
    void loadCharacterSheets(bool bodies);
    // Sets holds for a rule that may begin to hold partway through a question, noting when it began to.
    void setHolding(bool now);

    bool running = true;
    bool finished = false;
    bool hasLeft = false;
    bool answered = true;
    int answerCount = 0;
    int id;
    float questionStartTime = 0.f;
    float elapsedTime = 0.f;
    bool holds = false;
    // Every tap, counted or ignored, asks for a new question; the rules that ask theirs anew only after a tap
    // clear it when they have.
    bool newQuestionPending = true;
    // Borrowed: the battle layer owns them and outlives its statements' use of them.
    DrawLayer* lowerTop = nullptr;
    DrawLayer* upperTop = nullptr;
    DrawLayer* lowerBottom = nullptr;
    DrawLayer* upperBottom = nullptr;
    engine::RefPtr<engine::Label> questionTop;     // on upperTop
    engine::RefPtr<engine::Label> questionBottom;  // on upperBottom

private:
    int questionCount = 0;
    float holdingSince = 0.f;
};
