/*
 * Composes five phone screens in memory from the resource frames of one language and writes them
 * as PNGs: a strip of all five at half size, then each one at full size. writeScreenPreview loads
 * the frames into one map, and the screens only point to it, so the map has to live as long as
 * they draw. Drawing goes straight into a screen's image in call order, so a later call covers an
 * earlier one and the background has to come first. A name that is not in the map is reported on
 * stderr and skipped, so one absent frame does not stop the preview.
 */
#include <cmath>
#include <cstdio>
#include <map>

#include "Art.h"
#include "ContactSheet.h"

namespace resgen {

namespace {

// Positions count from the lower left corner with y up, while image rows count from the top, so
// the drawing code converts with kH - y.
const float kW = 1152, kH = 2048;  // a 9:16 phone in design units

// A screen in design units (y up), drawn like the engine draws sprites: anchor, scale, rotation.
struct Screen {
    Image img{static_cast<int>(kW), static_cast<int>(kH)};
    // Borrowed and without an initial value: it must be set before the first put, which reads
    // through it.
    const std::map<std::string, Image>* frames;

    // Walks the target pixels and maps each one back into the source, so a scaled or turned
    // picture gets no holes. The anchor is a fraction of the picture with ay = 0 at its bottom
    // edge: (0.5, 0) puts the bottom centre at (x, y). The scale must not be zero, since it is
    // divided by.
    void put(const std::string& name, float x, float y, float ax = 0.5f, float ay = 0.5f, float scale = 1,
             float rotDeg = 0, bool turned = false, float opacity = 1)
    {
        auto it = frames->find(name);
        if (it == frames->end()) {
            std::fprintf(stderr, "preview: no frame %s\n", name.c_str());
            return;
        }
        const Image& src = it->second;
        if (turned) {
            // Top-half nodes are turned 180 degrees about the screen centre.
            x = kW - x;
            // With x this moves the anchor to the opposite side: (1006, 400) becomes (146, 1648).
            y = kH - y;
            rotDeg += 180;
        }
        float rad = rotDeg * 3.14159265f / 180, c = std::cos(rad), s = std::sin(rad);
        // Design rotation is clockwise on screen, as the engine's.
        float px = x, py = kH - y;
        // The anchor in source pixels from the top left corner, hence 1 - ay.
        float ox = ax * src.width(), oy = (1 - ay) * src.height();
        // Width plus height is never less than the diagonal, so this reach covers the picture at
        // any angle while the anchor lies inside it. A 300 x 400 picture has a diagonal of 500 and
        // gets 700.
        float ext = (std::fabs(src.width()) + std::fabs(src.height())) * scale;
        int x0 = std::max(0, static_cast<int>(px - ext)), x1 = std::min(img.width(), static_cast<int>(px + ext));
        int y0 = std::max(0, static_cast<int>(py - ext)), y1 = std::min(img.height(), static_cast<int>(py + ext));
        for (int yy = y0; yy < y1; ++yy)
            for (int xx = x0; xx < x1; ++xx) {
                float dx = (xx + 0.5f - px) / scale, dy = (yy + 0.5f - py) / scale;
                // The inverse rotation. At 90 degrees c is 0 and s is 1, so a pixel 10 to the
                // right of the anchor reads 10 rows above it in the source: the picture's top
                // points right, which is clockwise.
                float sx = dx * c + dy * s + ox, sy = -dx * s + dy * c + oy;
                // floor, not a plain cast: a cast turns -0.3 into 0, which would pass the bounds
                // test and smear the first row or column outwards.
                int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
                if (ix < 0 || iy < 0 || ix >= src.width() || iy >= src.height()) continue;
                const float* p = src.pixel(ix, iy);
                float a = p[3] * opacity;
                if (a <= 0) continue;
                float* d = img.pixel(xx, yy);
                // Source-over for colours already multiplied by their alpha, so p[k] is scaled by
                // opacity alone. Red 0.5 at alpha 0.5 over red 0.2 gives 0.5 + 0.2 * 0.5 = 0.6.
                for (int k = 0; k < 3; ++k) d[k] = p[k] * opacity + d[k] * (1 - a);
                d[3] = a + d[3] * (1 - a);
            }
    }

    void panel(float cx, float cy, float w, float h)
    {
        // Half the height comes off after the flip to reach the top edge: a centre at 924 with
        // height 1400 starts at row 424.
        img.fill(roundRect(cx - w / 2, kH - cy - h / 2, w, h, 0), RGBA{0, 0, 0, 0.5f});
    }

    void label(const std::string& text, float x, float y, float size, RGBA colour, bool turned = false)
    {
        TextStyle st;
        st.size = size;
        st.top = st.bottom = colour;
        Image t = renderText(text, st, 0);
        if (turned) {
            Image r(t.width(), t.height());
            for (int yy = 0; yy < t.height(); ++yy)
                for (int xx = 0; xx < t.width(); ++xx) {
                    // Reading from the opposite corner reverses rows and columns together, an
                    // exact half turn without resampling.
                    const float* p = t.pixel(t.width() - 1 - xx, t.height() - 1 - yy);
                    float* d = r.pixel(xx, yy);
                    for (int k = 0; k < 4; ++k) d[k] = p[k];
                }
            t = r;
            x = kW - x;
            y = kH - y;
        }
        img.composite(t, static_cast<int>(x - t.width() / 2), static_cast<int>(kH - y - t.height() / 2));
    }
};

// The format must take exactly one int. The six pictures share one position at the bottom centre,
// so they lie over each other.
void lights(Screen& s, const char* format)
{
    for (int i = 1; i <= 6; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        s.put(name, kW / 2, 0, 0.5f, 0);
    }
}

// Has to be the first call on a screen, because its background covers what was drawn before.
void menuFrame(Screen& s, const char* title)
{
    s.put("main_menu_bg.jpg", kW / 2, kH / 2);
    lights(s, "settings_lighting_%db.png");
    s.put("white_bar.png", kW / 2, 1770);
    s.put(title, kW / 2, 1770);
    s.panel(kW / 2, kH / 2 - 100, 1600, 1400);
    s.put("button_close.png", kW / 2 + 450, 120);
}

} // namespace

bool writeScreenPreview(const std::string& resources, const std::string& lang, const std::string& outPng)
{
    std::map<std::string, Image> frames;
    if (!loadResourceFrames(resources, lang, frames)) return false;
    std::vector<Screen> screens(5);
    // The map is not changed after this, and it outlives the screens' drawing.
    for (auto& s : screens) s.frames = &frames;
    float w = kW;

    Screen& main = screens[0];
    main.put("main_menu_bg.jpg", w / 2, kH / 2);
    lights(main, "screen_menu_light_1_%d.png");
    // An ay of 1 hangs the logo by its top edge, 20 units below the top of the screen.
    main.put("screen_menu_logo1.png", w / 2, kH - 20, 0.5f, 1);
    main.put("screen_menu_logo2.png", w / 2, kH - 400, 0.5f, 1);
    main.put("screen_menu_logo3.png", w / 2, kH - 600, 0.5f, 1);
    lights(main, "screen_menu_light_2_%d.png");
    main.put("button_practice.png", w / 2 - 380, 673);
    main.put("button_localplay.png", w / 2 - 20, 578);
    main.put("button_onlineplay.png", w / 2 + 250, 378);
    main.put("button_store.png", w / 2 - 340, 378);
    main.put("button_moregames.png", w / 2 - 40, 250);
    main.put("button_pedia.png", w / 2 - 290, 120);
    main.put("lang_0.png", w / 2 + 470, 120);
    main.put("button_sound_on.png", w / 2 - 450, 120);
    main.put("Vorlanelogin.png", w / 2 + 230, 673, 0, 0.5f, 1.5f);
    main.label("v1.6.232", w - 150, kH - 50, 60, pal::white);

    Screen& missions = screens[1];
    menuFrame(missions, "title_selectgame.png");
    for (int k = 0; k < 4; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, k == 3 ? "statement%d_icon_g.png" : "statement%d_icon.png", k + 1);
        // Two columns by k % 2 and two rows by k / 2: k = 3 lands at x = 876, y = 744.
        missions.put(name, w / 2 - 300 + (k % 2) * 600, kH / 2 + 270 - (k / 2) * 550);
    }
    // rotDeg turns the arrow in place, whereas the turned flag would also move it across the
    // screen.
    missions.put("button_pointer_grey.png", w / 2 - 500, 380, 0.5f, 0.5f, 1, 180);
    missions.put("button_pointer.png", w / 2 + 500, 380);
    missions.put("game_start.png", w / 2, 120);
    missions.put("button_sound_on.png", w / 2 - 450, 120);

    Screen& store = screens[2];
    menuFrame(store, "title_shop.png");
    store.put("buy_char.png", w / 2 - 300, kH / 2 + 120);
    store.put("buy_char_t.png", w / 2 - 300, kH / 2 + 435);
    store.put("buy_statement.png", w / 2 + 300, kH / 2 + 120);
    store.put("buy_statement_t.png", w / 2 + 300, kH / 2 + 435);
    store.put("buy_cocoa.png", w / 2 + 300, kH / 2 - 400);
    store.put("buy_cocoa_t.png", w / 2 + 300, kH / 2 - 720);
    store.put("special_offer.png", w / 2 - 300, kH / 2 - 400);
    store.put("special_offer_t.png", w / 2 - 300, kH / 2 - 720);
    store.put("shop_cocoa.png", w / 2 - 450, 100);
    store.label("x5", w / 2 - 300, 100, 120, pal::orange);

    // A language code that is not in the list leaves the rule text in English.
    Lang l = En;
    for (int i = 0; i < LangCount; ++i)
        if (lang == kLangCodes[i]) l = static_cast<Lang>(i);
    const std::string rule = text("statement_1_1", l);
    // Battle: both halves after the players are ready, the countdown lights on the top player's layer.
    Screen& battle = screens[3];
    battle.put("main_menu_bg.jpg", w / 2, kH / 2);
    // Both passes use the same bottom-half coordinates; on the second one the flag t carries them
    // over to the top half.
    for (int top = 0; top < 2; ++top) {
        bool t = top == 1;
        battle.put("battle_bg.png", w / 2, kH / 2 - 220, 0.5f, 0.5f, 1, 0, t);
        battle.put("ingame_left.png", w / 2 - 800, 0, 0, 0, 1, 0, t);
        battle.put("ingame_left.png", w / 2 + 800, 0, 1, 0, 1, 0, t);
        battle.put(t ? "select_char_7b.png" : "select_char_2b.png", w / 2 - 390, 220, 0.5f, 0.5f, 1.4f, 30, t);
        battle.put("ans_box.png", w / 2 + 430, 400, 0.5f, 0.5f, 1, 0, t);
        battle.put(t ? "score_-2.png" : "score_3.png", w / 2 + 430, 400, 0.5f, 0.5f, 1, 0, t);
        battle.label(t ? "-2" : "3", w / 2 + 430, 400, 128, pal::white, t);
        battle.label(rule, w / 2 + 200, 170, 42, pal::white, t);
        battle.label("3 + 4 = 7", w / 2, kH / 3 + 100, 150, pal::white, t);
    }
    // Drawn after the loop so that it lies over both halves.
    battle.put("time_bar.png", w / 2 - 550, kH / 2, 0.5f, 0.5f, 1, 0);

    Screen& lightsScreen = screens[4];
    lightsScreen.put("main_menu_bg.jpg", w / 2, kH / 2);
    for (int top = 0; top < 2; ++top) lightsScreen.put("battle_bg.png", w / 2, kH / 2 - 220, 0.5f, 0.5f, 1, 0, top == 1);
    // Turning swaps the sides: x = 276 ends up at 876, while the middle height stays where it is.
    lightsScreen.put("red_light_dark.png", w / 2 - 300, kH / 2, 0.5f, 0.5f, 1, 0, true);
    lightsScreen.put("yellow_light.png", w / 2, kH / 2, 0.5f, 0.5f, 1, 0, true);
    lightsScreen.put("green_light_dark.png", w / 2 + 300, kH / 2, 0.5f, 0.5f, 1, 0, true);
    lightsScreen.put("tutorial.png", w / 2, kH / 2 - 700, 0.5f, 0.5f, 1, 0, false);
    lightsScreen.put("mglass.png", w / 2, kH / 2 + 600, 0.5f, 0.5f, 0.6f, 0, false);
    lightsScreen.put("warning_zone.png", w / 2 + 575, kH / 2 + 700, 1, 0.5f, 0.6f, 0, false);

    // Five screens of 576 with six gaps of 10 make 2940 wide; screen i starts at 10 + 586 * i.
    Image out(static_cast<int>(kW / 2) * 5 + 60, static_cast<int>(kH / 2) + 20);
    out.clear(hex(0x101010));
    for (size_t i = 0; i < screens.size(); ++i) out.composite(screens[i].img.downsample2(), 10 + static_cast<int>(i) * (static_cast<int>(kW / 2) + 10), 10);
    if (!writePng(out, outPng)) return false;
    // Each screen also on its own at full size, for a closer look.
    std::string stem = outPng.size() > 4 ? outPng.substr(0, outPng.size() - 4) : outPng;
    // A strip named out.png is joined by out-1.png to out-5.png.
    for (size_t i = 0; i < screens.size(); ++i) writePng(screens[i].img, stem + "-" + std::to_string(i + 1) + ".png");
    std::printf("preview: %s\n", outPng.c_str());
    return true;
}

} // namespace resgen
