// The automation commands that pace frames and follow a battle, for scripts that play against another
// runner through the desktop host.
#include "Runner.h"

#include "Inspector.h"
#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "menus/AlertLayer.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Checks and runs script commands that wait on, tap in or report the running battle.
// checkPlayCommand tests the words of a command, and executePlayCommand then reads them without
// testing again, so the check has to come first. The waits share framesUntil, which runs one frame
// at a time and asks a condition after each. The conditions look the scene up afresh through
// mainLayer, because a frame may replace it. Notices reach a wait through counts that
// watchNotice's observers raise, and pace() works from the realPace_ and nextFrameAt_ that the
// commands set.
constexpr int kMainLayerTag = 8;

// Seconds on a clock that never steps back, so a change of the system time cannot shorten or
// stretch a deadline. Only differences between two readings mean anything.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

engine::Node* mainLayer()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? scene->getChildByTag(kMainLayerTag) : nullptr;
}

// Null when no scene runs, when it has no main layer, or when that layer is of another class.
MainGame* runningBattle()
{
    return dynamic_cast<MainGame*>(mainLayer());
}

bool pictureShown(TouchArea* area, int tag)
{
    engine::Node* picture = area != nullptr ? area->getChildByTag(tag) : nullptr;
    return picture != nullptr && picture->isVisible();
}

// The local player's result: the bottom half's end picture.
const char* battleResult(MainGame* battle)
{
    if (battle == nullptr) {
        return "none";
    }
    if (pictureShown(battle->getBottomArea(), TouchArea::kWinTag)) {
        return "win";
    }
    if (pictureShown(battle->getBottomArea(), TouchArea::kLoseTag)) {
        return "lose";
    }
    return "none";
}

// Looks at the battle's direct children only; an alert nested deeper or hidden does not count.
bool alertShown(MainGame* battle)
{
    if (battle == nullptr) {
        return false;
    }
    for (engine::Node* child : battle->getChildren()) {
        if (dynamic_cast<AlertLayer*>(child) != nullptr && child->isVisible()) {
            return true;
        }
    }
    return false;
}

// A count of frames from 1 to 600; 0 when the text is not one.
int parseFrames(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be the number: "12x" stops at the x and gives 0. A value too large for
    // long is clamped by strtol and then fails the upper limit.
    return !text.empty() && *end == '\0' && value >= 1 && value <= 600 ? static_cast<int>(value) : 0;
}

bool parseSeconds(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Empty text has to be refused by name, as strtod would read it as 0, which is a valid wait.
    // The finite test turns away "inf" and "nan". On failure out has still been written, so only
    // the return value tells whether it counts.
    return !text.empty() && *end == '\0' && std::isfinite(out) && out >= 0 && out < 1e6;
}

} // namespace

void Runner::watchNotice(const std::string& name)
{
    if (!noticeTarget_) {
        noticeTarget_ = engine::Node::create();
        noticeTarget_->retain();
    }
    // A second observer for the same name would count each post twice, and setting the entry to 0
    // again would lose posts not yet waited for.
    if (notices_.count(name) != 0) {
        return;
    }
    notices_[name] = 0;
    engine::NotificationCenter::getInstance()->addObserver(noticeTarget_, name,
                                                           [this, name](engine::Ref*) { ++notices_[name]; });
}

void Runner::pace()
{
    if (!realPace_) {
        return;
    }
    double now = steadySeconds();
    // After a pause (a slow frame, a command that took time) the pace starts again from now.
    if (nextFrameAt_ < now - 0.1) {
        nextFrameAt_ = now;
    }
    if (nextFrameAt_ > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
    }
    // The step is added to the planned time, not to the present one, so small delays do not add
    // up: after a frame 0.03 s late, the next sleeps are shorter or left out until the plan is met
    // again.
    nextFrameAt_ += kFrame;
}

bool Runner::framesUntil(double seconds, const std::function<bool()>& done)
{
    const bool wasReal = realPace_;
    realPace_ = true;
    const double deadline = steadySeconds() + seconds;
    // Asked before any frame runs, so a wait of 0 seconds still succeeds when the condition
    // already holds.
    bool reached = done();
    while (!reached && steadySeconds() < deadline && !engine::Director::getInstance()->isEnded()) {
        frames(1);
        reached = done();
    }
    // The wait borrows real pace; the script's own choice of pace returns whether or not the
    // condition was reached.
    realPace_ = wasReal;
    return reached;
}

// Returns an empty string for a well-formed command and the usage message otherwise. An unknown
// name also returns an empty string, so the caller has to look at known as well.
std::string Runner::checkPlayCommand(const Command& c, bool& known)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    known = true;
    double seconds = 0;
    if (name == "pace") {
        return w.size() == 2 && (w[1] == "real" || w[1] == "fast") ? "" : "pace needs real or fast";
    }
    if (name == "wait-scene") {
        return w.size() == 3 && parseSeconds(w[2], seconds) ? "" : "wait-scene needs CLASS SECONDS";
    }
    if (name == "wait-result") {
        return w.size() == 2 && parseSeconds(w[1], seconds) ? "" : "wait-result needs SECONDS";
    }
    if (name == "battle") {
        return w.size() == 1 ? "" : "battle takes 0 arguments";
    }
    if (name == "wait-notice") {
        return w.size() == 3 && parseSeconds(w[2], seconds) ? "" : "wait-notice needs NAME SECONDS";
    }
    if (name == "wait-battle") {
        return w.size() == 2 && parseSeconds(w[1], seconds) ? "" : "wait-battle needs SECONDS";
    }
    if (name == "tap-to-end") {
        return w.size() == 4 && (w[1] == "top" || w[1] == "bottom") && parseFrames(w[2]) > 0 &&
                       parseSeconds(w[3], seconds)
                   ? ""
                   : "tap-to-end needs top|bottom FRAMES SECONDS";
    }
    known = false;
    return std::string();
}

bool Runner::executePlayCommand(const Command& c, std::string& output, std::string& error)
{
    const std::vector<std::string>& w = c.words;
    const std::string& name = w[0];
    double seconds = 0;
    if (name == "pace") {
        realPace_ = w[1] == "real";
        // A planned time of 0 lies far behind the clock, so pace() starts its plan anew at the
        // next real-paced frame.
        nextFrameAt_ = 0;
    } else if (name == "wait-scene") {
        parseSeconds(w[2], seconds);
        const std::string& wanted = w[1];
        auto current = [] {
            engine::Node* layer = mainLayer();
            return layer != nullptr ? Inspector::className(layer) : std::string("none");
        };
        if (!framesUntil(seconds, [&] { return current() == wanted; })) {
            error = "after " + w[2] + " s the running scene is " + current() + ", not " + wanted;
            return false;
        }
    } else if (name == "wait-result") {
        parseSeconds(w[1], seconds);
        auto settled = [] {
            MainGame* battle = runningBattle();
            // An alert ends the wait too, so success does not by itself mean that there is a
            // winner.
            return std::string(battleResult(battle)) != "none" || alertShown(battle);
        };
        if (!framesUntil(seconds, settled)) {
            error = "after " + w[1] + " s the battle has no result";
            return false;
        }
    } else if (name == "wait-notice") {
        parseSeconds(w[2], seconds);
        int& posted = notices_[w[1]];
        if (!framesUntil(seconds, [&] { return posted > 0; })) {
            error = "after " + w[2] + " s no " + w[1] + " was posted";
            return false;
        }
        // Each successful wait uses up one post, including one that came before the wait: with two
        // posts counted, two waits return at once and a third waits for a new one.
        --posted;
    } else if (name == "wait-battle") {
        parseSeconds(w[1], seconds);
        auto playing = [] {
            MainGame* battle = runningBattle();
            return battle != nullptr && battle->getBattleState() >= MainGame::kPlaying;
        };
        if (!framesUntil(seconds, playing)) {
            error = "after " + w[1] + " s no battle plays";
            return false;
        }
    } else if (name == "tap-to-end") {
        // The taps stop with the end on this side, so no run of fast frames carries this side's clock past
        // its wait for the other's confirmation before the other could answer. The side that learns of the
        // end from the other device stays in play and shows the result: that is its end.
        parseSeconds(w[3], seconds);
        const Player player = w[1] == "top" ? kTopPlayer : kBottomPlayer;
        const int every = parseFrames(w[2]);
        // The limit is in real seconds, while the frames keep the pace the script chose, since
        // this loop does not go through framesUntil.
        const double deadline = steadySeconds() + seconds;
        int taps = 0;
        // Looked at after every frame, so slow tapping still stops with the end.
        auto over = [] {
            MainGame* battle = runningBattle();
            // No battle counts as over, so the command then succeeds at once with "0 taps".
            return battle == nullptr || battle->getBattleState() == MainGame::kOver || alertShown(battle) ||
                   std::string(battleResult(battle)) != "none";
        };
        while (!over()) {
            tapPlayer(player);
            ++taps;
            // FRAMES of 10 puts ten frames between taps. The checked minimum of 1 matters: with 0
            // this loop would neither run a frame nor look at the deadline, and the outer one
            // could tap forever.
            for (int frame = 0; frame < every && !over(); ++frame) {
                if (steadySeconds() >= deadline) {
                    error = "after " + w[3] + " s the battle is not over";
                    return false;
                }
                frames(1);
            }
        }
        output = std::to_string(taps) + " taps";
    } else if (name == "battle") {
        MainGame* battle = runningBattle();
        char line[256];
        // Without a battle the state and scores are null, which a script can tell from a real
        // score of 0.
        if (battle == nullptr) {
            std::snprintf(line, sizeof line,
                          "{\"state\":null,\"top\":null,\"bottom\":null,\"result\":\"none\",\"alert\":false}");
        } else {
            TouchArea* top = battle->getTopArea();
            TouchArea* bottom = battle->getBottomArea();
            std::snprintf(line, sizeof line, "{\"state\":%d,\"top\":%d,\"bottom\":%d,\"result\":\"%s\",\"alert\":%s}",
                          battle->getBattleState(), top != nullptr ? top->getScore() : 0,
                          bottom != nullptr ? bottom->getScore() : 0, battleResult(battle),
                          alertShown(battle) ? "true" : "false");
        }
        output = line;
    } else {
        error = "unknown command '" + name + "'";
        return false;
    }
    return true;
}
