#pragma once

#include <string>
#include <vector>

#include "battle/statements/StatementBase.h"
#include "support/GameFixture.h"

namespace engine {
class Node;
}
class MainGame;

namespace zxtest {

// A statement whose answers the test decides. It logs every turn it begins, and can end its turn by
// itself after a number of frames.
class ScriptedStatement : public StatementBase {
public:
    ScriptedStatement(int n, std::vector<int>* turns = nullptr) : StatementBase(n), turns_(turns) {}

    void advance(float) override
    {
        ++advances;
        if (turnFrames > 0 && advances >= turnFrames) {
            goNext();
        }
    }
    float getQuestionTime() override { return 1.f; }
    void enterPlay() override
    {
        StatementBase::enterPlay();
        advances = 0;
        if (turns_) {
            turns_->push_back(getId());
        }
    }
    void leavePlay() override { ++leaves; }
    int isCorrect() override
    {
        ++judged;
        return answer;
    }
    int getAiAction() override { return aiAction; }

    int answer = 1;
    int aiAction = 0;
    int turnFrames = 0;
    int advances = 0;
    int judged = 0;
    int leaves = 0;

private:
    std::vector<int>* turns_;
};

// A rule whose questions last a second and hold as the test says, judged by the shared rules of every
// statement (one tap per question, the rest after a right answer).
class TimedStatement : public StatementBase {
public:
    explicit TimedStatement(int n) : StatementBase(n) {}
    void advance(float) override
    {
        if (questionStartTime == 0.f || elapsedTime - questionStartTime > getQuestionTime()) {
            goNextQuestion();
        }
    }
    void goNextQuestion() override
    {
        StatementBase::goNextQuestion();
        holds = asked < static_cast<int>(script.size()) ? script[asked] : false;
        ++asked;
    }
    float getQuestionTime() override { return 1.f; }
    int getAiAction() override { return 0; }
    int isCorrect() override
    {
        ++judged;
        return StatementBase::isCorrect();
    }

    std::vector<bool> script;
    int asked = 0;
    int judged = 0;  // taps the rule was asked about, ignored ones too
};

// Battle tests: small generated frames in the frame cache (so no sheet files are needed), the six
// free characters unlocked and the sound table registered.
class BattleFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds a battle scene in the given mode and runs its first frame (the carousels start).
    MainGame* startBattle(bool practice = false, int online = 0);
    // Confirms the middle character on both carousels (the top one only when a player owns it) and waits
    // for the confirm animations; the battle then starts its countdown.
    void chooseCharacters();
    // Taps the tutorial away and waits out the countdown.
    void playCountdown();
    // Only the given statements are selected; each gets a scripted statement in its slot.
    std::vector<ScriptedStatement*> useStatements(const std::vector<int>& numbers, std::vector<int>* turns = nullptr);

    engine::Vec2 bottomTarget() const;
    engine::Vec2 topTarget() const;
    engine::Vec2 pauseTarget() const;
    engine::Vec2 bottomConfirm() const;
    engine::Vec2 topConfirm() const;

    float w() const;
    float h() const;

    // Music and effect files asked for since the last clear, in order.
    std::vector<std::string> effects() const;
    std::vector<std::string> music() const;
    void clearSounds();

    MainGame* game = nullptr;
};

} // namespace zxtest
