/*
 * Draws the characters, aliens, cards and studio logo from Canvas shapes. drawHead() looks up one
 * row of kChars and paints from back to front: shadow, back hair, ears, skull, cheeks, eyes,
 * mouth, front hair. drawBody() paints legs, arms and torso the same way and finishes with
 * drawHead(), while the picture functions choose the canvas size and placement. Later fills cover
 * earlier ones, so the order of calls decides what is hidden. Heads and bodies scale with the
 * radius or height given, so one drawing serves different sizes.
 */
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace resgen {

namespace {

// The style is looked at twice, in hairBack() and hairFront(). Bob, Pigtails and Curls have a part
// in both, while Bald has none and ends in the defaults. A new style needs a case in at least one
// of them to show.
enum Hair { Bald, Spiky, Bob, Mohawk, Curls, Cap, Beanie, Pigtails, Crown, Horns, CatEars, BunnyEars, Antenna,
            BearEars, TopHat, Headband, Fringe, Leaf };
enum Eyes { Dots, Big, Sleepy, Glasses, Shades, Wink };
enum Mouth { Smile, Grin, Teeth, Oh, Tongue, Smirk };

// Colours are 0xRRGGBB. Rows of kChars are filled in by position, so moving a field here means
// moving it in all eighteen rows.
struct CharDef {
    // hair also colours animal ears and the shirt badge; shirt also colours the Cap and is what
    // characterColour() returns.
    uint32_t skin, hair, shirt;
    // Stretches the face and the placing of ears, eyes and cheeks; hair and hats are sized from
    // the plain radius.
    float wide;   // head width factor
    Hair style;
    Eyes eyes;
    Mouth mouth;
    bool blush;
};

// Each character differs in silhouette (ears, hats, hair) as well as colour, so they read at a glance.
const CharDef kChars[18] = {
    {0xffd9b3, 0x4a2c1d, 0x3a86ff, 1.00f, Spiky, Big, Grin, true},        // 1 Pip
    {0xffcf8a, 0xff8a1f, 0xffd23f, 1.08f, Leaf, Dots, Smile, true},       // 2 Mango
    {0xc9d6e3, 0x5a6b7d, 0x2ec4b6, 0.94f, Antenna, Glasses, Teeth, false}, // 3 Bolt
    {0xf3e0ff, 0x5b3fa8, 0x8e5cf0, 1.00f, Bob, Sleepy, Smile, true},      // 4 Luna
    {0x9c6b4a, 0x1d1d2b, 0xff4f79, 1.02f, Mohawk, Shades, Grin, false},   // 5 Ziggy
    {0xfff0e0, 0x2a2a38, 0x5bd15b, 1.04f, CatEars, Dots, Smirk, true},    // 6 Nori
    {0x8fd18a, 0x3d7a38, 0xe63946, 1.12f, Horns, Big, Teeth, false},      // 7 Rex
    {0xffe1ec, 0xff6fa3, 0xffffff, 1.00f, Pigtails, Big, Oh, true},       // 8 Momo
    {0xff9a8a, 0xd9534f, 0x2b6cb0, 1.10f, Beanie, Wink, Tongue, true},    // 9 Tako
    {0xfff3c4, 0xffffff, 0xff8a1f, 0.98f, BunnyEars, Big, Smile, true},   // 10 Bibi
    {0xf5c9a0, 0x222222, 0x1f3b73, 0.96f, Headband, Sleepy, Smirk, false}, // 11 Kenji
    {0xe8b48c, 0xb3262e, 0x2ec4b6, 1.00f, Curls, Dots, Grin, true},       // 12 Pepper
    {0xa5733f, 0x6b4226, 0xffd23f, 1.08f, BearEars, Dots, Oh, false},     // 13 Ollie
    {0xffe0c2, 0x1a1a1a, 0xff4f79, 0.98f, Fringe, Big, Smile, true},      // 14 Suki
    {0xd8d2c0, 0x8d8a99, 0x5bd15b, 1.05f, Bald, Glasses, Grin, false},    // 15 Dodo
    {0xffd0e8, 0xffd23f, 0x8e5cf0, 1.00f, Crown, Wink, Smile, true},      // 16 Fifi
    {0xc98b5e, 0x3a2a1a, 0x7a4a2a, 1.10f, Cap, Shades, Smirk, false},     // 17 Gus
    {0x7c5a46, 0x2b1b4d, 0x3a86ff, 0.96f, TopHat, Sleepy, Tongue, false}, // 18 Yara
};

const float kOutline = 0.045f;  // outline width as a share of the head radius

// Draws one eye centred on (x, y). left means the left side of the picture; Wink and the two kinds
// of eyewear depend on it, so a pair needs one call with each value.
void eye(Image& img, float x, float y, float r, Eyes e, bool left)
{
    const RGBA ink = pal::ink;
    switch (e) {
    case Dots:
        img.fill(ellipse(x, y, r * 0.45f, r * 0.6f), ink);
        img.fill(circle(x + r * 0.15f, y - r * 0.22f, r * 0.15f), pal::white);
        break;
    case Big:
        img.fillOutlined(ellipse(x, y, r * 0.85f, r), pal::white, ink, r * 0.14f);
        img.fill(circle(x + r * 0.1f, y + r * 0.1f, r * 0.55f), ink);
        img.fill(circle(x + r * 0.3f, y - r * 0.15f, r * 0.2f), pal::white);
        break;
    case Sleepy:
        img.fill(intersect(ellipse(x, y, r * 0.8f, r * 0.7f), roundRect(x - r, y, 2 * r, r, 0)), ink);
        img.fill(capsule(x - r * 0.8f, y, x + r * 0.8f, y, r * 0.12f), ink);
        break;
    case Glasses:
        img.fill(ring(x, y, r * 0.95f, r * 0.22f), ink);
        // The ring's inner edge is 0.95 - 0.11 = 0.84 of r, so the lens fills it exactly. The lens
        // lets a little skin show through.
        img.fill(circle(x, y, r * 0.84f), withAlpha(pal::white, 0.85f));
        img.fill(circle(x, y + r * 0.05f, r * 0.35f), ink);
        if (left) img.fill(capsule(x + r * 0.95f, y, x + r * 1.6f, y, r * 0.11f), ink);
        break;
    case Shades: {
        Shape lens = roundRect(x - r * 1.05f, y - r * 0.55f, r * 2.1f, r * 1.15f, r * 0.45f);
        img.fill(lens, vgrad(y - r * 0.55f, hex(0x2b2b40), y + r * 0.6f, hex(0x101018)));
        img.fill(capsule(x - r * 0.6f, y - r * 0.2f, x - r * 0.1f, y - r * 0.35f, r * 0.1f), withAlpha(pal::white, 0.5f));
        if (left) img.fill(capsule(x + r * 1.0f, y - r * 0.2f, x + r * 1.5f, y - r * 0.2f, r * 0.14f), hex(0x101018));
        break;
    }
    case Wink:
        if (left) {
            img.fill(ellipse(x, y, r * 0.45f, r * 0.6f), ink);
            img.fill(circle(x + r * 0.15f, y - r * 0.22f, r * 0.15f), pal::white);
        } else {
            // The lower circle is cut out of the upper one, which leaves an arch 0.3 r thick at
            // its top: a closed, smiling eye.
            img.fill(subtract(circle(x, y + r * 0.3f, r * 0.6f), circle(x, y + r * 0.55f, r * 0.55f)), ink);
        }
        break;
    }
}

void mouth(Image& img, float x, float y, float r, Mouth m)
{
    const RGBA ink = pal::ink;
    switch (m) {
    case Smile:
        // The first circle ends at y + 0.4 r and the one cut from it at y + 0.2 r, so the smile is
        // 0.2 r thick in the middle and tapers to the corners.
        img.fill(subtract(circle(x, y - r * 0.5f, r * 0.9f), circle(x, y - r * 0.75f, r * 0.95f)), ink);
        break;
    case Grin: {
        // The rectangle removes everything above y - 0.1 r, which gives the open mouth its flat
        // upper edge.
        Shape s = intersect(circle(x, y - r * 0.35f, r), roundRect(x - r, y - r * 0.1f, 2 * r, 2 * r, 0));
        img.fillOutlined(s, hex(0x8a1c2b), ink, r * 0.12f);
        img.fill(intersect(s, circle(x, y + r * 0.75f, r * 0.45f)), hex(0xff6b81));
        break;
    }
    case Teeth: {
        Shape s = roundRect(x - r, y - r * 0.35f, 2 * r, r * 0.8f, r * 0.3f);
        img.fillOutlined(s, pal::white, ink, r * 0.12f);
        for (int i = 1; i < 4; ++i) img.fill(capsule(x - r + i * r / 2, y - r * 0.3f, x - r + i * r / 2, y + r * 0.4f, r * 0.05f), ink);
        break;
    }
    case Oh:
        img.fillOutlined(ellipse(x, y, r * 0.38f, r * 0.48f), hex(0x8a1c2b), ink, r * 0.1f);
        break;
    case Tongue: {
        img.fill(subtract(circle(x, y - r * 0.5f, r * 0.9f), circle(x, y - r * 0.75f, r * 0.95f)), ink);
        img.fillOutlined(ellipse(x + r * 0.2f, y + r * 0.45f, r * 0.3f, r * 0.35f), hex(0xff6b81), ink, r * 0.08f);
        break;
    }
    case Smirk:
        img.fill(capsule(x - r * 0.7f, y + r * 0.1f, x + r * 0.7f, y - r * 0.2f, r * 0.12f), ink);
        break;
    }
}

// Parts of the hair or hat that sit behind the head.
void hairBack(Image& img, float cx, float cy, float r, const CharDef& d)
{
    RGBA hair = hex(d.hair), ink = pal::ink;
    float ow = r * kOutline;
    switch (d.style) {
    case Bob:
        img.fillOutlined(roundRect(cx - r * 1.12f, cy - r * 1.05f, r * 2.24f, r * 1.9f, r * 0.9f), hair, ink, ow);
        break;
    case Pigtails:
        img.fillOutlined(circle(cx - r * 1.05f, cy + r * 0.1f, r * 0.42f), hair, ink, ow);
        img.fillOutlined(circle(cx + r * 1.05f, cy + r * 0.1f, r * 0.42f), hair, ink, ow);
        break;
    case CatEars:
        // The base corners lie inside the head's outline, so the head drawn afterwards hides where
        // the ear is joined.
        img.fillOutlined(polygon({cx - r * 0.95f, cy - r * 0.35f, cx - r * 0.75f, cy - r * 1.25f, cx - r * 0.15f, cy - r * 0.85f}), hair, ink, ow);
        img.fillOutlined(polygon({cx + r * 0.95f, cy - r * 0.35f, cx + r * 0.75f, cy - r * 1.25f, cx + r * 0.15f, cy - r * 0.85f}), hair, ink, ow);
        img.fill(polygon({cx - r * 0.78f, cy - r * 0.5f, cx - r * 0.72f, cy - r * 1.02f, cx - r * 0.35f, cy - r * 0.78f}), hex(0xff9ab8));
        img.fill(polygon({cx + r * 0.78f, cy - r * 0.5f, cx + r * 0.72f, cy - r * 1.02f, cx + r * 0.35f, cy - r * 0.78f}), hex(0xff9ab8));
        break;
    case BunnyEars:
        for (int s = -1; s <= 1; s += 2) {
            // Turning about a point near the ear's base, with the sign of s, makes both tips lean
            // outwards by 12 degrees.
            Shape ear = rotate(ellipse(cx + s * r * 0.42f, cy - r * 1.35f, r * 0.24f, r * 0.7f), cx + s * r * 0.42f, cy - r * 0.8f, s * 12.0f);
            img.fillOutlined(ear, hair, ink, ow);
            img.fill(rotate(ellipse(cx + s * r * 0.42f, cy - r * 1.35f, r * 0.11f, r * 0.5f), cx + s * r * 0.42f, cy - r * 0.8f, s * 12.0f), hex(0xff9ab8));
        }
        break;
    case BearEars:
        img.fillOutlined(circle(cx - r * 0.75f, cy - r * 0.75f, r * 0.33f), hair, ink, ow);
        img.fillOutlined(circle(cx + r * 0.75f, cy - r * 0.75f, r * 0.33f), hair, ink, ow);
        img.fill(circle(cx - r * 0.75f, cy - r * 0.75f, r * 0.17f), shade(hair, 1.4f));
        img.fill(circle(cx + r * 0.75f, cy - r * 0.75f, r * 0.17f), shade(hair, 1.4f));
        break;
    case Horns:
        img.fillOutlined(polygon({cx - r * 0.7f, cy - r * 0.6f, cx - r * 0.95f, cy - r * 1.35f, cx - r * 0.3f, cy - r * 0.85f}), pal::cream, ink, ow);
        img.fillOutlined(polygon({cx + r * 0.7f, cy - r * 0.6f, cx + r * 0.95f, cy - r * 1.35f, cx + r * 0.3f, cy - r * 0.85f}), pal::cream, ink, ow);
        break;
    case Antenna:
        img.fill(capsule(cx, cy - r * 0.9f, cx + r * 0.15f, cy - r * 1.45f, r * 0.06f), ink);
        img.fillOutlined(circle(cx + r * 0.15f, cy - r * 1.5f, r * 0.16f), pal::red, ink, ow);
        break;
    case Curls:
        for (int i = 0; i < 9; ++i) {
            // Runs from 0.95 pi to 2.05 pi; as y points down, this goes from the left, over the
            // top at i = 4, to the right.
            float a = 3.14159f * (0.95f + i * 0.1375f);
            img.fillOutlined(circle(cx + std::cos(a) * r * 0.95f, cy + std::sin(a) * r * 0.9f, r * 0.32f), hair, ink, ow);
        }
        break;
    default:
        break;
    }
}

// Hair and hats drawn over the head.
void hairFront(Image& img, float cx, float cy, float r, const CharDef& d)
{
    RGBA hair = hex(d.hair), ink = pal::ink;
    float ow = r * kOutline;
    // The top of the head down to cy - 0.45 r, since -1.2 + 0.75 = -0.45. Cap, Pigtails, Crown and
    // Headband start from it.
    Shape cap = intersect(circle(cx, cy, r * 1.02f), roundRect(cx - r * 1.2f, cy - r * 1.2f, r * 2.4f, r * 0.75f, 0));
    switch (d.style) {
    case Spiky: {
        std::vector<float> pts = {cx - r * 1.0f, cy - r * 0.3f};
        for (int i = 0; i <= 6; ++i) {
            float x = cx - r * 0.95f + i * r * 0.317f;
            pts.push_back(x);
            pts.push_back(cy - r * (i % 2 ? 0.7f : 1.35f));
        }
        // Closes the outline along the forehead; the middle point sits higher than the sides,
        // which arches the hairline.
        pts.insert(pts.end(), {cx + r * 1.0f, cy - r * 0.3f, cx, cy - r * 0.55f});
        img.fillOutlined(polygon(pts), hair, ink, ow);
        break;
    }
    case Bob:
    case Fringe: {
        Shape fringe = intersect(circle(cx, cy - r * 0.05f, r * 1.06f), roundRect(cx - r * 1.2f, cy - r * 1.2f, r * 2.4f, r * 0.78f, 0));
        img.fillOutlined(fringe, hair, ink, ow);
        if (d.style == Fringe) img.fillOutlined(circle(cx, cy - r * 1.1f, r * 0.35f), hair, ink, ow);  // bun
        break;
    }
    case Mohawk:
        img.fillOutlined(roundRect(cx - r * 0.18f, cy - r * 1.45f, r * 0.36f, r * 0.95f, r * 0.18f), hair, ink, ow);
        break;
    case Cap:
        img.fillOutlined(cap, hex(d.shirt), ink, ow);
        img.fillOutlined(roundRect(cx - r * 0.2f, cy - r * 0.52f, r * 1.35f, r * 0.22f, r * 0.11f), shade(hex(d.shirt), 0.8f), ink, ow);
        img.fill(circle(cx - r * 0.15f, cy - r * 0.8f, r * 0.16f), pal::white);
        break;
    case Beanie:
        img.fillOutlined(intersect(circle(cx, cy - r * 0.1f, r * 1.05f), roundRect(cx - r * 1.2f, cy - r * 1.3f, r * 2.4f, r * 0.85f, 0)), hair, ink, ow);
        // The band covers cy - 0.6 r to cy - 0.32 r and so hides the straight cut of the part
        // above at cy - 0.45 r.
        img.fillOutlined(roundRect(cx - r * 1.05f, cy - r * 0.6f, r * 2.1f, r * 0.28f, r * 0.12f), shade(hair, 0.8f), ink, ow);
        img.fillOutlined(circle(cx, cy - r * 1.2f, r * 0.2f), pal::white, ink, ow);
        break;
    case Pigtails:
        img.fillOutlined(cap, hair, ink, ow);
        img.fillOutlined(polygon({cx + r * 0.3f, cy - r * 0.95f, cx + r * 0.85f, cy - r * 1.25f, cx + r * 0.85f, cy - r * 0.7f}), pal::pink, ink, ow);
        img.fillOutlined(polygon({cx + r * 0.3f, cy - r * 0.95f, cx - r * 0.25f, cy - r * 1.25f, cx - r * 0.25f, cy - r * 0.7f}), pal::pink, ink, ow);
        img.fillOutlined(circle(cx + r * 0.3f, cy - r * 0.95f, r * 0.12f), pal::pink, ink, ow);
        break;
    case Crown: {
        img.fillOutlined(cap, hair, ink, ow);
        std::vector<float> pts = {cx - r * 0.5f, cy - r * 0.85f, cx - r * 0.55f, cy - r * 1.45f, cx - r * 0.27f, cy - r * 1.15f,
                                  cx, cy - r * 1.55f, cx + r * 0.27f, cy - r * 1.15f, cx + r * 0.55f, cy - r * 1.45f,
                                  cx + r * 0.5f, cy - r * 0.85f};
        img.fillOutlined(polygon(pts), vgrad(cy - r * 1.5f, hex(0xffe680), cy - r * 0.85f, hex(0xf0a500)), ink, ow);
        img.fill(circle(cx, cy - r * 1.05f, r * 0.09f), pal::pink);
        break;
    }
    case Headband:
        img.fillOutlined(cap, hair, ink, ow);
        img.fillOutlined(roundRect(cx - r * 1.03f, cy - r * 0.62f, r * 2.06f, r * 0.22f, r * 0.06f), pal::red, ink, ow);
        img.fillOutlined(polygon({cx + r * 0.95f, cy - r * 0.55f, cx + r * 1.35f, cy - r * 0.35f, cx + r * 1.25f, cy - r * 0.2f}), pal::red, ink, ow);
        break;
    case TopHat:
        img.fillOutlined(roundRect(cx - r * 0.95f, cy - r * 0.8f, r * 1.9f, r * 0.2f, r * 0.08f), hex(0x1a1a24), ink, ow);
        // Reaches 0.1 r into the brim so that no gap opens between the two.
        img.fillOutlined(roundRect(cx - r * 0.58f, cy - r * 1.6f, r * 1.16f, r * 0.9f, r * 0.08f), hex(0x1a1a24), ink, ow);
        img.fill(roundRect(cx - r * 0.58f, cy - r * 0.98f, r * 1.16f, r * 0.16f, 0), pal::pink);
        break;
    case Leaf:
        img.fill(capsule(cx, cy - r * 0.9f, cx + r * 0.05f, cy - r * 1.25f, r * 0.07f), hex(0x6b4226));
        img.fillOutlined(rotate(ellipse(cx + r * 0.35f, cy - r * 1.25f, r * 0.35f, r * 0.16f), cx + r * 0.35f, cy - r * 1.25f, -25), pal::green, ink, ow);
        break;
    case Curls:
        // These lie over the forehead, where the head has covered the curls drawn by hairBack().
        img.fillOutlined(circle(cx - r * 0.35f, cy - r * 0.85f, r * 0.32f), hair, ink, ow);
        img.fillOutlined(circle(cx + r * 0.3f, cy - r * 0.88f, r * 0.34f), hair, ink, ow);
        img.fillOutlined(circle(cx, cy - r * 1.0f, r * 0.3f), hair, ink, ow);
        break;
    default:
        break;
    }
}

} // namespace

// Characters are numbered from 1 and wrap, so 19 uses the first row again. The number must be at
// least 1, as the remainder of a negative value is not positive.
RGBA characterColour(int character) { return hex(kChars[(character - 1) % 18].shirt); }

// (cx, cy) is the centre of the face and r half its height. Hats, ears and hair reach beyond that,
// up to about 2 r above the centre for BunnyEars, so callers need to leave room or accept a cut.
void drawHead(Image& img, float cx, float cy, float r, int character)
{
    const CharDef& d = kChars[(character - 1) % 18];
    float rx = r * d.wide, ry = r;
    RGBA skin = hex(d.skin);
    img.shadow(ellipse(cx, cy, rx, ry), 0, r * 0.08f, r * 0.1f, 0.25f);
    hairBack(img, cx, cy, r, d);
    // Ears for the human-shaped heads.
    if (d.style != CatEars && d.style != BunnyEars && d.style != BearEars && d.style != Bob) {
        // Centred almost on the edge of the head, so the head drawn next hides the inner half.
        img.fillOutlined(circle(cx - rx * 0.98f, cy + r * 0.1f, r * 0.2f), skin, pal::ink, r * kOutline);
        img.fillOutlined(circle(cx + rx * 0.98f, cy + r * 0.1f, r * 0.2f), skin, pal::ink, r * kOutline);
    }
    Shape head = ellipse(cx, cy, rx, ry);
    img.fillOutlined(head, radial(cx - rx * 0.3f, cy - ry * 0.4f, r * 1.6f, shade(skin, 1.12f), shade(skin, 0.88f)), pal::ink,
                     r * kOutline * 1.4f);
    if (d.blush) {
        img.fill(ellipse(cx - rx * 0.55f, cy + r * 0.3f, r * 0.17f, r * 0.1f), withAlpha(hex(0xff6b81), 0.45f));
        img.fill(ellipse(cx + rx * 0.55f, cy + r * 0.3f, r * 0.17f, r * 0.1f), withAlpha(hex(0xff6b81), 0.45f));
    }
    float er = r * 0.19f;
    eye(img, cx - rx * 0.36f, cy, er, d.eyes, true);
    eye(img, cx + rx * 0.36f, cy, er, d.eyes, false);
    // Joins the inner rims of both lenses, each 0.95 er from its eye's centre, whatever the head
    // width.
    if (d.eyes == Glasses) img.fill(capsule(cx - rx * 0.36f + er * 0.95f, cy, cx + rx * 0.36f - er * 0.95f, cy, er * 0.12f), pal::ink);
    mouth(img, cx, cy + r * 0.5f, r * 0.26f, d.mouth);
    hairFront(img, cx, cy, r, d);
}

// Works in units of a 420-high figure: the head centre is at 105, the torso from 180 to 320 and
// the soles at 410. At height 380 one unit is about 0.9 pixels.
void drawBody(Image& img, float cx, float top, float height, int character)
{
    const CharDef& d = kChars[(character - 1) % 18];
    float u = height / 420.0f;  // drawn on a 420-unit figure
    RGBA shirt = hex(d.shirt), skin = hex(d.skin), ink = pal::ink;
    float ow = 4.5f * u;
    // The dark blue shirt of character 11 gets grey trousers, because the usual dark blue ones
    // would hardly stand out from it.
    RGBA pants = d.shirt == 0x1f3b73 ? hex(0x3a3a4a) : hex(0x2f3d66);
    // Legs and shoes.
    for (int s = -1; s <= 1; s += 2) {
        // The legs begin at 300, above the torso's lower edge at 320, so the torso drawn later
        // hides their tops.
        img.fillOutlined(roundRect(cx + s * 30 * u - 20 * u, top + 300 * u, 40 * u, 90 * u, 16 * u), pants, ink, ow);
        img.fillOutlined(roundRect(cx + s * 34 * u - 30 * u, top + 378 * u, 60 * u, 32 * u, 16 * u), hex(0xf5f5f5), ink, ow);
    }
    // Arms behind the torso edges.
    for (int s = -1; s <= 1; s += 2) {
        img.fillOutlined(capsule(cx + s * 62 * u, top + 215 * u, cx + s * 100 * u, top + 300 * u, 17 * u), shirt, ink, ow);
        img.fillOutlined(circle(cx + s * 102 * u, top + 305 * u, 20 * u), skin, ink, ow);
    }
    Shape torso = roundRect(cx - 72 * u, top + 180 * u, 144 * u, 140 * u, 50 * u);
    img.fillOutlined(torso, vgrad(top + 180 * u, shade(shirt, 1.1f), top + 320 * u, shade(shirt, 0.82f)), ink, ow);
    // A badge on the shirt in the colour of the hair keeps bodies apart in the magnifier.
    img.fillOutlined(circle(cx, top + 250 * u, 24 * u), hex(d.hair), ink, ow * 0.8f);
    img.fill(circle(cx - 7 * u, top + 243 * u, 7 * u), withAlpha(pal::white, 0.6f));
    // The chin reaches 105 + 82 = 187, past the torso's top at 180, so the head has to come last
    // to overlap it.
    drawHead(img, cx, top + 105 * u, 82 * u, character);
}

// The centre sits 20 pixels below the middle, leaving more room above for hair and hats.
Image headPicture(int character)
{
    Image img(300, 300);
    drawHead(img, 150, 170, 100, character);
    return img;
}

// One unit equals one pixel here, so the soles end at 14 + 410 = 424, inside the 440 rows.
Image bodyPicture(int character)
{
    Image img(300, 440);
    drawBody(img, 150, 14, 420, character);
    return img;
}

// alien counts from 1; colour and number of eyes come from two tables that share the same index,
// while the shape differences are tested separately.
Image alienPicture(int alien)
{
    static const uint32_t colours[5] = {0x7bd36b, 0xb07cf0, 0x45c8e8, 0xff9a3c, 0xff6fa3};
    static const int eyes[5] = {1, 3, 2, 1, 2};
    Image img(260, 300);
    RGBA c = hex(colours[(alien - 1) % 5]), ink = pal::ink;
    float cx = 130, cy = 170;
    float ow = 5;
    // Antennae.
    for (int s = -1; s <= 1; s += 2) {
        if (alien == 4 && s == 1) continue;
        img.fill(capsule(cx + s * 30, cy - 70, cx + s * 55, cy - 125, 5), ink);
        img.fillOutlined(circle(cx + s * 55, cy - 128, 13), pal::yellow, ink, ow);
    }
    // Tentacle feet.
    for (int i = 0; i < 4; ++i) {
        float x = cx - 60 + i * 40;
        img.fillOutlined(ellipse(x, cy + 95, 20, 28), shade(c, 0.85f), ink, ow);
    }
    Shape body = alien == 2 ? roundRect(cx - 85, cy - 85, 170, 185, 60) : ellipse(cx, cy + 5, 90, 95);
    img.fillOutlined(body, radial(cx - 30, cy - 40, 170, shade(c, 1.2f), shade(c, 0.8f)), ink, ow * 1.3f);
    // Spots.
    img.fill(circle(cx - 55, cy + 40, 10), withAlpha(shade(c, 0.7f), 0.7f));
    img.fill(circle(cx + 60, cy + 25, 7), withAlpha(shade(c, 0.7f), 0.7f));
    int n = eyes[(alien - 1) % 5];
    for (int i = 0; i < n; ++i) {
        // Eyes are 56 apart and centred: three sit at cx - 56, cx and cx + 56, two at cx - 28 and
        // cx + 28.
        float ex = n == 1 ? cx : cx - (n - 1) * 28 + i * 56;
        float er = n == 1 ? 38 : 24;
        img.fillOutlined(circle(ex, cy - 15, er), pal::white, ink, 4);
        img.fill(circle(ex + er * 0.15f, cy - 10, er * 0.5f), ink);
        img.fill(circle(ex + er * 0.35f, cy - 22, er * 0.18f), pal::white);
    }
    // Mouth: a wide wobbly grin.
    img.fill(subtract(ellipse(cx, cy + 38, 36, 22), ellipse(cx, cy + 28, 40, 20)), ink);
    return img;
}

// Layers, from the bottom: shadow, framed card, rays, gloss, figure, number plate. The inner
// window, repeated as roundRect(22, 22, 316, 436, 28), limits the rays, gloss and figure, so its
// numbers must change together.
Image cardPicture(int character)
{
    Image img(360, 480);
    RGBA c = characterColour(character);
    Shape card = roundRect(10, 10, 340, 460, 36);
    img.shadow(card, 0, 8, 10, 0.35f);
    img.fillOutlined(card, vgrad(10, shade(c, 1.25f), 470, shade(c, 0.7f)), pal::ink, 6);
    // Rays behind the portrait.
    for (int i = 0; i < 12; ++i) {
        float a = i * 3.14159f / 6, b = a + 0.22f;
        // The length of 400 goes beyond the farthest corner of the window, about 303 from (180,
        // 200), so the intersection sets where a ray ends.
        img.fill(intersect(polygon({180, 200, 180 + 400 * std::cos(a), 200 + 400 * std::sin(a), 180 + 400 * std::cos(b),
                                    200 + 400 * std::sin(b)}),
                           roundRect(22, 22, 316, 436, 28)),
                 withAlpha(pal::white, 0.13f));
    }
    // The alpha drops at once from 0.18 to 0 at y = 60, which gives a glossy strip with a hard
    // lower edge.
    img.fill(roundRect(22, 22, 316, 436, 28), [](float, float y) { return RGBA{1, 1, 1, y < 60 ? 0.18f : 0.0f}; });
    // The figure stays inside the card's window; tall ears and hats are cut by its edge like a photo.
    Image figure(360, 480);
    drawBody(figure, 180, 70, 380, character);
    // The figure has its own image because clip() erases everything outside the window; on the
    // card itself it would remove the frame.
    figure.clip(roundRect(22, 22, 316, 436, 28));
    img.composite(figure, 0, 0);
    // Number plate.
    img.fillOutlined(circle(300, 62, 34), pal::yellow, pal::ink, 5);
    TextStyle st;
    st.size = 40;
    st.top = pal::ink;
    st.bottom = pal::ink;
    drawText(img, std::to_string(character), 300, 63, 56, 56, st);
    return img;
}

Image studioLogo()
{
    Image img(300, 300);
    Shape disc = circle(150, 160, 120);
    img.shadow(disc, 0, 8, 10, 0.3f);
    img.fillOutlined(disc, radial(110, 110, 260, hex(0xffe27a), hex(0xf08a00)), pal::ink, 7);
    img.fill(ring(150, 160, 100, 6), withAlpha(pal::white, 0.6f));
    // The studio's "M" mark.
    std::vector<float> m = {80, 225, 80, 95, 112, 95, 150, 150, 188, 95, 220, 95, 220, 225, 190, 225, 190, 145, 150, 198,
                            110, 145, 110, 225};
    // The points run once round the letter from its lower left; the notches work because polygon()
    // handles concave outlines.
    img.fillOutlined(polygon(m), pal::ink, pal::white, 5);
    return img;
}

} // namespace resgen
