// zx-screensheets [-v] [--each] OUTDIR [WxH ...]: walks every screen of the game (splash to results) headless on
// an off-screen GL context, once per screen shape (the seven phone and tablet shapes by default), and writes
// OUTDIR/screens_WxH.png: one contact sheet per shape, every screen as the players see it, captioned. Controls
// and texts that are not whole on screen, and controls covered by others, are framed in red on the sheet and
// listed on standard output. --each also writes every screen at full size as OUTDIR/WxH/NN.png.
//
// Each shape runs in a process of its own (the tool starts itself again), so nothing of one launch of the game
// carries over to the next.

#include "ScreenTour.h"

#include "Canvas.h"
#include "Fonts.h"
#include "Text.h"
#include "common/Common.h"
#include "common/GameData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "headless/HeadlessGame.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Start time and seed both go into the options of each HeadlessGame, so every shape starts its
// walk from the same clock and the same random state.
constexpr double kStartTime = 1767225600.0;
constexpr long kSeed = 20240601;
// Thumbnails share this height in pixels and take their width from the shape. The caption height
// serves twice: as the strip under each thumbnail and as the title strip at the top of the sheet.
constexpr int kThumbHeight = 720;
constexpr int kCaptionHeight = 44;
constexpr int kGap = 16;
constexpr int kColumns = 8;

// Eight-bit RGBA pixels, rows from the top down with no padding between them, so a row is exactly
// width * 4 bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    Picture() = default;
    Picture(int w, int h, unsigned char grey) : width(w), height(h), rgba(size_t(w) * h * 4, grey)
    {
        // The fill above put the grey value in the alpha bytes too. This makes every pixel opaque,
        // and the drawing functions below then mostly write colour only.
        for (size_t i = 3; i < rgba.size(); i += 4) {
            rgba[i] = 255;
        }
    }
    // No bounds check, so callers clip first. The cast to size_t comes before the multiplication,
    // which keeps the offset from being computed in int.
    unsigned char* at(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Box filter down to the thumbnail size.
Picture shrink(const std::vector<unsigned char>& src, int sw, int sh, int dw, int dh)
{
    // Starts opaque, and the loop writes only the three colour bytes, so the source's alpha is
    // dropped.
    Picture out(dw, dh, 0);
    for (int y = 0; y < dh; ++y) {
        // Source rows covered by this output row, with y1 excluded. From 1920 rows to 720, row 0
        // averages rows 0 and 1, and row 1 averages rows 2 to 4. When enlarging, both divisions
        // can give the same row; the max keeps at least one, without which the average would
        // divide by zero.
        const int y0 = y * sh / dh, y1 = std::max(y0 + 1, (y + 1) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int x0 = x * sw / dw, x1 = std::max(x0 + 1, (x + 1) * sw / dw);
            unsigned sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy) {
                for (int xx = x0; xx < x1; ++xx) {
                    const unsigned char* p = &src[(size_t(yy) * sw + xx) * 4];
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            const unsigned n = unsigned((y1 - y0) * (x1 - x0));
            unsigned char* d = out.at(x, y);
            d[0] = static_cast<unsigned char>(sum[0] / n);
            d[1] = static_cast<unsigned char>(sum[1] / n);
            d[2] = static_cast<unsigned char>(sum[2] / n);
        }
    }
    return out;
}

// Clips pixel by pixel, so an offset may be negative or run past the edge. Alpha is copied along
// with colour, without blending.
void paste(Picture& dst, const Picture& src, int ox, int oy)
{
    for (int y = 0; y < src.height; ++y) {
        for (int x = 0; x < src.width; ++x) {
            const int dx = ox + x, dy = oy + y;
            if (dx >= 0 && dy >= 0 && dx < dst.width && dy < dst.height) {
                std::memcpy(dst.at(dx, dy), &src.rgba[(size_t(y) * src.width + x) * 4], 4);
            }
        }
    }
}

// Both corners are inclusive. Each side is clipped on its own, so a box that sticks out of the
// picture still shows whatever part of its sides falls inside.
void frameRect(Picture& dst, int x0, int y0, int x1, int y1)
{
    auto plot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < dst.width && y < dst.height) {
            unsigned char* p = dst.at(x, y);
            p[0] = 255;
            p[1] = 0;
            p[2] = 0;
        }
    };
    // Three pixels thick, growing inward from the given edges, so the outline stays within the box
    // as long as the box is at least that large.
    for (int t = 0; t < 3; ++t) {
        for (int x = x0; x <= x1; ++x) {
            plot(x, y0 + t);
            plot(x, y1 - t);
        }
        for (int y = y0; y <= y1; ++y) {
            plot(x0 + t, y);
            plot(x1 - t, y);
        }
    }
}

// A caption in white on the sheet's dark grey, drawn with the generator's text renderer.
void caption(Picture& dst, const std::string& text, int cx, int top, int maxWidth, bool problem)
{
    resgen::TextStyle style;
    style.size = 30;
    style.top = style.bottom = problem ? resgen::RGBA{1.f, 0.35f, 0.3f, 1.f} : resgen::RGBA{1.f, 1.f, 1.f, 1.f};
    resgen::Image img = resgen::renderText(text, style, float(maxWidth));
    if (img.empty()) {
        return;
    }
    const std::vector<uint8_t> px = img.toRGBA8();
    // Centres the text on cx and within the caption strip: an image 30 high starts 7 pixels below
    // top. A taller image gives a negative shift and spreads over both edges of the strip.
    const int ox = cx - img.width() / 2, oy = top + (kCaptionHeight - img.height()) / 2;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const int dx = ox + x, dy = oy + y;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height) {
                continue;
            }
            const uint8_t* s = &px[(size_t(y) * img.width() + x) * 4];
            unsigned char* d = dst.at(dx, dy);
            // Blends by the text's own alpha, taking its colour as not premultiplied. White at
            // alpha 128 over grey 48 gives 151. The sheet's alpha is left as it was.
            const float a = s[3] / 255.f;
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<unsigned char>(d[c] * (1 - a) + s[c] * a);
            }
        }
    }
}

// One shape, in this process: launch, walk, draw, write the sheet. Exit status 0 when every screen was
// reached and nothing was found out of place.
int sheetFor(int width, int height, const std::string& outdir, bool each)
{
    // The screens are those of a player the maker's services cannot reach.
    HeadlessGame::Options options;
    options.width = width;
    options.height = height;
    options.gl = true;
    options.startTime = kStartTime;
    options.timeZone = "UTC";
    options.seed = kSeed;
    HeadlessGame host(options);
    if (!host.ready()) {
        std::fprintf(stderr, "%s\n", host.error().c_str());
        return 1;
    }
    host.launch();
    screentour::frames(1);
    auto* director = engine::Director::getInstance();

    const engine::Size visible = director->getVisibleSize();
    const int thumbH = kThumbHeight;
    // Rounded to the nearest pixel: a 1080x1920 shape gets a thumbnail 405 wide.
    const int thumbW = int(double(width) * thumbH / height + 0.5);
    const auto& stops = screentour::stops();
    // Division rounded up, so a partly filled last row still gets its space: 17 stops need 3 rows.
    const int rows = int((stops.size() + kColumns - 1) / kColumns);
    const int cellW = thumbW + kGap, cellH = thumbH + kCaptionHeight + kGap;
    // Each cell carries a gap on its right and bottom; the extra gap is the left and top margin,
    // and the extra caption height holds the title.
    Picture sheet(kColumns * cellW + kGap, rows * cellH + kGap + kCaptionHeight, 48);
    char title[96];
    std::snprintf(title, sizeof title, "%dx%d: the screens are %d x %d units", width, height, int(visible.width),
                  int(visible.height));
    caption(sheet, title, sheet.width / 2, kGap / 2, sheet.width, false);

    if (each) {
        std::filesystem::create_directories(outdir + "/" + std::to_string(width) + "x" + std::to_string(height));
    }
    int failures = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const screentour::Stop& stop = stops[i];
        // Stops must run in list order, since each one starts from the state the previous one
        // left, even when that one failed.
        const bool reached = stop.enter();
        // Drawn frames, so pictures painted off screen (render textures) are current.
        director->setRenderer(host.renderer());
        screentour::frames(stop.drawnFrames);
        director->setRenderer(nullptr);
        // An unreached stop is not checked, because the running scene is then some other screen
        // and its findings would be listed under the wrong name.
        const std::vector<screentour::Finding> problems =
            reached ? screentour::findProblems() : std::vector<screentour::Finding>{};
        const std::vector<unsigned char> pixels = host.draw();
        if (each) {
            char name[64];
            std::snprintf(name, sizeof name, "/%dx%d/%02zu.png", width, height, i);
            engine::writePNG(outdir + name, pixels.data(), width, height);
        }
        Picture thumb = shrink(pixels, width, height, thumbW, thumbH);
        // Findings are in design units, not frame pixels, so the scale to the thumbnail comes from
        // the visible size.
        const double sx = thumbW / visible.width, sy = thumbH / visible.height;
        for (const screentour::Finding& f : problems) {
            std::printf("%dx%d %s: %s at (%.0f, %.0f, %.0f x %.0f) %s\n", width, height, stop.name.c_str(),
                        f.what.c_str(), f.bounds.origin.x, f.bounds.origin.y, f.bounds.size.width,
                        f.bounds.size.height, f.problem.c_str());
            // Design units count upward from the bottom and picture rows downward from the top, so
            // the box's top edge comes from getMaxY. With 1440 visible units and a 720 thumbnail,
            // a box from y 200 to 400 is framed from row 520 to 620.
            frameRect(thumb, int(f.bounds.getMinX() * sx), int((visible.height - f.bounds.getMaxY()) * sy),
                      int(f.bounds.getMaxX() * sx), int((visible.height - f.bounds.getMinY()) * sy));
        }
        if (!reached) {
            std::printf("%dx%d %s: not reached\n", width, height, stop.name.c_str());
        }
        // Counts screens, not findings: a stop with five findings adds one.
        failures += (!reached || !problems.empty()) ? 1 : 0;
        const int col = int(i % kColumns), row = int(i / kColumns);
        // Cells fill left to right, then down. With thumbnails 405 wide, stop 10 lies in column 2
        // of row 1, at x 858 and y 840.
        const int x = kGap + col * cellW, y = kGap + kCaptionHeight + row * cellH;
        paste(sheet, thumb, x, y);
        std::string label = std::to_string(i) + ". " + stop.name;
        if (!reached) {
            label += " (not reached)";
        } else if (!problems.empty()) {
            label += " (" + std::to_string(problems.size()) + " out of place)";
        }
        caption(sheet, label, x + thumbW / 2, y + thumbH, thumbW + kGap, !reached || !problems.empty());
    }
    char path[64];
    std::snprintf(path, sizeof path, "/screens_%dx%d.png", width, height);
    const bool written = engine::writePNG(outdir + path, sheet.rgba.data(), sheet.width, sheet.height);
    std::printf("%dx%d: %s%s, %zu screens, %d with a problem\n", width, height, outdir.c_str(), path, stops.size(),
                failures);

    return written && failures == 0 ? 0 : 1;
}

bool parseShape(const std::string& text, int& w, int& h)
{
    char x = 0;
    std::istringstream in(text);
    // The eof test rejects anything after the height, so "1080x1920" passes and "1080x1920px"
    // fails. On failure w and h may already have been changed.
    return (in >> w >> x >> h) && x == 'x' && in.eof() && w > 0 && h > 0 && w <= 4096 && h <= 4096;
}

} // namespace

// Runs in two roles. Without --shape it checks the arguments and starts one child per shape; with
// --shape it is such a child and draws a single sheet. Exit status is 2 for bad arguments, 1 for a
// failure or a screen with a problem, and 0 otherwise.
int main(int argc, char** argv)
{
    // A picture tool never reaches past this machine: the game's service requests fail at once.
    engine::HttpClient::setLoopbackOnly(true);
    bool verbose = false, each = false;
    std::string outdir, shape;
    std::vector<std::string> shapes;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-v") {
            verbose = true;
        } else if (a == "--each") {
            each = true;
        } else if (a == "--shape" && i + 1 < argc) {
            // The parent passes this option to its children; the usage text leaves it out.
            shape = argv[++i];
        } else if (outdir.empty() && a[0] != '-') {
            outdir = a;
        } else if (a[0] != '-') {
            shapes.push_back(a);
        } else {
            // An unknown option, or --shape with no value, empties outdir so that the check below
            // prints the usage.
            outdir.clear();
            break;
        }
    }
    if (outdir.empty()) {
        std::fprintf(stderr, "usage: %s [-v] [--each] OUTDIR [WIDTHxHEIGHT ...]\n", argv[0]);
        return 2;
    }
    if (!shape.empty()) {
        int w = 0, h = 0;
        if (!parseShape(shape, w, h)) {
            std::fprintf(stderr, "not a frame size: %s\n", shape.c_str());
            return 2;
        }
        if (!verbose) {
            // Without -v the engine's log messages are dropped; the findings go through printf and
            // still appear.
            engine::setLogSink([](const std::string&) {});
        }
        // Fonts must be ready before sheetFor, whose title and captions are drawn with them, and
        // are released only after it returns.
        const std::vector<std::string> fonts = resgen::findFonts();
        if (fonts.empty() || !resgen::initFonts(fonts)) {
            std::fprintf(stderr, "no fonts for the captions\n");
            return 1;
        }
        const int status = sheetFor(w, h, outdir, each);
        resgen::shutdownFonts();
        return status;
    }

    if (shapes.empty()) {
        for (const screentour::FrameShape& s : screentour::frameShapes()) {
            shapes.push_back(std::to_string(s.width) + "x" + std::to_string(s.height));
        }
    }
    // All shapes are checked before any child starts, so a typo in the last one costs no
    // rendering.
    for (const std::string& s : shapes) {
        int w = 0, h = 0;
        if (!parseShape(s, w, h)) {
            std::fprintf(stderr, "not a frame size: %s\n", s.c_str());
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(outdir, error);
    // Judged by the result rather than by the error code, so a directory that already exists is
    // fine.
    if (!std::filesystem::is_directory(outdir)) {
        std::fprintf(stderr, "cannot make %s\n", outdir.c_str());
        return 1;
    }
    int failed = 0;
    for (const std::string& s : shapes) {
        // Pushes out buffered text before the child starts writing to the same output.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            // The pointers borrow from argv, s and outdir, which stay alive until execv replaces
            // the process. The list must end with a null pointer.
            std::vector<char*> args = {argv[0], const_cast<char*>("--shape"), const_cast<char*>(s.c_str())};
            if (verbose) {
                args.push_back(const_cast<char*>("-v"));
            }
            if (each) {
                args.push_back(const_cast<char*>("--each"));
            }
            args.push_back(outdir.data());
            args.push_back(nullptr);
            // Starts this same executable whatever argv[0] says, without a search of PATH.
            execv("/proc/self/exe", args.data());
            // Reached only when execv fails. _Exit skips the exit handlers and buffers inherited
            // from the parent, and the nonzero status makes the parent count the shape as failed.
            std::_Exit(127);
        }
        int status = 0;
        // Waits here, so shapes run one at a time. A failed fork skips the wait, and a child
        // killed by a signal counts as failed; WEXITSTATUS is meaningful only once WIFEXITED
        // holds.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ++failed;
        }
    }
    std::printf("%zu sheet(s) in %s; %d shape(s) with a screen out of place or not reached\n", shapes.size(),
                outdir.c_str(), failed);
    return failed == 0 ? 0 : 1;
}
