// zx-statementshots [-v] [--at SECONDS] [--max-draw-calls N] OUTDIR [N ...]: plays a local two-player battle
// headless for each statement (all of 0..12 by default) and writes OUTDIR/statement_NN.png at a moment its
// question is on screen. Statement 0 is the countdown. The battle is the game's own scene, started and tapped as
// players would.
//
// Every picture is checked before it is written, against the same frame drawn with the battle's drawing
// layers hidden: a statement that draws for one player only, for nobody, or nothing but its question
// texts fails the run, and so does a picture drawn in more than N draw calls when a limit is given.
// Statements missing from this build are reported and skipped.

#include "app/GameApp.h"
#include "battle/MainGame.h"
#include "battle/TouchArea.h"
#include "battle/statements/StatementBase.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/HeadlessGLContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextureSource.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "headless/HeadlessGame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// 9:16 portrait, as a phone holds it.
constexpr int kFrameWidth = 576;
constexpr int kFrameHeight = 1024;
constexpr int kBattleScene = 2;
// A fixed clock and seed, so every run draws the same pictures.
constexpr double kStartTime = 1767225600.0;
constexpr long kSeed = 20240601;

// A pixel counts as drawn by the statement when a channel moves by more than this.
constexpr int kPixelThreshold = 24;
// Share of a half's pixels the statement must change there; a question label alone is well above it.
constexpr double kMinShare = 0.002;

// When a statement shows a time bar, its picture is taken this far into a question (share of the bar left).
constexpr float kBarLeftAtShot = 0.6f;
// Seconds after a statement without a time bar becomes current before its picture is taken: long enough
// for its first question to be built and for entry animations to settle.
const float kShotDelay[MainGame::kStatementCount] = {
    1.5f,  // 0: after the tutorial is tapped away, the yellow light
    1.0f, 1.0f, 1.0f,
    2.5f,  // 4: the body has shrunk and brightened enough to be told apart
    1.0f, 1.0f, 1.0f,
    2.8f,  // 8: both rows have scrolled in
    1.0f, 1.0f, 1.0f, 1.0f,
};

// The most draw calls a shot may take (--max-draw-calls); negative: no limit.
int g_maxDrawCalls = -1;

void frames(int count)
{
    HeadlessGame::frames(count);
}

bool framesUntil(const std::function<bool()>& done, int limit)
{
    for (int i = 0; i < limit; ++i) {
        if (done()) {
            return true;
        }
        frames(1);
    }
    return done();
}

MainGame* battle()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<MainGame*>(scene->getChildByTag(Common::kMainLayerTag)) : nullptr;
}

engine::Vec2 worldPosition(engine::Node* node)
{
    engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// Two fingers at once, held for one frame.
void tap(const std::vector<engine::Vec2>& points)
{
    auto* director = engine::Director::getInstance();
    for (size_t i = 0; i < points.size(); ++i) {
        director->queueTouchBegan(static_cast<int>(i) + 1, points[i]);
    }
    frames(1);
    for (size_t i = 0; i < points.size(); ++i) {
        director->queueTouchEnded(static_cast<int>(i) + 1, points[i]);
    }
    frames(1);
}

// The player's tap target: the first item of the area's menu.
bool tapTarget(TouchArea* area, engine::Vec2& at)
{
    engine::Node* menu = area ? area->getChildByTag(TouchArea::kMenuTag) : nullptr;
    if (!menu || menu->getChildren().empty()) {
        return false;
    }
    at = worldPosition(menu->getChildren().front());
    return true;
}

// Share of pixels in rows [from, to) that differ between two frames.
double changedShare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width, int from,
                    int to)
{
    long changed = 0;
    for (int y = from; y < to; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a[i + c]) - int(b[i + c])) > kPixelThreshold) {
                    ++changed;
                    break;
                }
            }
        }
    }
    return double(changed) / (double(width) * (to - from));
}

// The frame as drawn with the given drawing layers hidden (restored afterwards).
std::vector<unsigned char> renderWithout(HeadlessGame& host, MainGame* game, std::initializer_list<int> tags)
{
    std::vector<std::pair<engine::Node*, bool>> hidden;
    for (int tag : tags) {
        if (engine::Node* layer = game->getChildByTag(tag)) {
            hidden.emplace_back(layer, layer->isVisible());
            layer->setVisible(false);
        }
    }
    std::vector<unsigned char> pixels = host.draw();
    for (auto& [layer, visible] : hidden) {
        layer->setVisible(visible);
    }
    return pixels;
}

// Draws the frame, checks what the statement adds to it and writes the picture. False on failure.
// Both halves must show something of the statement's layers; a rule (1..12) must also show more than its
// question texts, which live on the upper layers, so its lower layers must add to the frame as well.
bool shoot(HeadlessGame& host, MainGame* game, int n, const std::string& path)
{
    const std::vector<unsigned char> full = host.draw();
    const int drawCalls = host.renderer()->drawCalls();
    const std::vector<unsigned char> bare = renderWithout(
        host, game, {MainGame::kUpperTopTag, MainGame::kUpperBottomTag, MainGame::kLowerTopTag, MainGame::kLowerBottomTag});
    const std::vector<unsigned char> noLower = renderWithout(host, game, {MainGame::kLowerTopTag, MainGame::kLowerBottomTag});
    const int w = host.gl()->width();
    const int h = host.gl()->height();
    const size_t size = static_cast<size_t>(w) * h * 4;
    if (full.size() != size || bare.size() != size || noLower.size() != size) {
        std::fprintf(stderr, "statement %d: the frame could not be read back\n", n);
        return false;
    }
    // Rows run top first: the top player's half comes first.
    const double top = changedShare(full, bare, w, 0, h / 2);
    const double bottom = changedShare(full, bare, w, h / 2, h);
    const double lower = changedShare(full, noLower, w, 0, h);
    if (!engine::writePNG(path, full.data(), w, h)) {
        std::fprintf(stderr, "statement %d: cannot write %s\n", n, path.c_str());
        return false;
    }
    const bool halves = top >= kMinShare && bottom >= kMinShare;
    const bool picture = n == 0 || lower >= kMinShare;
    const bool batched = g_maxDrawCalls < 0 || drawCalls <= g_maxDrawCalls;
    std::printf("statement %2d: %s (drawn: top half %.1f%%, bottom half %.1f%%, below the texts %.1f%%; %d draw calls)%s%s%s\n",
                n, path.c_str(), top * 100, bottom * 100, lower * 100, drawCalls,
                halves ? "" : "  <- a half shows nothing of the statement",
                picture ? "" : "  <- nothing but texts on screen", batched ? "" : "  <- too many draw calls");
    return halves && picture && batched;
}

// Only statement n is selected for the battle (0: any, the countdown comes first anyway).
void selectOnly(int n)
{
    for (int i = 1; i <= GameData::kStatements; ++i) {
        GameData::statementLock[i] = (i == n || (n == 0 && i == 1)) ? 1 : 0;
    }
}

enum class Result { kShot, kSkipped, kFailed };

Result shootStatement(HeadlessGame& host, int n, const std::string& outdir, float at)
{
    // Each battle starts from the same clock and draws, so a picture does not depend on which others are made.
    engine::Clock::setFixed(kStartTime);
    srand48(kSeed + n);
    selectOnly(n);
    GameData::bParctice = false;
    GameData::bMultiplayerMode = 0;
    Common::changeScene(kBattleScene);
    frames(1);
    MainGame* game = battle();
    if (!game) {
        std::fprintf(stderr, "statement %d: the battle scene did not start\n", n);
        return Result::kFailed;
    }
    if (!game->getStatement(n)) {
        std::printf("statement %2d: not in this build, skipped\n", n);
        return Result::kSkipped;
    }

    if (!framesUntil([&] { return game->getBattleState() == MainGame::kSelecting; }, 60)) {
        std::fprintf(stderr, "statement %d: character selection did not start\n", n);
        return Result::kFailed;
    }
    // Let the carousels slide in, then both players take the middle character at the same moment. The top
    // carousel is turned about the screen's centre, so its confirm button sits mirrored.
    frames(60);
    const engine::Size visible = Common::getVisibleSize();
    const engine::Vec2 bottomConfirm(visible.width / 2, 450.f);
    const engine::Vec2 topConfirm(visible.width - bottomConfirm.x, visible.height - bottomConfirm.y);
    tap({topConfirm, bottomConfirm});
    if (!framesUntil([&] { return game->getBattleState() == MainGame::kPlaying; }, 600)) {
        std::fprintf(stderr, "statement %d: the players' choices did not start the battle\n", n);
        return Result::kFailed;
    }

    // The tutorial waits for a tap on one device.
    frames(30);
    engine::Vec2 bottomTarget;
    if (!tapTarget(game->getBottomArea(), bottomTarget)) {
        std::fprintf(stderr, "statement %d: the bottom player has no tap target\n", n);
        return Result::kFailed;
    }
    tap({bottomTarget});

    StatementBase* wanted = game->getStatement(n);
    if (n != 0 && !framesUntil([&] { return game->getCurrentStatement() == wanted; }, 600)) {
        std::fprintf(stderr, "statement %d: the countdown did not lead to it\n", n);
        return Result::kFailed;
    }

    // From here frames draw as on the phone, so off-screen canvases (the colour box) are painted. Selection
    // and countdown run undrawn: on a software rasteriser drawing is nearly all of the cost.
    auto* director = engine::Director::getInstance();
    director->setRenderer(host.renderer());
    struct Undraw {
        ~Undraw() { engine::Director::getInstance()->setRenderer(nullptr); }
    } undraw;

    if (at >= 0.f) {
        frames(static_cast<int>(at * 60.f + 0.5f));
    } else if (n != 0 && wanted->showTimeBar()) {
        // A question that began while frames were drawn, some way into it.
        float last = wanted->getCountdownTime();
        bool fresh = false;
        const bool reached = framesUntil(
            [&] {
                const float left = wanted->getCountdownTime();
                fresh = fresh || left > last;
                last = left;
                return fresh && left <= kBarLeftAtShot;
            },
            600);
        if (!reached) {
            std::fprintf(stderr, "statement %d: no new question within ten seconds\n", n);
            return Result::kFailed;
        }
    } else {
        frames(static_cast<int>(kShotDelay[n] * 60.f + 0.5f));
    }
    if (game->getBattleState() != MainGame::kPlaying || game->getCurrentStatement() != wanted) {
        std::fprintf(stderr, "statement %d: no longer current when its picture was due\n", n);
        return Result::kFailed;
    }
    char name[32];
    std::snprintf(name, sizeof name, "/statement_%02d.png", n);
    return shoot(host, game, n, outdir + name) ? Result::kShot : Result::kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    // A picture tool never reaches past this machine: the game's service requests fail at once.
    engine::HttpClient::setLoopbackOnly(true);
    // --at SECONDS: every picture that long after its statement became current (to look at other moments).
    // -v: keep the game's own log lines (standard error); without it only this tool's lines are printed.
    // --uncompressed: every picture from its PNG or JPEG, not its GPU-compressed siblings (exact pixels).
    float at = -1.f;
    bool verbose = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        const std::string option = argv[first];
        if (option == "-v") {
            verbose = true;
        } else if (option == "--uncompressed") {
            engine::setTextureCompressionAllowed(false);
        } else if (option == "--max-draw-calls" && first + 1 < argc) {
            char* end = nullptr;
            ++first;
            const long limit = std::strtol(argv[first], &end, 10);
            if (end == argv[first] || *end != '\0' || limit < 0 || limit > 10000) {
                std::fprintf(stderr, "--max-draw-calls needs a count: %s\n", argv[first]);
                return 2;
            }
            g_maxDrawCalls = static_cast<int>(limit);
        } else if (option == "--at" && first + 1 < argc) {
            char* end = nullptr;
            ++first;
            at = std::strtof(argv[first], &end);
            if (end == argv[first] || *end != '\0' || !(at >= 0.f && at <= 60.f)) {
                std::fprintf(stderr, "--at needs seconds from 0 to 60: %s\n", argv[first]);
                return 2;
            }
        } else {
            first = argc;
        }
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [-v] [--uncompressed] [--at SECONDS] [--max-draw-calls N] OUTDIR [STATEMENT ...]\n",
                     argv[0]);
        return 2;
    }
    if (!verbose) {
        engine::setLogSink([](const std::string&) {});
    }
    const std::string outdir = argv[first];
    std::vector<int> wanted;
    for (int i = first + 1; i < argc; ++i) {
        char* end = nullptr;
        long n = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || n < 0 || n >= MainGame::kStatementCount) {
            std::fprintf(stderr, "not a statement number (0..%d): %s\n", MainGame::kStatementCount - 1, argv[i]);
            return 2;
        }
        wanted.push_back(static_cast<int>(n));
    }
    if (wanted.empty()) {
        for (int n = 0; n < MainGame::kStatementCount; ++n) {
            wanted.push_back(n);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    if (!std::filesystem::is_directory(outdir)) {
        std::fprintf(stderr, "cannot make %s\n", outdir.c_str());
        return 1;
    }

    // Fresh user defaults every run (nothing a player stored changes the pictures), and GL before the game,
    // so every texture it loads is uploaded.
    HeadlessGame::Options options;
    options.width = kFrameWidth;
    options.height = kFrameHeight;
    options.gl = true;
    options.startTime = kStartTime;
    HeadlessGame host(options);
    if (!host.ready()) {
        std::fprintf(stderr, "%s\n", host.error().c_str());
        return 1;
    }
    host.launch();
    int shot = 0;
    int failed = 0;
    std::string skipped;
    for (int n : wanted) {
        switch (shootStatement(host, n, outdir, at)) {
        case Result::kShot:
            ++shot;
            break;
        case Result::kSkipped:
            skipped += " " + std::to_string(n);
            break;
        case Result::kFailed:
            ++failed;
            break;
        }
    }
    std::printf("%d picture(s) in %s; %d failed; skipped:%s\n", shot, outdir.c_str(), failed,
                skipped.empty() ? " none" : skipped.c_str());
    return failed == 0 && shot > 0 ? 0 : 1;
}
