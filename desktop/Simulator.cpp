#include "Simulator.h"

#include "Runner.h"
#include "common/Handicap.h"
#include "common/HandicapAdvice.h"
#include "battle/MainGame.h"
#include "common/ReactionTimes.h"
#include "battle/Rematch.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <random>
#include <sstream>

namespace {

constexpr int kBattleScene = 2;
constexpr int kRules = 12;
// A battle that has not ended after half an hour of play is stopped and counted as undecided.
constexpr int kFrameCap = 30 * 60 * 60;
// Frames a change must stand before a player notices it (50 ms).
constexpr int kNoticeFrames = 3;
// Every simulated run starts at the same wall time, so nothing in a battle depends on when it ran.
constexpr double kSimulationEpoch = 1798020000.0;

// The players' randomness is their own, apart from the battle's lrand48, and the same on every machine:
// the 64-bit Mersenne Twister is fully specified, and the transforms below are written out.
class Dice {
public:
    explicit Dice(uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    double normal()
    {
        double u = uniform();
        while (u <= 0.0) {
            u = uniform();
        }
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
    uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

// How much a player's median reaction varies from one battle to the next (log-normal), so that even at
// equal skill one of the two is the faster in each battle.
constexpr double kFormSpread = 0.15;

// A computer player. Skill sets how fast it reacts (a log-normal reaction time around its median) and how
// often it taps a question that does not hold; its form of the day moves the median a little per battle.
struct Player {
    double medianMs = 500.0;
    double spread = 0.25;
    double errorRate = 0.1;
    double form = 1.0;
    int pendingFrame = -1;  // the frame its decided tap lands in, -1 for none
    bool meantRight = false;  // the tap answers a question seen to hold

    explicit Player(double skill)
    {
        skill = std::min(1.0, std::max(0.0, skill));
        medianMs = 250.0 + 500.0 * (1.0 - skill);
        errorRate = 0.02 + 0.18 * (1.0 - skill);
    }
    int reactionFrames(Dice& dice) const
    {
        const double ms = std::max(150.0, medianMs * form * std::exp(spread * dice.normal()));
        return std::max(1, static_cast<int>(std::lround(ms * 60.0 / 1000.0)));
    }
};

struct Running {
    double sum = 0.0;
    double squares = 0.0;
    double least = 0.0;
    double most = 0.0;
    long count = 0;

    void add(double value)
    {
        least = count == 0 ? value : std::min(least, value);
        most = count == 0 ? value : std::max(most, value);
        sum += value;
        squares += value * value;
        ++count;
    }
    double mean() const { return count ? sum / count : 0.0; }
    double sd() const
    {
        if (count < 2) {
            return 0.0;
        }
        const double m = mean();
        return std::sqrt(std::max(0.0, (squares - count * m * m) / (count - 1)));
    }
};

struct Side {
    long right = 0;
    long wrong = 0;
    Running reaction;  // right taps, ms
};

struct RuleFigures {
    long questions = 0;
    long held = 0;
    long late = 0;         // taps meant for a question that held, judged wrong when they landed
    long falseAlarms = 0;  // taps on a question that did not hold
    // Taps of the player who was the faster in that battle, and of the other.
    long fasterRight = 0;
    long fasterWrong = 0;
    long slowerRight = 0;
    long slowerWrong = 0;
    Side side[2];
    Running reaction;
};

double rounded(double value, double unit = 1000.0)
{
    return std::round(value * unit) / unit;
}

MainGame* runningBattle()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag)) : nullptr;
}

bool splitNumbers(const std::string& text, std::vector<std::string>& parts)
{
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        if (part.empty()) {
            return false;
        }
        parts.push_back(part);
    }
    return !parts.empty() && text.back() != ',';
}

template <typename Writer>
void writeRunning(Writer& w, const Running& r, double unit = 1000.0)
{
    w.StartObject();
    w.Key("mean");
    w.Double(rounded(r.mean(), unit));
    w.Key("sd");
    w.Double(rounded(r.sd(), unit));
    w.Key("min");
    w.Double(rounded(r.least, unit));
    w.Key("max");
    w.Double(rounded(r.most, unit));
    w.EndObject();
}

} // namespace

bool parseSimulatorRules(const std::string& text, std::vector<int>& rules, std::string& error)
{
    std::vector<std::string> parts;
    rules.clear();
    if (!splitNumbers(text, parts)) {
        error = "--rules needs numbers 1 to 12 separated by commas";
        return false;
    }
    for (const std::string& part : parts) {
        char* end = nullptr;
        const long n = std::strtol(part.c_str(), &end, 10);
        if (*end != '\0' || n < 1 || n > kRules) {
            error = "--rules needs numbers 1 to 12 separated by commas";
            return false;
        }
        if (std::find(rules.begin(), rules.end(), static_cast<int>(n)) == rules.end()) {
            rules.push_back(static_cast<int>(n));
        }
    }
    std::sort(rules.begin(), rules.end());
    return true;
}

bool parseSimulatorSkill(const std::string& text, double skill[2], std::string& error)
{
    std::vector<std::string> parts;
    if (!splitNumbers(text, parts) || parts.size() != 2) {
        error = "--skill needs two numbers from 0 to 1, such as 0.5,0.5";
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        const double value = std::strtod(parts[i].c_str(), &end);
        if (*end != '\0' || !(value >= 0.0 && value <= 1.0)) {
            error = "--skill needs two numbers from 0 to 1, such as 0.5,0.5";
            return false;
        }
        skill[i] = value;
    }
    return true;
}

bool parseSimulatorHandicap(const std::string& text, SimulatorOptions& options, std::string& error)
{
    if (text == "suggested") {
        options.handicap = SimulatorOptions::HandicapMode::Suggested;
        return true;
    }
    error = "--handicap needs suggested or two delays from 0 to " + std::to_string(Handicap::kMaxMs) +
            " ms, such as 0,150";
    std::vector<std::string> parts;
    if (!splitNumbers(text, parts) || parts.size() != 2) {
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        const long value = std::strtol(parts[i].c_str(), &end, 10);
        if (*end != '\0' || value < 0 || value > Handicap::kMaxMs) {
            return false;
        }
        options.handicapMs[i] = static_cast<int>(value);
    }
    options.handicap = SimulatorOptions::HandicapMode::Fixed;
    return true;
}

int runSimulation(Runner& runner, const SimulatorOptions& options, std::ostream& out)
{
    std::vector<int> rules = options.rules;
    if (rules.empty()) {
        for (int n = 1; n <= kRules; ++n) {
            rules.push_back(n);
        }
    }
    engine::Clock::setFixed(kSimulationEpoch);
    // The battle's own log lines would cost more than the battles; the document is what counts.
    engine::setLogSink([](const std::string&) {});
    Dice dice(options.seed);
    RuleFigures figures[kRules + 1];
    Running battleQuestions;
    Running battleSeconds;
    long wins[2] = {0, 0};
    long undecided = 0;
    // The handicap each battle was played with, as the game read it from its setting.
    Running handicapUsed[2];
    long handicapped = 0;
    Handicap::Setting lastHandicap;
    // The run starts from no handicap and no earlier results, whatever the writable folder held.
    HandicapAdvice::forget();
    Handicap::Setting fixed;
    if (options.handicap == SimulatorOptions::HandicapMode::Fixed) {
        fixed.delayMs[0] = options.handicapMs[0];
        fixed.delayMs[1] = options.handicapMs[1];
    }
    Handicap::save(fixed);

    for (int battle = 0; battle < options.battles; ++battle) {
        // Local play: both halves take taps, and the battle's own draws start from the run's seed.
        Runner::applyMode("local");
        for (int n = 1; n <= kRules; ++n) {
            const bool chosen = std::find(rules.begin(), rules.end(), n) != rules.end();
            GameData::statementLock[n] = chosen ? kStatementSelected : kStatementDeselected;
        }
        if (options.handicap == SimulatorOptions::HandicapMode::Suggested) {
            // Two players who take what the game suggests, as its take-it button does.
            const HandicapAdvice::Suggestion suggestion = HandicapAdvice::storedSuggestion();
            if (suggestion.ready) {
                Handicap::save(suggestion.setting);
            }
        }
        srand48(static_cast<long>(dice.next() & 0x7fffffff));
        Rematch::Setup setup;
        setup.topCharacter = 0;
        setup.bottomCharacter = 1;
        setup.orderSeed = static_cast<int>(dice.next() % 6) + 1;
        Rematch::request(setup);
        Common::changeScene(kBattleScene);
        runner.frames(1);
        MainGame* game = runningBattle();
        if (!game) {
            Rematch::cancel();
            std::cerr << "simulate: the battle scene could not be built\n";
            return 1;
        }

        lastHandicap = game->getHandicap();
        for (int p = 0; p < 2; ++p) {
            handicapUsed[p].add(lastHandicap.delayMs[p]);
        }
        handicapped += lastHandicap.any() ? 1 : 0;

        Player players[2] = {Player(options.skill[0]), Player(options.skill[1])};
        for (Player& player : players) {
            player.form = std::exp(kFormSpread * dice.normal());
        }
        // The faster of the two in this battle, by their median of the day.
        const int faster = players[0].medianMs * players[0].form < players[1].medianMs * players[1].form
                               ? ReactionTimes::kTop
                               : ReactionTimes::kBottom;
        TouchArea* areas[2] = {game->getTopArea(), game->getBottomArea()};
        const StatementBase* lastStatement = nullptr;
        int lastQuestion = -1;
        bool lastHolds = false;
        bool questionHeld = false;
        struct {
            int onset = 0;
            bool holds = false;
            bool newQuestion = false;
            bool seen = true;
        } stimulus;
        int questions = 0;
        int playFrames = 0;

        for (int frame = 0; frame < kFrameCap && game->getBattleState() != MainGame::kOver; ++frame) {
            // Taps decided earlier land before this frame runs, as the engine delivers input first. When
            // both land together, which one the battle sees first is a coin toss.
            const int first = static_cast<int>(dice.next() & 1);
            for (int k = 0; k < 2 && game->getBattleState() != MainGame::kOver; ++k) {
                const int p = k == 0 ? first : 1 - first;
                if (players[p].pendingFrame != frame) {
                    continue;
                }
                players[p].pendingFrame = -1;
                const size_t before = game->getReactionTimes().taps().size();
                game->touchDown(areas[p]);
                const auto& taps = game->getReactionTimes().taps();
                if (taps.size() > before && !taps.back().right && taps.back().rule >= 1 && taps.back().rule <= kRules) {
                    RuleFigures& f = figures[taps.back().rule];
                    (players[p].meantRight ? f.late : f.falseAlarms) += 1;
                }
            }
            if (game->getBattleState() == MainGame::kOver) {
                break;
            }
            runner.frames(1);

            StatementBase* current = game->getCurrentStatement();
            if (!current || current == game->getStatement(0) || current->isFinish()) {
                lastStatement = nullptr;
                continue;
            }
            ++playFrames;
            const int rule = current->getId();
            const bool holds = current->isHolding();
            const bool newQuestion = current != lastStatement || current->getQuestionCount() != lastQuestion;
            if (newQuestion) {
                lastStatement = current;
                lastQuestion = current->getQuestionCount();
                figures[rule].questions += 1;
                ++questions;
                questionHeld = false;
            }
            // A question may hold only later on (a head flying into the zone, a creature passing by).
            if (holds && !questionHeld) {
                questionHeld = true;
                figures[rule].held += 1;
            }
            // What the players see changes: a new question, or the rule starting or stopping to hold.
            if (newQuestion || holds != lastHolds) {
                stimulus.onset = frame;
                stimulus.holds = holds;
                stimulus.newQuestion = newQuestion;
                stimulus.seen = false;
            }
            lastHolds = holds;
            // It is noticed once it has stood for a few frames (a question replaced in the frame after it
            // came, as the equation's first one is, goes unseen); the reaction counts from its onset.
            if (stimulus.seen || frame - stimulus.onset + 1 < kNoticeFrames) {
                continue;
            }
            stimulus.seen = true;
            for (Player& player : players) {
                if (player.pendingFrame >= 0) {
                    continue;
                }
                const bool falseAlarm = !stimulus.holds && stimulus.newQuestion && dice.uniform() < player.errorRate;
                if (stimulus.holds || falseAlarm) {
                    player.pendingFrame = std::max(frame + 1, stimulus.onset + 1 + player.reactionFrames(dice));
                    player.meantRight = stimulus.holds;
                }
            }
        }

        const ReactionTimes& times = game->getReactionTimes();
        for (const ReactionTimes::Tap& tap : times.taps()) {
            if (tap.rule < 1 || tap.rule > kRules) {
                continue;
            }
            RuleFigures& f = figures[tap.rule];
            Side& side = f.side[tap.player == ReactionTimes::kTop ? 0 : 1];
            if (tap.right) {
                ++side.right;
                side.reaction.add(tap.ms);
                f.reaction.add(tap.ms);
                (tap.player == faster ? f.fasterRight : f.slowerRight) += 1;
            } else {
                ++side.wrong;
                (tap.player == faster ? f.fasterWrong : f.slowerWrong) += 1;
            }
        }
        const int top = areas[0] ? areas[0]->getScore() : 0;
        const int bottom = areas[1] ? areas[1]->getScore() : 0;
        if (game->getBattleState() != MainGame::kOver) {
            ++undecided;
        } else if (top >= MainGame::kWinningScore || bottom <= -MainGame::kWinningScore) {
            ++wins[0];
        } else {
            ++wins[1];
        }
        battleQuestions.add(questions);
        battleSeconds.add(playFrames / 60.0);
    }
    Rematch::cancel();
    engine::setLogSink(nullptr);

    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buffer);
    w.SetIndent(' ', 2);
    w.StartObject();
    w.Key("battles");
    w.Int(options.battles);
    w.Key("seed");
    w.Uint64(options.seed);
    w.Key("skill");
    w.StartArray();
    w.Double(options.skill[0]);
    w.Double(options.skill[1]);
    w.EndArray();
    w.Key("handicap");
    w.StartObject();
    w.Key("mode");
    w.String(options.handicap == SimulatorOptions::HandicapMode::Suggested ? "suggested"
             : options.handicap == SimulatorOptions::HandicapMode::Fixed   ? "fixed"
                                                                             : "off");
    w.Key("battles_with_handicap");
    w.Int64(handicapped);
    for (int p = 0; p < 2; ++p) {
        w.Key(p == 0 ? "top_ms" : "bottom_ms");
        writeRunning(w, handicapUsed[p], 10.0);
    }
    w.Key("last");
    w.StartArray();
    w.Int(lastHandicap.delayMs[0]);
    w.Int(lastHandicap.delayMs[1]);
    w.EndArray();
    w.EndObject();
    w.Key("players");
    w.StartArray();
    for (int p = 0; p < 2; ++p) {
        const Player player(options.skill[p]);
        w.StartObject();
        w.Key("side");
        w.String(p == 0 ? "top" : "bottom");
        w.Key("median_reaction_ms");
        w.Double(rounded(player.medianMs));
        w.Key("error_rate");
        w.Double(rounded(player.errorRate));
        w.Key("form_spread");
        w.Double(kFormSpread);
        w.EndObject();
    }
    w.EndArray();
    w.Key("rules");
    w.StartArray();
    for (int rule : rules) {
        const RuleFigures& f = figures[rule];
        w.StartObject();
        w.Key("rule");
        w.Int(rule);
        w.Key("questions");
        w.Int64(f.questions);
        w.Key("held_share");
        w.Double(rounded(f.questions ? static_cast<double>(f.held) / f.questions : 0.0));
        w.Key("reaction_ms");
        w.StartObject();
        w.Key("taps");
        w.Int64(f.reaction.count);
        w.Key("mean");
        w.Double(rounded(f.reaction.mean(), 10.0));
        w.Key("sd");
        w.Double(rounded(f.reaction.sd(), 10.0));
        w.EndObject();
        w.Key("late_taps");
        w.Int64(f.late);
        w.Key("false_alarms");
        w.Int64(f.falseAlarms);
        // The battle's faster player's share of the rule's net points, over both players' net points
        // counted apart: 0.5 means speed did not decide this rule, 1 that only speed did.
        const long fasterPoints = f.fasterRight - f.fasterWrong;
        const long slowerPoints = f.slowerRight - f.slowerWrong;
        w.Key("faster_player");
        w.StartObject();
        w.Key("right");
        w.Int64(f.fasterRight);
        w.Key("wrong");
        w.Int64(f.fasterWrong);
        w.Key("points");
        w.Int64(fasterPoints);
        w.Key("right_share");
        const long right = f.fasterRight + f.slowerRight;
        w.Double(rounded(right ? static_cast<double>(f.fasterRight) / right : 0.0));
        w.Key("point_lead");
        w.Int64(fasterPoints - slowerPoints);
        w.EndObject();
        for (int p = 0; p < 2; ++p) {
            const Side& side = f.side[p];
            w.Key(p == 0 ? "top" : "bottom");
            w.StartObject();
            w.Key("right");
            w.Int64(side.right);
            w.Key("wrong");
            w.Int64(side.wrong);
            w.Key("points");
            w.Int64(side.right - side.wrong);
            w.Key("mean_ms");
            w.Double(rounded(side.reaction.mean(), 10.0));
            w.EndObject();
        }
        w.EndObject();
    }
    w.EndArray();
    w.Key("battle_length");
    w.StartObject();
    w.Key("questions");
    writeRunning(w, battleQuestions);
    w.Key("seconds");
    writeRunning(w, battleSeconds);
    w.EndObject();
    const double count = options.battles > 0 ? options.battles : 1;
    w.Key("wins");
    w.StartObject();
    w.Key("top");
    w.Double(rounded(wins[0] / count));
    w.Key("bottom");
    w.Double(rounded(wins[1] / count));
    w.Key("undecided");
    w.Double(rounded(undecided / count));
    w.EndObject();
    w.EndObject();
    out << buffer.GetString() << "\n";
    return 0;
}
