/*
 * Builds two lists that say what to generate: sprite sheets, each a name with its frames, and
 * single pictures. An entry pairs a file name with a function that draws it, so building a list
 * draws nothing, and the pictures appear when a caller runs those functions with a language. The
 * small painters above the lists each start an Image, lay shapes on it from back to front and
 * return it, or draw round a point on an image they are handed. sheetManifest and pictureManifest
 * build their list on the first call and hand out the same one from then on. Painters keep no
 * state between calls, so frames can be drawn in whatever order the caller likes.
 */
#include "Manifest.h"

#include <cmath>
#include <cstdio>

#include "Art.h"

namespace resgen {

// One frame with words is enough to make the whole sheet depend on the language. ingame3, for
// example, counts as such because of win.png and lose.png, while icon holds just neutral frames
// and gives false. A sheet without frames gives false too.
bool SheetDef::perLanguage() const
{
    for (const auto& f : frames)
        if (f.perLanguage) return true;
    return false;
}

namespace {

// Angles are in radians and y grows downwards on the canvas, so a growing angle turns clockwise
// and -kPi / 2 points to the top.
const float kPi = 3.14159265f;

// The format must hold exactly one int conversion. A letter straight after it belongs to the name:
// "head_%02db.png" with 3 gives head_03b.png.
std::string fmt(const char* f, int a)
{
    // Room for 63 characters and the terminator. snprintf cuts a longer name instead of writing
    // past the buffer, so two long names could end up the same.
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a);
    return buf;
}

// As fmt, for two ints in the order they stand in the format: "screen_menu_light_%d_%d.png" with 2
// and 5 gives screen_menu_light_2_5.png.
std::string fmt2(const char* f, int a, int b)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// Wraps a painter that needs no language in one that takes it and ignores it, so the caller can
// treat both kinds of frame alike. The painter is moved into the closure, which then owns it and
// whatever it captured.
FrameDef neutral(std::string name, std::function<Image()> draw)
{
    return {std::move(name), [d = std::move(draw)](Lang) { return d(); }, false, true, nullptr};
}

// For painters that write words: the language reaches them at drawing time, and the flag set here
// is what SheetDef::perLanguage looks for.
FrameDef worded(std::string name, std::function<Image(Lang)> draw)
{
    return {std::move(name), std::move(draw), true, true, nullptr};
}

// ---- light beams ---------------------------------------------------------------------------------------

// A soft beam rising from near the bottom centre of a wide picture; all six beams of a set are placed at the
// same point, so each picture holds its beam at its own angle.
Image beam(int index, int count, float height, float spreadTop, RGBA colour, float alpha)
{
    const int w = 1400;
    Image img(w, static_cast<int>(height));
    // The beam's place counted from the middle of the set. With six beams it runs from -2.5 to
    // 2.5, so no beam stands exactly upright and the set is symmetrical.
    float k = index - (count - 1) / 2.0f;
    // The feet lie closer together than the tops, which makes the fan. Beam 0 of a set with
    // spreadTop 150 stands at 700 - 125 = 575 and ends at 700 - 375 = 325.
    float bx = w / 2.0f + k * 50, tx = w / 2.0f + k * spreadTop;
    float bw = 50, tw = 170;
    // The wide, faint layer goes first as a halo, and the narrower, stronger core is painted over
    // it. In the other order the halo would veil the core.
    for (int layer = 0; layer < 2; ++layer) {
        float g = layer == 0 ? 1.5f : 1.0f;
        float a = layer == 0 ? alpha * 0.35f : alpha;
        Shape s = polygon({bx - bw * g / 2, height, tx - tw * g / 2, 0, tx + tw * g / 2, 0, bx + bw * g / 2, height});
        // y / height is 1 at the foot and 0 at the top, so the light dies out upwards. Half way up
        // the factor is 0.5 to the power 1.6, about 0.33, and a core with alpha 0.7 is down to
        // 0.23.
        img.fill(s, [=](float, float y) { return withAlpha(colour, a * std::pow(y / height, 1.6f)); });
    }
    return img;
}

// index must be 0 to 5, as it picks one of the six colours as well as the place.
Image lamp(int index)
{
    // The main menu's front row: round stage lamps along the bottom edge.
    Image img(1400, 260);
    static const RGBA cols[6] = {pal::pink, pal::yellow, pal::teal, pal::teal, pal::yellow, pal::pink};
    // Centres the six lamps on x = 700: lamp 0 stands at 175 and lamp 5 at 1225, which leaves room
    // for the glow of radius 120 at both sides.
    float x = 700 + (index - 2.5f) * 210;
    // The glow is drawn before the housing and the lens so that it shines out from behind them. It
    // reaches down to y = 330, so the canvas, 260 high, cuts it off level.
    img.fill(circle(x, 210, 120), radial(x, 210, 120, withAlpha(cols[index], 0.7f), withAlpha(cols[index], 0)));
    img.fillOutlined(roundRect(x - 55, 190, 110, 60, 20), hex(0x3b2b5e), pal::ink, 4);
    img.fillOutlined(ellipse(x, 192, 46, 22), shade(cols[index], 1.3f), pal::ink, 4);
    return img;
}

// ---- menu pieces ---------------------------------------------------------------------------------------

Image whiteBar()
{
    Image img(1320, 200);
    Shape bar = roundRect(20, 30, 1280, 140, 40);
    img.shadow(bar, 0, 10, 12, 0.35f);
    img.fillOutlined(bar, vgrad(30, pal::white, 170, hex(0xdcd6ee)), pal::ink, 6);
    // Notched ribbon ends.
    img.fill(polygon({20, 60, 0, 100, 20, 140}), pal::ink);
    // The bar runs from x = 20 to 1300, so the two tips use up the 20 units left on each side and
    // end exactly at the canvas edges.
    img.fill(polygon({1300, 60, 1320, 100, 1300, 140}), pal::ink);
    return img;
}

Image panelCaption(const std::string& text)
{
    // The four shop captions come through here, which keeps them at one size and in one pair of
    // colours whatever the length of the words.
    return captionText(text, 480, 110, pal::white, pal::cream);
}

// Store page buttons: a framed picture.
Image storeTile(RGBA c, void (*content)(Image&, float, float), bool grey)
{
    // content is a plain function pointer, so a tile's picture has to be a free function or a
    // lambda without captures. It gets the point to draw round, not a box, and must keep itself
    // within the tile.
    Image img(420, 390);
    Shape tile = roundRect(14, 10, 392, 370, 44);
    img.shadow(tile, 0, 10, 10, 0.35f);
    img.fillOutlined(tile, vgrad(10, shade(c, 1.3f), 380, shade(c, 0.75f)), pal::ink, 6);
    img.fill(roundRect(34, 28, 352, 120, 30), withAlpha(pal::white, 0.18f));
    // Drawn after the gloss, so the highlight lies on the tile and not across the picture.
    content(img, 210, 200);
    // The grey version is made from the finished tile, so it matches the coloured one in every
    // outline and the two can be swapped in place.
    return grey ? greyed(img) : img;
}

void heroTrio(Image& img, float cx, float cy)
{
    drawHead(img, cx - 95, cy + 30, 62, 7);
    drawHead(img, cx + 95, cy + 30, 62, 12);
    // The middle head comes last and is larger, so it stands in front: the side heads are 95 away
    // from it, less than the sum of the sizes 62 and 78.
    drawHead(img, cx, cy - 15, 78, 9);
}

void missionStack(Image& img, float cx, float cy)
{
    const RGBA cols[3] = {pal::teal, pal::pink, pal::yellow};
    for (int i = 0; i < 3; ++i) {
        // Each tile lies 60 further right and 30 lower than the one before and covers part of it.
        // The last one is centred on (cx + 60, cy + 10), which is where the star goes.
        float x = cx - 60 + i * 60, y = cy - 50 + i * 30;
        // The tile is turned about its own middle, by -12, 0 and 12 degrees, so the tilt does not
        // move it from its place in the stack.
        img.fillOutlined(rotate(roundRect(x - 80, y - 80, 160, 160, 30), x, y, -12 + i * 12.0f), cols[i], pal::ink, 5);
    }
    iconStar(img, cx + 60, cy + 10, 110, pal::yellow);
}

void beanPile(Image& img, float cx, float cy)
{
    // Listed from the bottom row up, three, two and one, because later beans are painted over
    // earlier ones and the upper rows have to rest on the lower ones.
    const float pos[6][2] = {{-90, 60}, {0, 70}, {90, 60}, {-45, 0}, {45, 0}, {0, -65}};
    for (const auto& p : pos) drawCocoaBean(img, cx + p[0], cy + p[1], 130);
}

void giftBox(Image& img, float cx, float cy)
{
    img.fillOutlined(roundRect(cx - 110, cy - 40, 220, 150, 14), pal::pink, pal::ink, 5);
    img.fillOutlined(roundRect(cx - 125, cy - 85, 250, 60, 14), shade(pal::pink, 1.15f), pal::ink, 5);
    // The ribbon has to follow both the box and the lid: its 195 units run from the lid's top at
    // cy - 85 to the box's bottom at cy + 110. The bow is drawn after it and hides its upper end.
    img.fill(roundRect(cx - 18, cy - 85, 36, 195, 4), pal::yellow);
    img.fillOutlined(ellipse(cx - 45, cy - 110, 45, 25), pal::yellow, pal::ink, 5);
    img.fillOutlined(ellipse(cx + 45, cy - 110, 45, 25), pal::yellow, pal::ink, 5);
    img.fillOutlined(circle(cx, cy - 105, 18), shade(pal::yellow, 0.9f), pal::ink, 4);
}

// friends is expected to be 1, 3 or 5. It decides the card's colour, the number of heads, the
// caption's text key and the amount painted on the card, so another step needs a look at each of
// these.
Image referralCard(int friends, bool grey, Lang lang)
{
    Image img(440, 560);
    RGBA c = friends == 1 ? pal::teal : friends == 3 ? pal::purple : pal::orange;
    Shape card = roundRect(14, 10, 412, 530, 44);
    img.shadow(card, 0, 10, 10, 0.35f);
    img.fillOutlined(card, vgrad(10, shade(c, 1.25f), 540, shade(c, 0.7f)), pal::ink, 6);
    for (int i = 0; i < friends; ++i) {
        // Centres the row on x = 220. Three heads stand at 120, 220 and 320. Five are set closer,
        // at 80, 150, 220, 290 and 360, and drawn smaller so that the outer ones stay on the card.
        float x = 220 + (i - (friends - 1) / 2.0f) * (friends == 5 ? 70 : 100);
        // Every second head sits 40 lower, so neighbours in a close row overlap less. The number i
        // + 1 gives the cards the same first faces.
        drawHead(img, x, 190 + (i % 2) * 40.0f, friends == 5 ? 52 : 64, i + 1);
    }
    // The key is put together from the number, as in art_referral_3, so each friend count in use
    // needs its own text entry.
    std::string label = text(fmt("art_referral_%d", friends), lang);
    Image cap = captionText(label, 380, 90, pal::white, pal::cream);
    img.composite(cap, 30, 300);
    drawCocoaBean(img, 160, 450, 110);
    TextStyle st;
    st.size = 80;
    st.top = pal::yellow;
    st.bottom = pal::orange;
    st.outline = pal::ink;
    st.outlineWidth = 7;
    // The amount is fixed in the picture: +10 on the card for five friends and +5 on the others.
    // It is not read from the game's settings.
    drawText(img, friends == 5 ? "+10" : "+5", 280, 450, 180, 110, st);
    return grey ? greyed(img) : img;
}

// The margin is the same on all four sides, which keeps the four corners alike for slicing. With
// size 64 and a border of 5 the margin is 3.5 and the shape is 57 on a side.
Image nineSlice(RGBA fill, RGBA border, int size, float radius, float borderWidth)
{
    Image img(size, size);
    float o = borderWidth / 2 + 1;
    img.fillOutlined(roundRect(o, o, size - 2 * o, size - 2 * o, radius), fill, border, borderWidth);
    return img;
}

// The dialogs' box, drawn as a nine-slice with 15-unit corners: an ink edge, a gold rim lit from above, the
// menus' purple deepening downwards (the middle slice stretches the gradient over the whole box) and a gloss
// line under the top rim.
Image dialogBox()
{
    const float size = 64;
    Image img(static_cast<int>(size), static_cast<int>(size));
    // The corner curve must end within the 15-unit corner slices, or it would be stretched with
    // the sides. A margin of 1 and a radius of 13 end it at 14.
    Shape edge = roundRect(1, 1, size - 2, size - 2, 13);
    img.fill(edge, pal::ink);
    // The layers are painted from the outside in, each covering all but a rim of the one before.
    // Shrinking by 3 leaves 3 units of ink, and shrinking by 8 leaves 5 units of gold.
    img.fill(grow(edge, -3), vgrad(3, shade(pal::yellow, 1.15f), size - 3, pal::orange));
    img.fill(grow(edge, -8), vgrad(8, hex(0x4a3390), size - 8, hex(0x1f1240)));
    // The gloss spans y 10 to 13, inside the top slice, so it keeps its thickness however tall the
    // box is stretched.
    img.fill(roundRect(10, 10, size - 20, 3, 1.5f), withAlpha(pal::white, 0.3f));
    return img;
}

Image pediaName(int n, Lang lang)
{
    // Thai has its own spelling. The other languages share the Latin one, so their pictures of
    // this frame come out alike.
    const CharacterName& cn = characterName(n);
    return captionText(lang == Th ? cn.thai : cn.latin, 460, 110, pal::yellow, pal::orange);
}

// Shown at twice its size and dimmed behind the description, so a small picture is enough.
Image pediaPicture(int n)
{
    Image img(220, 316);
    drawBody(img, 110, 8, 300, n);
    return img;
}

// ---- statement icons -------------------------------------------------------------------------------------

Image missionTile(int n)
{
    static const uint32_t cols[12] = {0x3a86ff, 0xff4f79, 0xffb020, 0x8e5cf0, 0xc0603a, 0x2ec4b6,
                                      0xe63946, 0x5bd15b, 0xff8a1f, 0x45c8e8, 0x7a4a2a, 0xb07cf0};
    Image img(380, 380);
    // n must be 1 to 12, since it indexes the twelve colours directly. A new statement needs a
    // colour here as well as a case below.
    RGBA c = hex(cols[n - 1]);
    Shape tile = roundRect(12, 10, 356, 356, 54);
    img.shadow(tile, 0, 8, 8, 0.35f);
    img.fillOutlined(tile, vgrad(10, shade(c, 1.3f), 366, shade(c, 0.72f)), pal::ink, 6);
    img.fill(roundRect(30, 26, 320, 110, 40), withAlpha(pal::white, 0.16f));
    // The tile's middle is at (190, 188). The motifs are laid out round a point 10 higher.
    const float cx = 190, cy = 178;
    // The lettering shared by the cases that write on the tile. It is local to the call, so a case
    // may change it without touching the other tiles.
    TextStyle big;
    big.size = 96;
    big.outline = pal::ink;
    big.outlineWidth = 8;
    big.shadowOffset = 5;
    switch (n) {
    case 1:
        drawText(img, "3+4=7", cx, cy, 320, 160, big);
        break;
    case 2: {
        const RGBA cc[3] = {pal::red, hex(0x00a0ff), pal::yellow};
        // Three nested boxes, largest first: a blue frame, a black band 12 further in and a red
        // box another 18 in. Each one covers the middle of the last.
        img.fillOutlined(roundRect(cx - 120, cy - 75, 240, 150, 14), cc[1], pal::ink, 6);
        img.fill(roundRect(cx - 108, cy - 63, 216, 126, 8), hex(0x000000));
        img.fill(roundRect(cx - 90, cy - 45, 180, 90, 6), cc[0]);
        break;
    }
    case 3:
        drawHead(img, cx - 95, cy + 40, 48, 2);
        drawHead(img, cx + 95, cy + 40, 48, 5);
        // The logo is 170 wide, so cx - 85 centres it between the two heads. It is composited
        // after them and lies on top where they meet.
        img.composite(studioLogo().scaled(170, 170), static_cast<int>(cx - 85), static_cast<int>(cy - 120));
        break;
    case 4: {
        Image body = bodyPicture(3);
        // The body is 120 wide and starts at cx - 75, so its middle is at cx - 15, the same x as
        // the lens ring drawn round it next.
        img.composite(body.scaled(120, 176), static_cast<int>(cx - 75), static_cast<int>(cy - 95));
        img.fill(ring(cx - 15, cy - 10, 85, 22), hex(0xdfe6ee));
        img.fill(ring(cx - 15, cy - 10, 85, 6), pal::ink);
        img.fillOutlined(capsule(cx + 50, cy + 55, cx + 120, cy + 125, 18), pal::cocoa, pal::ink, 5);
        break;
    }
    case 5:
        drawHead(img, cx - 100, cy, 55, 6);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col) {
                // Odd rows move left by 28, half the column step of 56, which gives the brick
                // bond.
                float x = cx - 40 + col * 56 - (row % 2) * 28, y = cy - 110 + row * 45;
                // The first brick of an odd row would start at cx - 68 and is held at cx - 50, so
                // the wall does not stick out towards the head. The next brick, at cx - 12, is
                // painted later and covers the overlap.
                img.fillOutlined(roundRect(std::max(cx - 50, x), y, 52, 40, 6), hex(0xc0603a), hex(0x6b3322), 3);
            }
        break;
    case 6:
        drawHead(img, cx - 110, cy + 20, 32, 1);
        drawHead(img, cx, cy + 5, 62, 4);
        drawHead(img, cx + 110, cy + 20, 32, 5);
        break;
    case 7:
        img.fill(roundRect(cx + 30, cy - 120, 110, 250, 12), withAlpha(pal::red, 0.55f));
        // Hazard stripes cut to the zone's rectangle. Each is 300 long because, tilted by 30
        // degrees, it still has to reach from above the zone's top to below its bottom: about 121
        // up and 139 down from cy, against 120 and 130.
        for (int i = 0; i < 5; ++i)
            img.fill(intersect(rotate(roundRect(cx + 10 + i * 40, cy - 140, 18, 300, 0), cx + 10 + i * 40, cy, 30),
                               roundRect(cx + 30, cy - 120, 110, 250, 12)),
                     withAlpha(pal::yellow, 0.7f));
        drawHead(img, cx - 70, cy, 55, 3);
        // Two short streaks to the left of the head suggest that it is running towards the zone.
        img.fill(capsule(cx - 170, cy - 10, cx - 135, cy - 10, 5), withAlpha(pal::white, 0.8f));
        img.fill(capsule(cx - 165, cy + 15, cx - 135, cy + 15, 5), withAlpha(pal::white, 0.8f));
        break;
    case 8:
        drawHead(img, cx - 100, cy + 10, 48, 8);
        drawHead(img, cx, cy + 10, 48, 8);
        drawHead(img, cx + 100, cy + 10, 48, 8);
        break;
    case 9:
        big.size = 120;
        drawText(img, "ABC", cx, cy, 320, 170, big);
        break;
    case 10:
        img.composite(alienPicture(1).scaled(170, 196), static_cast<int>(cx - 85), static_cast<int>(cy - 100));
        break;
    case 11:
        // The three holes go first, then the head over the middle one, then the patch that hides
        // the lower part.
        for (int i = 0; i < 3; ++i) img.fillOutlined(ellipse(cx - 110 + i * 110, cy + 95, 48, 16), hex(0x2a1a10), pal::ink, 4);
        drawHead(img, cx, cy + 20, 55, 2);
        // A patch in a darker tone of the tile, painted over whatever the head and the middle hole
        // show below cy + 96, so the head seems to rise out of the hole. Above that line the paint
        // has alpha 0 and leaves the picture alone.
        img.fill(roundRect(cx - 60, cy + 95, 120, 60, 0), [&](float, float y) { return withAlpha(shade(c, 0.85f), y > cy + 96 ? 1.0f : 0.0f); });
        break;
    case 12: {
        for (int i = 0; i < 7; ++i) {
            // Integer division makes two rows. Aliens 0 to 3 stand from cx - 105 to cx + 105, and
            // aliens 4 to 6 stand 80 lower, moved by half a step to cx - 70, cx and cx + 70.
            float x = cx - 105 + (i % 4) * 70 + (i / 4) * 35, y = cy - 40 + (i / 4) * 80;
            // i % 5 goes round the five alien pictures, so the seven places show numbers 1 to 5
            // and then 1 and 2 again. Half of 78 x 90 is taken off to centre each on its point.
            img.composite(alienPicture(1 + i % 5).scaled(78, 90), static_cast<int>(x - 39), static_cast<int>(y - 45));
        }
        TextStyle s = big;
        s.size = 70;
        drawText(img, ">20", cx + 100, cy - 95, 140, 90, s);
        break;
    }
    default:
        break;
    }
    return img;
}

// ---- in-game pieces ------------------------------------------------------------------------------------

// The touch areas draw this above the statements' lower layers, so it frames the play area and stays clear in
// the middle: a gold rail along its outer edge (the inner edge meets the other player's at the screen's middle,
// where the statements draw) and only a faint tint near it. Tall enough that the rail runs 460 units from the
// middle, clear of the magnifier's frame; the character choice centres it on the middle, where its rails, 240
// units out, leave room for the title and the tap key's hint between them.
Image battleBand()
{
    const float height = 520, rail = height - 20;
    Image img(1536, static_cast<int>(height));
    // Fades the band out towards both side edges: 0 at the edge, 0.5 at 130 units in and full
    // strength from 260 units in, so the band has no hard end on a wider screen.
    auto fadeAcross = [](float x) { return std::min(1.0f, std::min(x, 1536 - x) / 260.0f); };
    img.fill(roundRect(0, 14, 1536, height - 28, 0), [&](float x, float y) {
        // Distance from the rail's lower edge, in steps of 110 units: 0 at y = 506 and 1 at y =
        // 396. At y = 451 the tint has half its full alpha of 0.16, and from 396 upwards the max
        // below keeps it at 0, which leaves the middle clear.
        float edge = (rail + 6 - y) / 110.0f;
        float a = 0.16f * std::max(0.0f, 1 - edge) * fadeAcross(x);
        return withAlpha(hex(0x8e5cf0), a);
    });
    img.fill(roundRect(0, rail, 1536, 6, 3), [&](float x, float) { return withAlpha(pal::yellow, 0.95f * fadeAcross(x)); });
    // A small diamond in the middle of the rail.
    img.fillOutlined(polygon({768, rail - 9, 780, rail + 3, 768, rail + 15, 756, rail + 3}), pal::yellow, pal::ink, 3);
    return img;
}

// The colour rule paints its frame, band and box into a 500 x 200 canvas; these sit under and over it so it
// reads as a screen set in the game's panels: a bezel with an ink edge and a gold rim round an ink recess that
// shows 6 units round the canvas, and over the box a glint. The box is seen upside down by one of the players,
// so both are lit the same either way up: lighter at both long edges, the glint a band through the middle.
Paint bothWaysUp(float y0, float y1, const RGBA& edge, const RGBA& middle)
{
    // The values are captured by copy, as the paint is used after this call has returned. y0 and
    // y1 must differ, because their difference is the divisor.
    return [=](float, float y) {
        // t is 1 at both y0 and y1 and 0 half way between, so the result is the same counted from
        // either end. Squaring it keeps the middle tone broad: a quarter of the way in, t is 0.5
        // and the mix takes a quarter of the edge colour.
        const float t = std::fabs((y - y0) / (y1 - y0) * 2 - 1);
        return mix(middle, edge, t * t);
    };
}

Image colourBoxBezel()
{
    // The 500 x 200 canvas with 40 units added on every side. The measures below mirror about the
    // middle at (290, 140), and a change on one side needs the same on the other, or the bezel
    // looks different to the two players.
    Image img(580, 280);
    Shape plate = roundRect(6, 9, 568, 262, 44);
    // The shadow has no offset, since one falling downwards would fall upwards for the player on
    // the other side.
    img.shadow(plate, 0, 0, 10, 0.45f);
    img.fillOutlined(plate, bothWaysUp(9, 271, hex(0x5a40a8), hex(0x24164a)), pal::ink, 6);
    // Subtracting a box that is 5 smaller on each side leaves just the rim, so the plate's
    // gradient is not covered inside it.
    img.fill(subtract(roundRect(15, 18, 550, 244, 36), roundRect(20, 23, 540, 234, 32)), withAlpha(pal::yellow, 0.9f));
    img.fill(roundRect(34, 34, 512, 212, 8), pal::ink);
    // Studs at the four corners. 24 + 556 is the width and 26 + 254 the height, so they fall on
    // each other when the bezel is turned by 180 degrees.
    for (float x : {24.0f, 556.0f}) {
        for (float y : {26.0f, 254.0f}) img.fillOutlined(circle(x, y, 5), pal::yellow, pal::ink, 2);
    }
    return img;
}

Image colourBoxGloss()
{
    Image img(500, 200);
    // The coloured box inside the canvas, 20 units in from each side. It also clips the two
    // glints, so no light falls on the band round it.
    const Shape box = roundRect(20, 20, 460, 160, 0);
    img.fill(box, bothWaysUp(20, 180, withAlpha(pal::white, 0.22f), withAlpha(pal::white, 0.0f)));
    // The corners come in pairs that add up to (500, 200), such as (215, 20) and (285, 180), so
    // this slanted band looks the same turned upside down.
    img.fill(intersect(polygon({215, 20, 300, 20, 285, 180, 200, 180}), box), withAlpha(pal::white, 0.2f));
    img.fill(intersect(polygon({318, 20, 340, 20, 325, 180, 303, 180}), box), withAlpha(pal::white, 0.14f));
    return img;
}

// The zone rule's alarm, over its half-transparent red: a nine-slice frame (40-unit insets) with an ink edge, a
// hot rim and a glow fading inwards, and hazard tape along its top and bottom, like the zone's own stripes.
Image alarmFrame()
{
    const float size = 128;
    Image img(static_cast<int>(size), static_cast<int>(size));
    Shape edge = roundRect(2, 2, size - 4, size - 4, 24);
    // Rims are cut out as rings instead of being painted over one another, because the middle has
    // to stay transparent for what lies below the frame.
    img.fill(subtract(edge, grow(edge, -5)), pal::ink);
    img.fill(subtract(grow(edge, -5), grow(edge, -13)), hex(0xff6a4c));
    Shape inner = grow(edge, -13);
    img.fill(inner, [size](float x, float y) {
        // Distance from the rim's inner edge, which lies 2 + 13 = 15 units from the canvas edge.
        // The glow starts there at 0.55 and is gone 26 units further in, at 41, so it fits the
        // 40-unit insets and next to none of it reaches the stretched middle.
        const float d = std::min(std::min(x, size - x), std::min(y, size - y)) - 15;
        return withAlpha(hex(0xff5a3c), 0.55f * std::max(0.0f, 1 - d / 26));
    });
    return img;
}

Image hazardTape()
{
    Image img(1150, 56);
    Shape tape = roundRect(0, 4, 1150, 48, 10);
    img.fill(tape, pal::yellow);
    // Stripes 22 wide every 44 units, leaning 28 to the right. Starting at -1 fills the left end:
    // that stripe's foot lies outside the tape, but its top reaches x = 6.
    for (int i = -1; i < 30; ++i) {
        const float x = i * 44.0f;
        img.fill(intersect(polygon({x, 52, x + 22, 52, x + 50, 4, x + 28, 4}), tape), hex(0x1c1830));
    }
    // The ink edge goes on last so that it runs unbroken over the stripes.
    img.fill(subtract(tape, grow(tape, -3)), pal::ink);
    return img;
}

// A ring of five segments, of which as many are lit as the size of s. s should be -5 to 5 and not
// 0, which would give a ring in the loss colour with nothing lit.
Image scorePicture(int s)
{
    Image img(200, 200);
    RGBA c = s > 0 ? pal::green : pal::red;
    int n = std::abs(s);
    for (int i = 0; i < 5; ++i) {
        // Segments begin at the top and take 72 degrees each. 0.08 radians are left out at either
        // end, so the gap between two neighbours is 0.16.
        float a0 = -kPi / 2 + i * 2 * kPi / 5 + 0.08f, a1 = a0 + 2 * kPi / 5 - 0.16f;
        std::vector<float> pts;
        for (int k = 0; k <= 8; ++k) {
            float a = a0 + (a1 - a0) * k / 8;
            pts.push_back(100 + std::cos(a) * 96);
            pts.push_back(100 + std::sin(a) * 96);
        }
        // The inner arc is walked backwards. The points then go once round the segment, where the
        // same direction as before would make the outline cross itself.
        for (int k = 8; k >= 0; --k) {
            float a = a0 + (a1 - a0) * k / 8;
            pts.push_back(100 + std::cos(a) * 76);
            pts.push_back(100 + std::sin(a) * 76);
        }
        // Gains fill clockwise from the top, losses the other way round.
        bool lit = s > 0 ? i < n : i >= 5 - n;
        // With s = 2 segments 0 and 1 are lit, the first two clockwise from the top. With s = -2
        // it is segments 3 and 4, the first two the other way round.
        img.fill(polygon(pts), lit ? c : withAlpha(pal::ink, 0.55f));
    }
    return img;
}

Image burst(RGBA c, bool good)
{
    Image img(280, 280);
    std::vector<float> pts;
    // 24 points in steps of 15 degrees, in turn 135 and 95 from the middle, make a star of 12
    // spikes.
    for (int i = 0; i < 24; ++i) {
        float a = i * kPi / 12, r = i % 2 ? 95 : 135;
        pts.push_back(140 + std::cos(a) * r);
        pts.push_back(140 + std::sin(a) * r);
    }
    img.fill(circle(140, 140, 138), radial(140, 140, 138, withAlpha(c, 0.5f), withAlpha(c, 0)));
    img.fillOutlined(polygon(pts), withAlpha(shade(c, 1.2f), 0.9f), withAlpha(pal::white, 0.9f), 5);
    // The sign inside depends on good, not on the colour, so right and wrong can be told apart
    // without seeing green or red.
    if (good)
        img.fillOutlined(unite(capsule(95, 145, 125, 178, 16), capsule(125, 178, 188, 100, 16)), pal::white, pal::ink, 5);
    else
        img.fillOutlined(unite(capsule(100, 100, 180, 180, 16), capsule(100, 180, 180, 100, 16)), pal::white, pal::ink, 5);
    return img;
}

Image ansBox()
{
    Image img(230, 230);
    Shape box = roundRect(15, 12, 200, 200, 40);
    img.shadow(box, 0, 8, 8, 0.4f);
    img.fillOutlined(box, vgrad(12, hex(0x4a3380), 212, hex(0x24164a)), pal::yellow, 8);
    // The ring shares the box's middle: 15 + 100 across and 12 + 100 down.
    img.fill(ring(115, 112, 90, 3), withAlpha(pal::white, 0.15f));
    return img;
}

// Opaque: the heads of the rules pass under the pillars on a wide screen and must not show through.
Image sidePillar()
{
    Image img(200, 1000);
    Shape p = roundRect(0, 0, 200, 1000, 30);
    // This fully opaque layer is what hides the things behind. The lamps and edge lines are partly
    // transparent and must come after it.
    img.fill(p, hgrad(0, hex(0x1f1240), 200, hex(0x3b2670)));
    // Twelve lamps from y = 60 to 940, as far from the top as from the bottom, yellow first and
    // pink every second one.
    for (int i = 0; i < 12; ++i) img.fill(circle(100, 60 + i * 80.0f, 16), withAlpha(i % 2 ? pal::pink : pal::yellow, 0.85f));
    img.fill(roundRect(0, 0, 10, 1000, 5), withAlpha(pal::yellow, 0.8f));
    img.fill(roundRect(190, 0, 10, 1000, 5), withAlpha(pal::yellow, 0.8f));
    return img;
}

Image resultBanner(const std::string& word, bool won)
{
    Image img(900, 320);
    RGBA c = won ? pal::yellow : hex(0x8d8aa9);
    if (won) {
        // Sixteen rays, one every 22.5 degrees and about 9 degrees wide, for a win. They go first
        // so that the ribbon and the word lie over them.
        for (int i = 0; i < 16; ++i) {
            float a = i * kPi / 8, b = a + 0.16f;
            img.fill(polygon({450, 170, 450 + 500 * std::cos(a), 170 + 500 * std::sin(a), 450 + 500 * std::cos(b),
                              170 + 500 * std::sin(b)}),
                     [](float x, float y) {
                         // The light falls from 0.35 at the centre to 0 at a distance of 440. The
                         // picture's sides are 450 away, so the rays end softly before them, while
                         // the top and bottom edges cut through them.
                         float d = std::hypot(x - 450, y - 170);
                         return withAlpha(pal::yellow, 0.35f * std::max(0.0f, 1 - d / 440));
                     });
        }
    }
    Shape ribbon = roundRect(60, 110, 780, 150, 30);
    img.shadow(ribbon, 0, 10, 10, 0.4f);
    img.fillOutlined(ribbon, vgrad(110, won ? pal::pink : hex(0x5a5670), 260, won ? shade(pal::pink, 0.7f) : hex(0x3a3650)), pal::ink, 7);
    TextStyle st;
    st.size = 190;
    st.top = pal::white;
    st.bottom = c;
    st.outline = pal::ink;
    st.outlineWidth = 14;
    st.shadowOffset = 10;
    drawText(img, word, 450, 165, 860, 300, st);
    return img;
}

// The lit and the dark lamp share the housing and the lens measures, so exchanging one frame for
// the other changes the light and nothing moves.
Image trafficLight(RGBA c, bool lit)
{
    Image img(230, 230);
    Shape housing = roundRect(10, 10, 210, 210, 50);
    img.fillOutlined(housing, vgrad(10, hex(0x3a3450), 220, hex(0x1c1830)), pal::ink, 6);
    if (lit) {
        img.fill(circle(115, 115, 100), radial(115, 115, 100, withAlpha(c, 0.8f), withAlpha(c, 0)));
        // The gradient's centre sits up and to the left of the lens, at (95, 92) instead of (115,
        // 115), which makes the disc look round and lit from above.
        img.fillOutlined(circle(115, 115, 78), radial(95, 92, 120, shade(c, 1.5f), c), pal::ink, 5);
        img.fill(ellipse(95, 85, 30, 18), withAlpha(pal::white, 0.6f));
    } else {
        img.fillOutlined(circle(115, 115, 78), radial(95, 92, 120, shade(c, 0.45f), shade(c, 0.25f)), pal::ink, 5);
        img.fill(ellipse(95, 85, 30, 18), withAlpha(pal::white, 0.12f));
    }
    return img;
}

Image magnifier()
{
    // A frame round the 800 x 800 window with a handle at the lower right; the middle stays clear. Nothing
    // reaches further than 450 units from the middle, where the battle's gold rails run past.
    Image img(920, 920);
    const float c = 455, inner = 400, outer = 440;
    // The rim is a plate with the 800 x 800 window cut out. Its shadow and fill follow the cut
    // shape, so the window stays transparent.
    Shape rim = subtract(roundRect(c - outer, c - outer, 2 * outer, 2 * outer, 100), roundRect(c - inner, c - inner, 2 * inner, 2 * inner, 60));
    // The handle comes before the rim, which then covers its inner end and makes the two look
    // joined.
    img.fillOutlined(capsule(c + outer - 50, c + outer - 50, c + 428, c + 428, 20), vgrad(860, hex(0x9a5a30), 950, hex(0x5a3018)), pal::ink, 6);
    img.shadow(rim, 0, 8, 10, 0.35f);
    img.fillOutlined(rim, vgrad(c - outer, hex(0xf2f5fa), c + outer, hex(0x9aa6b8)), pal::ink, 7);
    img.fill(subtract(roundRect(c - inner, c - inner, 2 * inner, 2 * inner, 60), roundRect(c - inner + 8, c - inner + 8, 2 * inner - 16, 2 * inner - 16, 56)),
             withAlpha(pal::white, 0.6f));
    // Glass glint in a corner.
    img.fill(capsule(c - 340, c - 250, c - 250, c - 340, 10), withAlpha(pal::white, 0.55f));
    return img;
}

Image brickWall()
{
    Image img(560, 660);
    const float bw = 120, bh = 56;
    img.fill(roundRect(0, 0, 560, 660, 16), hex(0x6b3322));
    // Columns start at -1 because the odd rows are shifted right by half a brick, 60 units. Their
    // brick -1 begins at x = -64 and fills the gap at the left.
    for (int row = 0; row < 11; ++row)
        for (int col = -1; col < 6; ++col) {
            float x = col * (bw + 8) + (row % 2 ? bw / 2 : 0) + 4, y = row * (bh + 8) + 4;
            // The tone varies by a formula and not by chance, so the wall is the same in each run.
            // It takes five steps from 0.85 to 1: row 1, column 0 gives 7 % 5 = 2 and so 0.925.
            float shadeF = 0.85f + 0.15f * (((row * 7 + col * 3) % 5) / 4.0f);
            // Cuts the bricks at the wall's ends to its rounded inside, 4 units in, so none
            // reaches past the wall.
            Shape brick = intersect(roundRect(x, y, bw, bh, 8), roundRect(4, 4, 552, 652, 14));
            img.fill(brick, vgrad(y, shade(hex(0xd0704a), shadeF * 1.1f), y + bh, shade(hex(0xb0553a), shadeF)));
        }
    img.fill(subtract(roundRect(0, 0, 560, 660, 16), roundRect(6, 6, 548, 648, 12)), pal::ink);
    return img;
}

Image warningZone()
{
    Image img(307, 760);
    Shape zone = roundRect(0, 0, 307, 760, 24);
    img.fill(zone, withAlpha(pal::red, 0.35f));
    // The stripes climb 177 units over the width of 307, about 30 degrees. The range runs well
    // past both ends so that the slanted stripes also fill the corners.
    for (int i = -6; i < 20; ++i) {
        float y = i * 70.0f;
        Shape stripe = polygon({0, y, 307, y - 177, 307, y - 140, 0, y + 37});
        // Cutting the stripe with the zone minus its inner box keeps it in a border 26 units wide,
        // and the middle shows just the red tint.
        img.fill(intersect(stripe, subtract(zone, roundRect(26, 26, 255, 708, 14))), pal::yellow);
        img.fill(intersect(shift(stripe, 0, 37), subtract(zone, roundRect(26, 26, 255, 708, 14))), hex(0x1c1830));
    }
    img.fill(subtract(zone, grow(zone, -3)), pal::ink);
    // Exclamation mark in the middle.
    img.fillOutlined(polygon({153, 300, 118, 150, 188, 150}), pal::white, pal::ink, 6);
    // As wide as the wedge, 70 units, this covers its flat top at y = 150 and rounds off the mark.
    img.fillOutlined(roundRect(118, 120, 70, 60, 30), pal::white, pal::ink, 6);
    img.fillOutlined(circle(153, 350, 28), pal::white, pal::ink, 6);
    return img;
}

Image clickFlash()
{
    Image img(64, 64);
    img.fill(circle(32, 32, 30), radial(32, 32, 30, withAlpha(pal::white, 0.9f), withAlpha(pal::yellow, 0.0f)));
    img.fill(ring(32, 32, 24, 4), withAlpha(pal::white, 0.9f));
    return img;
}

Image timeBar()
{
    Image img(20, 60);
    img.fill(roundRect(1, 1, 18, 58, 9), vgrad(0, pal::yellow, 60, pal::orange));
    img.fill(roundRect(4, 4, 5, 52, 2.5f), withAlpha(pal::white, 0.5f));
    return img;
}

Image correctBadge()
{
    Image img(240, 240);
    iconStar(img, 120, 124, 240, pal::yellow);
    img.fillOutlined(unite(capsule(85, 128, 110, 155, 12), capsule(110, 155, 160, 95, 12)), pal::white, pal::ink, 4);
    return img;
}

Image redPixel(int size)
{
    Image img(size, size);
    img.clear(hex(0xff0000));
    return img;
}

Image ticket(Lang lang)
{
    Image img(760, 440);
    // The notches are circles centred on the ticket's left and right edges, so half of each bites
    // into the card. Cutting them out of the shape makes the shadow and the outline follow them.
    Shape t = subtract(roundRect(20, 20, 720, 400, 40), unite(circle(20, 220, 50), circle(740, 220, 50)));
    img.shadow(t, 0, 10, 10, 0.35f);
    img.fillOutlined(t, vgrad(20, pal::yellow, 420, pal::orange), pal::ink, 7);
    // Dots from y = 70 to 374 mark where the stub tears off. The words stay to the left of x = 560
    // and the duration to the right.
    for (int i = 0; i < 9; ++i) img.fill(circle(560, 70 + i * 38.0f, 6), withAlpha(pal::ink, 0.6f));
    img.composite(captionText(text("art_daypass", lang), 480, 130, pal::white, pal::cream), 50, 60);
    TextStyle st;
    st.size = 44;
    st.top = st.bottom = pal::ink;
    drawText(img, text("art_daypass_info", lang), 290, 300, 470, 160, st, true);
    TextStyle big;
    big.size = 120;
    big.outline = pal::ink;
    big.outlineWidth = 8;
    // Written as it stands and not taken from the texts, so it is the same in every language.
    drawText(img, "24h", 650, 220, 170, 150, big);
    return img;
}

Image videoButton(Lang lang)
{
    // The button is made without a label because its words have to share the width with the play
    // sign: the sign is centred at 80, and the text gets the 330 units from 115 to 445.
    Image img = pillButton(480, 160, pal::green, "", State::Normal);
    iconPlay(img, 80, 70, 110, pal::white);
    TextStyle st;
    st.size = 60;
    st.outline = pal::ink;
    st.outlineWidth = 5;
    st.shadowOffset = 3;
    drawText(img, text("watch_video", lang), 280, 72, 330, 110, st);
    return img;
}

Image langPill(const std::string& label, RGBA c)
{
    return pillButton(240, 130, c, label, State::Normal, 52);
}

Image gameLogo(int part)
{
    // 1 is the name plate and 2 the row of heads. Any other value falls through to the burst with
    // VS, which the manifest asks for as 3.
    if (part == 1) {
        Image img(1150, 380);
        TextStyle st;
        st.size = 240;
        st.top = pal::yellow;
        st.bottom = pal::orange;
        st.outline = pal::ink;
        st.outlineWidth = 18;
        st.shadowOffset = 14;
        Shape plate = roundRect(40, 50, 1070, 290, 80);
        img.shadow(plate, 0, 12, 14, 0.4f);
        img.fillOutlined(plate, vgrad(50, pal::pink, 340, shade(pal::purple, 0.8f)), pal::ink, 10);
        drawText(img, "ZANTRIX", 575, 190, 1020, 300, st);
        return img;
    }
    if (part == 2) {
        Image img(1000, 300);
        // Characters 1, 4, 7, 10, 13 and 16, so the row shows a spread of them. Every second head
        // sits 20 lower.
        for (int i = 0; i < 6; ++i) drawHead(img, 110 + i * 156.0f, 170 + (i % 2) * 20.0f, 82, 1 + i * 3);
        return img;
    }
    Image img(520, 380);
    std::vector<float> pts;
    for (int i = 0; i < 20; ++i) {
        // Ten spikes on a circle stretched by 1.3 in x. The tips reach 234 to each side and 180 up
        // and down, which leaves room for the outline of 8 on the 520 x 380 canvas.
        float a = i * kPi / 10, r = i % 2 ? 120 : 180;
        pts.push_back(260 + std::cos(a) * r * 1.3f);
        pts.push_back(190 + std::sin(a) * r);
    }
    img.fillOutlined(polygon(pts), vgrad(0, pal::yellow, 380, pal::orange), pal::ink, 8);
    TextStyle st;
    st.size = 190;
    st.top = pal::white;
    st.bottom = pal::cream;
    st.outline = pal::ink;
    st.outlineWidth = 14;
    st.shadowOffset = 8;
    drawText(img, "VS", 260, 190, 360, 260, st);
    return img;
}

// ---- stand-alone pictures ------------------------------------------------------------------------------

Image menuBackground()
{
    Image img(1536, 2048);
    // The rectangle reaches 10 units past the canvas on every side. Edges are anti-aliased, so one
    // lying on the border could leave the outermost pixels partly transparent. Its rounding plays
    // no part either.
    img.fill(roundRect(-10, -10, 1556, 2068, 0), vgrad(0, hex(0x1a0f3a), 2048, hex(0x4a2a7a)));
    // Soft stage glow and stars.
    img.fill(circle(768, 2048, 1100), radial(768, 2048, 1100, withAlpha(pal::pink, 0.35f), withAlpha(pal::pink, 0)));
    // A fixed start value gives the same stars in each run, so the file's bytes do not change from
    // one build to the next.
    unsigned seed = 12345;
    for (int i = 0; i < 140; ++i) {
        // The unsigned product is meant to wrap round. The lowest bits of such a generator repeat
        // after a few steps, hence the shift by 8 before each use. A star takes three numbers, for
        // x, y and radius, so another draw in between would move all the later stars.
        seed = seed * 1103515245u + 12345u;
        float x = (seed >> 8) % 1536;
        seed = seed * 1103515245u + 12345u;
        float y = (seed >> 8) % 1500;
        seed = seed * 1103515245u + 12345u;
        float r = 2 + (seed >> 8) % 5;
        img.fill(circle(x, y, r), withAlpha(pal::white, 0.35f + 0.1f * (i % 5)));
    }
    // Nine faint beams from the bottom edge to y = 1200. They lean further the further they stand
    // from the middle: the fifth, i = 4, goes straight up.
    for (int i = 0; i < 9; ++i) {
        float x = i * 200.0f - 40;
        img.fill(polygon({x, 2048, x + 120, 2048, x + 60 + (i - 4) * 60.0f, 1200}), withAlpha(pal::white, 0.03f));
    }
    return img;
}

// One player's copy of the rules: a title and four rows, each with its picture.
Image tutorialPanel(Lang lang)
{
    Image img(1100, 490);
    Shape panel = roundRect(10, 8, 1080, 470, 44);
    img.shadow(panel, 0, 6, 10, 0.4f);
    img.fillOutlined(panel, vgrad(8, hex(0x3b2670), 478, hex(0x1f1240)), pal::yellow, 7);
    img.composite(titleText(text("art_tutorial_title", lang), 760, 92), 170, 22);
    TextStyle st;
    st.size = 56;
    st.outline = pal::ink;
    st.outlineWidth = 4;
    const char* keys[4] = {"art_tutorial_1", "art_tutorial_2", "art_tutorial_3", "art_tutorial_4"};
    std::vector<std::string> lines;
    for (const char* k : keys) lines.push_back(text(k, lang));
    // One size for the four rows, so that they look alike even where a single line is long. It has
    // to be known before the outline, which is set to 8 percent of it on the next line.
    st.size = commonTextSize(lines, 860, 78, st, true);
    st.outlineWidth = st.size * 0.08f;
    const float rows[4] = {163, 245, 327, 409};
    for (int i = 0; i < 4; ++i) {
        Image t = renderText(lines[i], st, 860, Align::Left);
        // Each line is centred on its row by its own height, since rendered texts can differ in
        // height.
        img.composite(t, 190, static_cast<int>(rows[i] - t.height() / 2.0f));
    }
    // Row pictures: a rule label, a right tap, a wrong tap, the race to five.
    TextStyle q = st;
    q.size = 56;
    img.fillOutlined(roundRect(62, rows[0] - 32, 96, 64, 16), pal::teal, pal::ink, 4);
    drawText(img, "?", 110, rows[0], 70, 60, q);
    // 78 wide and set at 71, so its middle is at x = 110 like the other row pictures. 39 is half
    // its height.
    img.composite(burst(pal::green, true).scaled(78, 78), 71, static_cast<int>(rows[1]) - 39);
    img.composite(burst(pal::red, false).scaled(78, 78), 71, static_cast<int>(rows[2]) - 39);
    iconStar(img, 110, rows[3], 76, pal::yellow);
    return img;
}

// Turns the picture by 180 degrees by mirroring it both ways, so words stay readable upside down
// where a single mirroring would reverse them. The size stays the same.
Image turned(const Image& src)
{
    Image out(src.width(), src.height());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            // For the 1100 x 490 panel, the target's pixel (0, 0) comes from (1099, 489).
            const float* from = src.pixel(src.width() - 1 - x, src.height() - 1 - y);
            float* to = out.pixel(x, y);
            for (int c = 0; c < 4; ++c) to[c] = from[c];
        }
    }
    return out;
}

// The tutorial stands between the players, turned for the top one like the rest of the top half: the copy
// at the picture's bottom reads upright for the top player, the turned copy above it for the bottom player.
Image tutorial(Lang lang)
{
    // Drawn once and used twice, which keeps the two players' copies identical.
    Image half = tutorialPanel(lang);
    Image img(1100, 1000);
    img.composite(turned(half), 0, 0);
    // 510 is the picture's height less the panel's 490, so this copy ends at the lower edge and 20
    // units stay free between the two.
    img.composite(half, 0, 510);
    return img;
}

// The wait spinner: a round plate in the menus' purple with an ink edge and a gold rim, eight glossy beads
// that grow and warm from the tail to the leading one (it turns clockwise), and a star in the middle. Nothing
// on it shows which way is up, so the turn looks like a turn and not like a wobble.
Image spinner()
{
    Image img(220, 220);
    const float c = 110;
    Shape plate = circle(c, c, 100);
    img.shadow(plate, 0, 6, 8, 0.35f);
    img.fillOutlined(plate, radial(c, c, 100, hex(0x4a3390), hex(0x1f1240)), pal::ink, 6);
    img.fill(ring(c, c, 92, 3), withAlpha(pal::yellow, 0.8f));
    for (int i = 0; i < 8; ++i) {
        // t runs from 0 at the first bead to 1 at the eighth. Angles grow clockwise, so the
        // largest and brightest bead leads the turn and the smallest follows right behind it.
        const float a = i * kPi / 4, t = i / 7.0f;
        // Radii grow from 9 to 17. With its outline the largest bead ends 66 + 17 + 3 = 86 from
        // the middle, inside the gold ring at 92.
        const float x = c + std::cos(a) * 66, y = c + std::sin(a) * 66, r = 9 + 8 * t;
        // Two blends in one: the warm tone goes from pink to yellow, and its share over the purple
        // from 0.35 to 1. The first bead is mostly purple and the last plain yellow.
        const RGBA colour = mix(hex(0x7d5ad0), mix(pal::pink, pal::yellow, t), 0.35f + 0.65f * t);
        img.fillOutlined(circle(x, y, r), radial(x - r * 0.3f, y - r * 0.3f, r * 1.6f, shade(colour, 1.25f), colour),
                         pal::ink, 3);
        img.fill(ellipse(x - r * 0.25f, y - r * 0.35f, r * 0.45f, r * 0.28f), withAlpha(pal::white, 0.55f));
    }
    iconStar(img, c, c + 2, 62, pal::yellow);
    return img;
}

Image makerLogo()
{
    Image img(1152, 1536);
    // Plain white to the edges: the splash's white backdrop continues it below and beside, with no seam.
    img.fill(roundRect(-10, -10, 1172, 1556, 0), pal::white);
    img.fillOutlined(circle(576, 620, 260), radial(500, 540, 420, pal::teal, shade(pal::blue, 0.8f)), pal::ink, 10);
    img.fillOutlined(polygon({430, 500, 576, 800, 722, 500, 660, 500, 576, 680, 492, 500}), pal::white, pal::ink, 8);
    TextStyle st;
    st.size = 170;
    st.top = pal::night;
    st.bottom = pal::purple;
    // The words are taken in English, since the picture's manifest entry is not per language and
    // one file serves everywhere.
    drawText(img, text("art_maker", En), 576, 1040, 1000, 220, st);
    TextStyle sub;
    sub.size = 80;
    sub.top = sub.bottom = pal::grey;
    drawText(img, text("art_maker_sub", En), 576, 1210, 800, 120, sub);
    return img;
}

Image platformLogo()
{
    Image img(1150, 640);
    // Reaches past the canvas as the menu background does, so the picture is opaque up to its last
    // pixel, which a JPEG needs as it has no alpha.
    img.fill(roundRect(-10, -10, 1170, 660, 0), vgrad(0, hex(0x0f1c3a), 640, hex(0x1f3b73)));
    img.fillOutlined(roundRect(120, 200, 240, 240, 60), vgrad(200, pal::teal, 440, pal::blue), pal::white, 8);
    img.fill(roundRect(170, 250, 140, 40, 12), pal::white);
    img.fill(roundRect(220, 250, 40, 150, 12), pal::white);
    TextStyle st;
    st.size = 170;
    st.top = pal::white;
    st.bottom = hex(0xbfe8ff);
    drawText(img, text("art_platform", En), 720, 320, 680, 240, st);
    return img;
}

Image loginButton(Lang lang, bool in)
{
    Image img = pillButton(230, 96, in ? pal::blue : pal::grey, "", State::Normal);
    img.fillOutlined(circle(44, 42, 22), pal::white, pal::ink, 3);
    img.fill(circle(44, 36, 8), pal::blue);
    // The shoulders are a circle reaching down to y = 72, while the white badge ends at 64. The
    // intersection trims them to the badge.
    img.fill(intersect(circle(44, 58, 14), circle(44, 42, 22)), pal::blue);
    TextStyle st;
    st.size = 36;
    st.outline = pal::ink;
    st.outlineWidth = 3;
    drawText(img, text(in ? "art_login" : "art_logout", lang), 138, 44, 150, 70, st);
    return img;
}

Image armaturePiece(int i)
{
    Image img(160, 160);
    if (i == 0) iconStar(img, 80, 82, 150, pal::yellow);
    else img.fill(circle(80, 80, 70), radial(80, 80, 70, withAlpha(pal::white, 0.95f), withAlpha(pal::pink, 0)));
    return img;
}

// The colour rule's cue shapes, one per colour in the rule's order: blue a circle, green a plus, red a
// square, yellow a bow tie, orange a diamond. Each reads the same turned by 180 degrees, because the box is
// seen upside down by one of the players. White with a dark edge, so they read on every colour.
Shape cueShape(int colour, float cx, float cy, float r)
{
    // r is the half size that a shape may fill, and each case scales it a little so that they look
    // equally large. The default takes the diamond, index 4, and would take any number above it. A
    // new shape has to be symmetrical about (cx, cy) to survive the half turn.
    switch (colour) {
    case 0:
        return circle(cx, cy, r * 0.85f);
    case 1:
        return unite(roundRect(cx - r * 0.9f, cy - r * 0.3f, r * 1.8f, r * 0.6f, r * 0.08f),
                     roundRect(cx - r * 0.3f, cy - r * 0.9f, r * 0.6f, r * 1.8f, r * 0.08f));
    case 2:
        return roundRect(cx - r * 0.75f, cy - r * 0.75f, r * 1.5f, r * 1.5f, r * 0.08f);
    case 3:
        return polygon({cx - r, cy - r * 0.75f, cx, cy, cx + r, cy - r * 0.75f, cx + r, cy + r * 0.75f, cx, cy,
                        cx - r, cy + r * 0.75f});
    default:
        return polygon({cx, cy - r, cx + r * 0.8f, cy, cx, cy + r, cx - r * 0.8f, cy});
    }
}

Image colourCue(int colour)
{
    Image img(100, 100);
    // The shape reaches at most 40 from the middle and the outline adds 7, so 3 units stay free to
    // the canvas edge.
    img.fillOutlined(cueShape(colour, 50, 50, 40), pal::white, pal::ink, 7);
    return img;
}

void iconShapes(Image& img, float cx, float cy, float s, RGBA c)
{
    // Four of the five cue shapes in two rows. Centres are 0.4 of s apart across and shapes at
    // most 0.32 wide, so a gap remains for the outlines.
    const float r = s * 0.16f;
    img.fillOutlined(cueShape(0, cx - s * 0.2f, cy - s * 0.16f, r), c, pal::ink, 3);
    img.fillOutlined(cueShape(1, cx + s * 0.2f, cy - s * 0.16f, r), c, pal::ink, 3);
    img.fillOutlined(cueShape(2, cx - s * 0.2f, cy + s * 0.22f, r), c, pal::ink, 3);
    img.fillOutlined(cueShape(3, cx + s * 0.2f, cy + s * 0.22f, r), c, pal::ink, 3);
}

// Off as the sound button shows it: grey, with a red stroke through the shapes, so the state reads
// without telling the colours apart.
void iconShapesOff(Image& img, float cx, float cy, float s, RGBA c)
{
    iconShapes(img, cx, cy, s, c);
    const float a = s * 0.42f;
    // The stroke runs from the lower left to the upper right and is drawn last, across the shapes.
    img.fillOutlined(capsule(cx - a, cy + a, cx + a, cy - a, s * 0.07f), pal::red, pal::ink, 3);
}

// The handicap: a stopwatch, its hand a little past the top.
void iconStopwatch(Image& img, float cx, float cy, float s, RGBA c)
{
    const float r = s * 0.3f;
    // The dial sits a little below the middle to make room for the button on top, whose upper edge
    // then lies 0.41 of s above cy.
    const float y = cy + s * 0.06f;
    img.fillOutlined(roundRect(cx - s * 0.07f, y - r - s * 0.17f, s * 0.14f, s * 0.12f, s * 0.03f), c, pal::ink, 3);
    img.fillOutlined(ring(cx, y, r, s * 0.08f), c, pal::ink, 3);
    // The hand points up and to the right, 0.45 of r across and 0.6 up, which is about 37 degrees
    // past the top.
    img.fillOutlined(capsule(cx, y, cx + r * 0.45f, y - r * 0.6f, s * 0.04f), c, pal::ink, 3);
    img.fillOutlined(circle(cx, y, s * 0.05f), c, pal::ink, 2);
}

// Off as the other switches show it: grey, with a red stroke through.
void iconStopwatchOff(Image& img, float cx, float cy, float s, RGBA c)
{
    iconStopwatch(img, cx, cy, s, c);
    const float a = s * 0.42f;
    img.fillOutlined(capsule(cx - a, cy + a, cx + a, cy - a, s * 0.07f), pal::red, pal::ink, 3);
}

// The painters stored here run after this function has returned. Loop counters and other locals
// must therefore be captured by value, and a reference to one would dangle.
std::vector<SheetDef> buildSheets()
{
    std::vector<SheetDef> s;

    // Shared menu pieces: every menu scene loads this sheet.
    SheetDef mainmenu{"mainmenu", {}};
    // Static because the lambdas below read it without capturing it, when this function's own
    // variables are long gone.
    static const RGBA beamCols[6] = {pal::pink, pal::yellow, pal::teal, pal::teal, pal::yellow, pal::pink};
    // File names count from 1, while the beam's place and colour count from 0, hence the i - 1 in
    // the painter.
    for (int i = 1; i <= 6; ++i)
        mainmenu.frames.push_back(neutral(fmt("settings_lighting_%db.png", i), [i] { return beam(i - 1, 6, 800, 150, beamCols[i - 1], 0.7f); }));
    mainmenu.frames.push_back(neutral("white_bar.png", whiteBar));
    const char* titles[5][2] = {{"title_selectgame.png", "art_title_selectgame"}, {"title_pedia.png", "art_title_pedia"},
                                {"title_shop.png", "art_title_shop"}, {"title_referral.png", "art_title_referral"},
                                {"title_multiplayer.png", "art_title_multiplayer"}};
    for (auto& t : titles) {
        // The key is copied into a string that the closure owns, so the painter does not depend on
        // the table of titles, which is a local.
        std::string key = t[1];
        mainmenu.frames.push_back(worded(t[0], [key](Lang l) { return titleText(text(key, l), 960, 144); }));
    }
    mainmenu.frames.push_back(neutral("button_close.png", [] { return roundButton(150, pal::red, iconClose, State::Normal); }));
    // A name ending in _sm is the pressed look of the button before it. Both must use the same
    // size, colour and icon, or the button would change when touched.
    mainmenu.frames.push_back(neutral("button_close_sm.png", [] { return roundButton(150, pal::red, iconClose, State::Pressed); }));
    mainmenu.frames.push_back(neutral("button_pointer.png", [] { return roundButton(150, pal::teal, iconArrow, State::Normal); }));
    mainmenu.frames.push_back(neutral("button_pointer_sm.png", [] { return roundButton(150, pal::teal, iconArrow, State::Pressed); }));
    mainmenu.frames.push_back(neutral("button_pointer_grey.png", [] { return roundButton(150, pal::teal, iconArrow, State::Grey); }));
    mainmenu.frames.push_back(neutral("button_sound_on.png", [] { return roundButton(150, pal::blue, iconSoundOn, State::Normal); }));
    mainmenu.frames.push_back(neutral("button_sound_on_sm.png", [] { return roundButton(150, pal::blue, iconSoundOn, State::Pressed); }));
    mainmenu.frames.push_back(neutral("button_sound_off.png", [] { return roundButton(150, pal::grey, iconSoundOff, State::Normal); }));
    mainmenu.frames.push_back(neutral("button_sound_off_sm.png", [] { return roundButton(150, pal::grey, iconSoundOff, State::Pressed); }));
    mainmenu.frames.push_back(worded("game_start.png", [](Lang l) { return pillButton(440, 170, pal::green, text("art_start", l), State::Normal); }));
    mainmenu.frames.push_back(neutral("shop_cocoa.png", [] {
        Image img(120, 120);
        drawCocoaBean(img, 60, 60, 130);
        return img;
    }));
    // The captions are frames of their own, apart from the tiles, so the tile pictures hold no
    // words and stay the same for each language.
    mainmenu.frames.push_back(worded("buy_char_t.png", [](Lang l) { return panelCaption(text("art_buy_char", l)); }));
    mainmenu.frames.push_back(worded("buy_statement_t.png", [](Lang l) { return panelCaption(text("art_buy_statement", l)); }));
    mainmenu.frames.push_back(worded("buy_cocoa_t.png", [](Lang l) { return panelCaption(text("art_buy_cocoa", l)); }));
    mainmenu.frames.push_back(worded("special_offer_t.png", [](Lang l) { return panelCaption(text("art_special_offer", l)); }));
    mainmenu.frames.push_back(neutral("buy_char.png", [] { return storeTile(pal::purple, heroTrio, false); }));
    // Two of the tiles have a grey twin, with _g in its name. It is the same call with the last
    // argument true.
    mainmenu.frames.push_back(neutral("buy_char_g.png", [] { return storeTile(pal::purple, heroTrio, true); }));
    mainmenu.frames.push_back(neutral("buy_statement.png", [] { return storeTile(pal::blue, missionStack, false); }));
    mainmenu.frames.push_back(neutral("buy_statement_g.png", [] { return storeTile(pal::blue, missionStack, true); }));
    mainmenu.frames.push_back(neutral("buy_cocoa.png", [] { return storeTile(pal::orange, beanPile, false); }));
    mainmenu.frames.push_back(neutral("special_offer.png", [] { return storeTile(pal::teal, giftBox, false); }));
    // Written out by hand, as neutral() would turn the fourth field on. A nine-slice measures its
    // corners from the canvas edge, so the frame has to keep its full size, transparent margin
    // included.
    mainmenu.frames.push_back({"alert_bg.png", [](Lang) { return dialogBox(); }, false, false, nullptr});
    mainmenu.frames.push_back(worded("alert_yes.png", [](Lang l) { return pillButton(300, 140, pal::green, text("art_yes", l), State::Normal); }));
    mainmenu.frames.push_back(worded("alert_no.png", [](Lang l) { return pillButton(300, 140, pal::red, text("art_no", l), State::Normal); }));
    mainmenu.frames.push_back(worded("mp_invitation.png", [](Lang l) { return pillButton(680, 200, pal::purple, text("art_mp_invitation", l), State::Normal); }));
    mainmenu.frames.push_back(worded("mp_invitefriends.png", [](Lang l) { return pillButton(680, 200, pal::blue, text("art_mp_invitefriends", l), State::Normal); }));
    mainmenu.frames.push_back(worded("mp_quick_play.png", [](Lang l) { return pillButton(680, 200, pal::orange, text("art_mp_quickplay", l), State::Normal); }));
    for (int n = 1; n <= 9; ++n) mainmenu.frames.push_back(worded(fmt("pedia_name_%d.png", n), [n](Lang l) { return pediaName(n, l); }));
    // The sheet is moved into the list and is empty afterwards, so frames have to be added above
    // this line.
    s.push_back(std::move(mainmenu));

    // The main menu's own pieces and the language chooser.
    SheetDef lang{"lang", {}};
    // Each language is named in its own words, so the pills read the same whatever language is set
    // and can be neutral frames.
    const char* names[4] = {"English", "Bahasa", "ไทย", "Melayu"};
    const RGBA langCols[4] = {pal::blue, pal::red, pal::purple, pal::teal};
    for (int i = 0; i < 4; ++i) {
        std::string label = names[i];
        // The colour table is a local without static, so the lambda takes its own copy of the
        // entry.
        RGBA c = langCols[i];
        lang.frames.push_back(neutral(fmt("lang_%d.png", i), [label, c] { return langPill(label, c); }));
    }
    lang.frames.push_back(neutral("button_lang.png", [] { return roundButton(150, pal::yellow, iconGlobe, State::Normal, 2.1f); }));
    static const RGBA menuBeams[6] = {pal::purple, pal::pink, pal::yellow, pal::yellow, pal::pink, pal::purple};
    for (int i = 1; i <= 6; ++i) {
        lang.frames.push_back(neutral(fmt2("screen_menu_light_%d_%d.png", 1, i), [i] { return beam(i - 1, 6, 900, 170, menuBeams[i - 1], 0.75f); }));
        // Set 1 holds the beams and set 2 the lamps of the front row. Both count from 1 in the
        // name.
        lang.frames.push_back(neutral(fmt2("screen_menu_light_%d_%d.png", 2, i), [i] { return lamp(i - 1); }));
    }
    for (int i = 1; i <= 3; ++i) lang.frames.push_back(neutral(fmt("screen_menu_logo%d.png", i), [i] { return gameLogo(i); }));
    lang.frames.push_back({"inputbox.png", [](Lang) { return nineSlice(pal::white, pal::ink, 64, 14, 5); }, false, false, nullptr});
    s.push_back(std::move(lang));

    SheetDef multi{"multiplayer", {}};
    multi.frames.push_back(worded("button_practice.png", [](Lang l) { return badgeButton(300, pal::teal, iconRobot, text("art_practice", l), State::Normal); }));
    multi.frames.push_back(worded("button_practice_sm.png", [](Lang l) { return badgeButton(300, pal::teal, iconRobot, text("art_practice", l), State::Pressed); }));
    multi.frames.push_back(worded("button_localplay.png", [](Lang l) { return badgeButton(300, pal::pink, iconTwoPlayers, text("art_localplay", l), State::Normal); }));
    multi.frames.push_back(worded("button_onlineplay.png", [](Lang l) { return badgeButton(300, pal::blue, iconGlobe, text("art_onlineplay", l), State::Normal); }));
    multi.frames.push_back(worded("button_store.png", [](Lang l) { return badgeButton(290, pal::orange, iconCart, text("art_store", l), State::Normal); }));
    multi.frames.push_back(worded("button_store_sm.png", [](Lang l) { return badgeButton(290, pal::orange, iconCart, text("art_store", l), State::Pressed); }));
    multi.frames.push_back(worded("button_moregames.png", [](Lang l) { return badgeButton(280, pal::green, iconGrid, text("art_moregames", l), State::Normal); }));
    multi.frames.push_back(worded("button_moregames_sm.png", [](Lang l) { return badgeButton(280, pal::green, iconGrid, text("art_moregames", l), State::Pressed); }));
    multi.frames.push_back(worded("button_pedia.png", [](Lang l) { return badgeButton(230, pal::purple, iconBook, text("art_title_pedia", l), State::Normal); }));
    multi.frames.push_back(worded("button_submit.png", [](Lang l) { return pillButton(400, 150, pal::green, text("art_submit", l), State::Normal); }));
    multi.frames.push_back(worded("button_details.png", [](Lang l) { return pillButton(320, 130, pal::blue, text("art_details", l), State::Normal); }));
    multi.frames.push_back(worded("button_details_sm.png", [](Lang l) { return pillButton(320, 130, pal::blue, text("art_details", l), State::Pressed); }));
    // These are the counts that referralCard is laid out for, and each one also needs its
    // art_referral text.
    for (int f : {1, 3, 5}) {
        multi.frames.push_back(worded(fmt("referral_%d.png", f), [f](Lang l) { return referralCard(f, false, l); }));
        multi.frames.push_back(worded(fmt("referral_%d_g.png", f), [f](Lang l) { return referralCard(f, true, l); }));
    }
    s.push_back(std::move(multi));

    SheetDef daypass{"daypass", {}};
    // ticket takes the language itself, so it goes in as it is, without a lambda round it.
    daypass.frames.push_back(worded("tobo_daypass.png", ticket));
    daypass.frames.push_back(worded("button_video.png", videoButton));
    s.push_back(std::move(daypass));

    // Battle pieces.
    SheetDef ingame{"ingame3", {}};
    ingame.frames.push_back(neutral("correct.png", correctBadge));
    ingame.frames.push_back({"time_bar.png", [](Lang) { return timeBar(); }, false, false, nullptr});
    ingame.frames.push_back(neutral("battle_bg.png", battleBand));
    ingame.frames.push_back(neutral("effect_correct.png", [] { return burst(pal::green, true); }));
    ingame.frames.push_back(neutral("effect_wrong.png", [] { return burst(pal::red, false); }));
    ingame.frames.push_back(neutral("ans_box.png", ansBox));
    // Ten pictures, from score_-5.png to score_5.png. The minus sign is part of the name, and
    // there is no picture for 0.
    for (int v = -5; v <= 5; ++v)
        if (v != 0) ingame.frames.push_back(neutral(fmt("score_%d.png", v), [v] { return scorePicture(v); }));
    // Touch targets: their pixel size sets the tap area, so neither is trimmed or halved blindly.
    ingame.frames.push_back({"redpixel.png", [](Lang) { return redPixel(1); }, false, false, [] { return redPixel(1); }});
    // 23 px at the 1024 resolution keeps the confirm zone (0.7 w x w pixels, w units each) the size it has at
    // 2048 with 32 px.
    ingame.frames.push_back({"transpixel.png", [](Lang) { return Image(32, 32); }, false, false, [] { return Image(23, 23); }});
    ingame.frames.push_back(neutral("ingame_left.png", sidePillar));
    ingame.frames.push_back(worded("win.png", [](Lang l) { return resultBanner(text("art_win", l), true); }));
    ingame.frames.push_back(worded("lose.png", [](Lang l) { return resultBanner(text("art_lose", l), false); }));
    ingame.frames.push_back(neutral("click.png", clickFlash));
    ingame.frames.push_back(neutral("red_light.png", [] { return trafficLight(hex(0xff3040), true); }));
    // The dark lamp is given the same colour as the lit one and dims it itself, so a new hue has
    // to be changed in both lines.
    ingame.frames.push_back(neutral("red_light_dark.png", [] { return trafficLight(hex(0xff3040), false); }));
    ingame.frames.push_back(neutral("yellow_light.png", [] { return trafficLight(hex(0xffc020), true); }));
    ingame.frames.push_back(neutral("yellow_light_dark.png", [] { return trafficLight(hex(0xffc020), false); }));
    ingame.frames.push_back(neutral("green_light.png", [] { return trafficLight(hex(0x40e060), true); }));
    ingame.frames.push_back(neutral("green_light_dark.png", [] { return trafficLight(hex(0x40e060), false); }));
    ingame.frames.push_back(neutral("mglass.png", magnifier));
    ingame.frames.push_back(neutral("wall.png", brickWall));
    ingame.frames.push_back(neutral("warning_zone.png", warningZone));
    // This and the three frames after it keep their full canvas, because their parts are placed by
    // distances from its edges, such as the 40 units round the colour box.
    ingame.frames.push_back({"colour_bezel.png", [](Lang) { return colourBoxBezel(); }, false, false, nullptr});
    ingame.frames.push_back({"colour_gloss.png", [](Lang) { return colourBoxGloss(); }, false, false, nullptr});
    ingame.frames.push_back({"alarm_frame.png", [](Lang) { return alarmFrame(); }, false, false, nullptr});
    ingame.frames.push_back({"alarm_tape.png", [](Lang) { return hazardTape(); }, false, false, nullptr});
    s.push_back(std::move(ingame));

    SheetDef sel1{"select_char", {}}, sel2{"select_char2", {}};
    // The eighteen cards are split over two sheets, 1 to 9 and 10 to 18. The numbers run on, so
    // the card's number tells which sheet holds it.
    for (int c = 1; c <= 18; ++c) (c <= 9 ? sel1 : sel2).frames.push_back(neutral(fmt("select_char_%db.png", c), [c] { return cardPicture(c); }));
    s.push_back(std::move(sel1));
    s.push_back(std::move(sel2));

    SheetDef icon{"icon", {}};
    for (int n = 1; n <= 12; ++n) {
        // Drawn on a 380 grid and set down to 350 so that all 24 icons share one 2048 sheet.
        icon.frames.push_back(neutral(fmt("statement%d_icon.png", n), [n] { return missionTile(n).scaled(350, 350); }));
        // Greyed at full size and then set down, in the same two sizes as the coloured icon, so
        // the pair match.
        icon.frames.push_back(neutral(fmt("statement%d_icon_g.png", n), [n] { return greyed(missionTile(n)).scaled(350, 350); }));
    }
    icon.frames.push_back(neutral("lock.png", [] {
        Image img(150, 170);
        drawLock(img, 75, 95, 180);
        return img;
    }));
    for (int n = 1; n <= 9; ++n) icon.frames.push_back(neutral(fmt("pedia_char_%d.png", n), [n] { return pediaPicture(n); }));
    s.push_back(std::move(icon));

    SheetDef head{"char_head", {}};
    // %02d pads to two digits, giving head_01b.png to head_18b.png, whereas the select_char names
    // are not padded.
    for (int c = 1; c <= 18; ++c) head.frames.push_back(neutral(fmt("head_%02db.png", c), [c] { return headPicture(c); }));
    head.frames.push_back(neutral("morvik.png", studioLogo));
    s.push_back(std::move(head));

    SheetDef body{"char_body", {}};
    for (int c = 1; c <= 18; ++c) body.frames.push_back(neutral(fmt("body_%02da.png", c), [c] { return bodyPicture(c); }));
    s.push_back(std::move(body));

    SheetDef alien{"alien_body", {}};
    for (int a = 1; a <= 5; ++a) alien.frames.push_back(neutral(fmt("alien_%02da.png", a), [a] { return alienPicture(a); }));
    s.push_back(std::move(alien));

    // Extras of the battle and the mission selection: the finished battle's buttons, the shapes that tell
    // the colour rule's five colours apart without their hue, and the switch that turns those shapes on.
    SheetDef extras{"extras", {}};
    extras.frames.push_back(worded("button_times.png", [](Lang l) { return pillButton(400, 130, pal::blue, text("art_times", l), State::Normal); }));
    extras.frames.push_back(worded("button_rematch.png", [](Lang l) { return pillButton(400, 130, pal::green, text("art_rematch", l), State::Normal); }));
    // Counted from 0, because the number is the index that cueShape takes and so the colour's
    // place in the rule's order.
    for (int c = 0; c < 5; ++c) extras.frames.push_back(neutral(fmt("colour_cue_%d.png", c), [c] { return colourCue(c); }));
    extras.frames.push_back(neutral("button_cues_on.png", [] { return roundButton(150, pal::teal, iconShapes, State::Normal); }));
    extras.frames.push_back(neutral("button_cues_off.png", [] { return roundButton(150, pal::grey, iconShapesOff, State::Normal); }));
    // Buttons whose words the game writes over them, as they change with the battle.
    extras.frames.push_back(neutral("button_blank_purple.png", [] { return pillButton(400, 130, pal::purple, "", State::Normal); }));
    extras.frames.push_back(neutral("button_blank_orange.png", [] { return pillButton(400, 130, pal::orange, "", State::Normal); }));
    extras.frames.push_back(neutral("button_blank_red.png", [] { return pillButton(400, 130, pal::red, "", State::Normal); }));
    extras.frames.push_back(neutral("button_blank_green.png", [] { return pillButton(400, 130, pal::green, "", State::Normal); }));
    extras.frames.push_back(neutral("button_handicap_on.png", [] { return roundButton(150, pal::orange, iconStopwatch, State::Normal); }));
    extras.frames.push_back(neutral("button_handicap_off.png", [] { return roundButton(150, pal::grey, iconStopwatchOff, State::Normal); }));
    s.push_back(std::move(extras));

    // Pieces for the armature helper's default sheet.
    SheetDef armature{"ingame", {}};
    armature.frames.push_back(neutral("ingame_star.png", [] { return armaturePiece(0); }));
    armature.frames.push_back(neutral("ingame_glow.png", [] { return armaturePiece(1); }));
    s.push_back(std::move(armature));
    return s;
}

std::vector<PictureDef> buildPictures()
{
    // Each entry gives the file name, the painter and whether it differs by language. The two .jpg
    // pictures paint their whole canvas, since JPEG cannot hold transparency, and a picture with
    // clear parts needs the .png ending.
    return {
        {"main_menu_bg.jpg", [](Lang) { return menuBackground(); }, false},
        {"tutorial.png", tutorial, true},
        {"loading.png", [](Lang) { return spinner(); }, false},
        {"vorlane-logoport.png", [](Lang) { return makerLogo(); }, false},
        {"tessaly-logo.jpg", [](Lang) { return platformLogo(); }, false},
        {"Vorlanelogin.png", [](Lang l) { return loginButton(l, true); }, true},
        {"Vorlanelogout.png", [](Lang l) { return loginButton(l, false); }, true},
    };
}

} // namespace

// The list is built on the first call, and C++ makes sure that happens once even if several
// threads ask together. The reference stays valid until the program ends.
const std::vector<SheetDef>& sheetManifest()
{
    static const std::vector<SheetDef> sheets = buildSheets();
    return sheets;
}

// Works as sheetManifest does, with a list of its own: asking for the pictures does not build the
// sheets.
const std::vector<PictureDef>& pictureManifest()
{
    static const std::vector<PictureDef> pictures = buildPictures();
    return pictures;
}

} // namespace resgen
