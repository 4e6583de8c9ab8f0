/*
 * Draws the buttons, lettering and icons of the user interface, with each button and text on a new
 * Image of the size asked for. A button adapts its base colour to the state, paints shadow, body
 * and highlight in that order, then calls the icon function it was given, drawText for a label, or
 * both. Icons paint onto an image they are handed, around a centre and scaled by a size, so one
 * icon can serve different buttons. Later fills cover earlier ones, so the order of the calls
 * matters throughout.
 */
#include <algorithm>
#include <cmath>

#include "Art.h"

namespace resgen {

namespace {

// Outline and shadow scale with the font, so labels keep their proportions: size 80 gives an
// outline of 7.2 and a shadow of 4.8. Below a size of about 33 the outline is held at 3.
TextStyle labelStyle(float size)
{
    TextStyle st;
    st.size = size;
    st.top = pal::white;
    st.bottom = pal::cream;
    st.outline = pal::ink;
    st.outlineWidth = std::max(3.0f, size * 0.09f);
    st.shadowOffset = size * 0.06f;
    return st;
}

// Grey weighs the channels by perceived brightness, green most, and keeps a little more blue:
// channels of 0.5 each become 0.4, 0.4 and 0.425. Alpha passes through. The buttons build their
// gradients from the result, so the state has to be applied first.
RGBA stateColour(RGBA base, State st)
{
    if (st == State::Grey) {
        float l = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
        return {l * 0.8f, l * 0.8f, l * 0.85f, base.a};
    }
    return st == State::Pressed ? shade(base, 0.78f) : base;
}

} // namespace

Image greyed(const Image& src)
{
    Image out = src;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            float* p = out.pixel(x, y);
            // Must be computed before the writes below, which overwrite the same floats in place.
            // The weights add up to 1 and the largest factor is 0.75 * 1.05, so channels within 0
            // to 1 stay there without clamping. Alpha isn't written, so the picture keeps its
            // silhouette.
            float l = (0.3f * p[0] + 0.59f * p[1] + 0.11f * p[2]) * 0.75f;
            p[0] = p[1] = l;
            p[2] = l * 1.05f;
        }
    return out;
}

Image pillButton(int w, int h, RGBA base, const std::string& label, State st, float textSize)
{
    Image img(w, h);
    RGBA c = stateColour(base, st);
    float inset = st == State::Pressed ? h * 0.06f : 0;
    // Leaves 6 above the body and 12 below, which gives the shadow room. For 300 x 100 the body is
    // 284 x 82 at (8, 6); pressed, the inset of 6 makes it 272 x 70 at (14, 12). Both are centred
    // on (150, 47), so the button shrinks in place.
    float x = 8 + inset, y = 6 + inset, bw = w - 16 - 2 * inset, bh = h - 18 - 2 * inset;
    Shape body = roundRect(x, y, bw, bh, bh * 0.45f);
    // Painted before the body, which covers its middle. A pressed button has none, so it looks
    // pushed down onto the page.
    if (st != State::Pressed) img.shadow(body, 0, 6, 6, 0.35f);
    img.fillOutlined(body, vgrad(y, shade(c, 1.25f), y + bh, shade(c, 0.8f)), pal::ink, 5);
    // Gloss on the upper half.
    img.fill(roundRect(x + bh * 0.25f, y + bh * 0.08f, bw - bh * 0.5f, bh * 0.36f, bh * 0.18f), withAlpha(pal::white, 0.28f));
    if (!label.empty()) {
        // A textSize of zero or less means automatic: a body 82 high gives about 42.6. Either way
        // it is an upper limit, because drawText shrinks text that doesn't fit.
        TextStyle s = labelStyle(textSize > 0 ? textSize : bh * 0.52f);
        if (st == State::Grey) s.top = s.bottom = hex(0xdddddd);
        // The width limit drops a quarter of the body height at each side, which keeps long labels
        // off the rounded ends.
        drawText(img, label, w / 2.0f, y + bh / 2.0f + 2, bw - bh * 0.5f, bh * 0.95f, s);
    }
    return img;
}

Image roundButton(int d, RGBA base, IconDraw icon, State st, float iconScale)
{
    Image img(d, d);
    RGBA c = stateColour(base, st);
    // d = 100 gives a radius of 40, or 37 when pressed. The fixed margin of 10 means d has to be
    // well above 20 for a disc to remain.
    float r = d / 2.0f - 10 - (st == State::Pressed ? d * 0.03f : 0);
    float cx = d / 2.0f, cy = d / 2.0f - 3;
    Shape disc = circle(cx, cy, r);
    if (st != State::Pressed) img.shadow(disc, 0, 5, 5, 0.35f);
    img.fillOutlined(disc, radial(cx - r * 0.3f, cy - r * 0.4f, r * 1.8f, shade(c, 1.3f), shade(c, 0.75f)), pal::ink, 5);
    img.fill(ellipse(cx, cy - r * 0.45f, r * 0.62f, r * 0.3f), withAlpha(pal::white, 0.25f));
    // The icon's size follows the radius, so it shrinks with a pressed disc. Grey reaches only
    // icons that use the colour passed in; those that ignore it keep their own colours.
    icon(img, cx, cy, r * iconScale, st == State::Grey ? hex(0xcccccc) : pal::white);
    return img;
}

// Grey alters just the disc here: the icon is handed white and the ribbon stays yellow to orange.
// Pressing shrinks disc and icon, while the ribbon keeps its place.
Image badgeButton(int d, RGBA base, IconDraw icon, const std::string& label, State st)
{
    Image img(d, d);
    RGBA c = stateColour(base, st);
    float cx = d / 2.0f, cy = d * 0.44f;
    float r = d * 0.4f - (st == State::Pressed ? d * 0.02f : 0);
    Shape disc = circle(cx, cy, r);
    if (st != State::Pressed) img.shadow(disc, 0, 6, 6, 0.35f);
    img.fillOutlined(disc, radial(cx - r * 0.3f, cy - r * 0.4f, r * 1.9f, shade(c, 1.3f), shade(c, 0.72f)), pal::ink, 6);
    img.fill(ring(cx, cy, r * 0.86f, r * 0.05f), withAlpha(pal::white, 0.35f));
    icon(img, cx, cy - r * 0.1f, r * 1.75f, pal::white);
    if (!label.empty()) {
        // The ribbon overlaps the foot of the disc and is drawn last to cover it: at d = 200 the
        // disc ends at 168 and the ribbon runs from 140 to 188. Without a label there is no
        // ribbon, and the disc stays where it was.
        float rw = d * 0.96f, rh = d * 0.24f, ry = d * 0.7f;
        Shape ribbon = roundRect((d - rw) / 2, ry, rw, rh, rh * 0.3f);
        img.fillOutlined(ribbon, vgrad(ry, pal::yellow, ry + rh, pal::orange), pal::ink, 5);
        TextStyle s = labelStyle(rh * 0.62f);
        drawText(img, label, cx, ry + rh / 2 + 1, rw - 20, rh * 1.05f, s);
    }
    return img;
}

// Everything scales with h: 100 gives size 72, outline 7 and shadow 5. A long title is shrunk to w
// - 10 rather than wrapped, as drawText is called without wrap.
Image titleText(const std::string& text, int w, int h)
{
    Image img(w, h);
    TextStyle st;
    st.size = h * 0.72f;
    st.top = pal::yellow;
    st.bottom = pal::orange;
    st.outline = pal::ink;
    st.outlineWidth = h * 0.07f;
    st.shadowOffset = h * 0.05f;
    drawText(img, text, w / 2.0f, h / 2.0f, w - 10.0f, h - 4.0f, st);
    return img;
}

// Like titleText(), but with the caller's gradient and slightly smaller lettering and shadow.
Image captionText(const std::string& text, int w, int h, RGBA top, RGBA bottom)
{
    Image img(w, h);
    TextStyle st;
    st.size = h * 0.7f;
    st.top = top;
    st.bottom = bottom;
    st.outline = pal::ink;
    st.outlineWidth = h * 0.07f;
    st.shadowOffset = h * 0.04f;
    drawText(img, text, w / 2.0f, h / 2.0f, w - 8.0f, h - 4.0f, st);
    return img;
}

// Icons: drawn inside a square of side s around the centre.

void iconClose(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.22f, t = s * 0.08f;
    // Uniting the bars first lets one outline run round the whole cross; filled separately, the
    // second bar's outline would cut across the first.
    Shape x = unite(capsule(cx - a, cy - a, cx + a, cy + a, t), capsule(cx - a, cy + a, cx + a, cy - a, t));
    img.fillOutlined(x, c, pal::ink, 4);
}

void iconArrow(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.26f;
    // The tip reaches further from the centre than the back edge, 0.95a against 0.55a, which puts
    // the triangle's centre of mass close to cx.
    Shape tri = polygon({cx - a * 0.55f, cy - a, cx + a * 0.95f, cy, cx - a * 0.55f, cy + a});
    img.fillOutlined(grow(tri, -s * 0.02f), c, pal::ink, 4 + s * 0.03f);
}

void iconSoundOn(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.2f;
    Shape spk = unite(roundRect(cx - a * 1.4f, cy - a * 0.45f, a * 0.8f, a * 0.9f, a * 0.1f),
                      polygon({cx - a * 0.8f, cy - a * 0.45f, cx + a * 0.1f, cy - a * 1.1f, cx + a * 0.1f, cy + a * 1.1f,
                               cx - a * 0.8f, cy + a * 0.45f}));
    img.fillOutlined(spk, c, pal::ink, 4);
    for (int i = 1; i <= 2; ++i) {
        // Cuts each ring down to an arc with a wedge opening to the right from the cone's mouth.
        // With s = 100 the radii are 20 and 29, and the wedge reaches 48 from its apex; it has to
        // stay longer than the outer ring, or its straight edge would clip the wave.
        Shape wave = intersect(ring(cx + a * 0.1f, cy, a * (0.55f + 0.45f * i), a * 0.2f),
                               polygon({cx + a * 0.1f, cy, cx + a * 2.5f, cy - a * 2.2f, cx + a * 2.5f, cy + a * 2.2f}));
        img.fillOutlined(wave, c, pal::ink, 3);
    }
}

void iconSoundOff(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.2f;
    // Same speaker geometry as in iconSoundOn(); change both together, or the speaker will jump
    // when one icon replaces the other.
    Shape spk = unite(roundRect(cx - a * 1.4f, cy - a * 0.45f, a * 0.8f, a * 0.9f, a * 0.1f),
                      polygon({cx - a * 0.8f, cy - a * 0.45f, cx + a * 0.1f, cy - a * 1.1f, cx + a * 0.1f, cy + a * 1.1f,
                               cx - a * 0.8f, cy + a * 0.45f}));
    img.fillOutlined(spk, c, pal::ink, 4);
    float x = cx + a * 0.9f;
    img.fillOutlined(unite(capsule(x - a * 0.45f, cy - a * 0.45f, x + a * 0.45f, cy + a * 0.45f, a * 0.14f),
                           capsule(x - a * 0.45f, cy + a * 0.45f, x + a * 0.45f, cy - a * 0.45f, a * 0.14f)),
                     pal::red, pal::ink, 3);
}

void iconPlay(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.25f;
    img.fillOutlined(polygon({cx - a * 0.6f, cy - a, cx + a, cy, cx - a * 0.6f, cy + a}), c, pal::ink, 4);
}

// Takes c only to match the call the buttons make; the robot has fixed colours. The face parts go
// on after the head, or the head would hide them.
void iconRobot(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.3f;
    img.fill(capsule(cx, cy - a * 0.9f, cx, cy - a * 1.25f, a * 0.07f), pal::ink);
    img.fillOutlined(circle(cx, cy - a * 1.3f, a * 0.14f), pal::red, pal::ink, 3);
    Shape head = roundRect(cx - a, cy - a * 0.85f, 2 * a, a * 1.7f, a * 0.35f);
    img.fillOutlined(head, vgrad(cy - a, hex(0xe8f0f8), cy + a, hex(0xa9b8c8)), pal::ink, 4);
    img.fillOutlined(roundRect(cx - a * 0.75f, cy - a * 0.5f, a * 1.5f, a * 0.6f, a * 0.25f), hex(0x1d2b3a), pal::ink, 3);
    img.fill(circle(cx - a * 0.35f, cy - a * 0.2f, a * 0.15f), pal::teal);
    img.fill(circle(cx + a * 0.35f, cy - a * 0.2f, a * 0.15f), pal::teal);
    img.fill(roundRect(cx - a * 0.4f, cy + a * 0.35f, a * 0.8f, a * 0.15f, a * 0.07f), pal::ink);
    (void)c;
}

void iconTwoPlayers(Image& img, float cx, float cy, float s, RGBA c)
{
    drawHead(img, cx - s * 0.2f, cy + s * 0.02f, s * 0.2f, 1);
    drawHead(img, cx + s * 0.2f, cy + s * 0.05f, s * 0.2f, 4);
    (void)c;
}

void iconGlobe(Image& img, float cx, float cy, float s, RGBA c)
{
    float r = s * 0.3f;
    img.fillOutlined(circle(cx, cy, r), radial(cx - r * 0.3f, cy - r * 0.3f, r * 2, hex(0x7fd8ff), hex(0x2b6cb0)), pal::ink, 4);
    Shape land = unite(ellipse(cx - r * 0.35f, cy - r * 0.25f, r * 0.35f, r * 0.28f), ellipse(cx + r * 0.3f, cy + r * 0.35f, r * 0.3f, r * 0.22f));
    // At these sizes the land already lies inside the globe; the intersection matters once a patch
    // is moved or enlarged.
    img.fill(intersect(land, circle(cx, cy, r)), pal::green);
    img.fill(intersect(ring(cx, cy, r * 0.55f, r * 0.05f), circle(cx, cy, r)), withAlpha(pal::white, 0.6f));
    img.fill(capsule(cx - r, cy, cx + r, cy, r * 0.03f), withAlpha(pal::white, 0.6f));
    (void)c;
}

void iconCart(Image& img, float cx, float cy, float s, RGBA c)
{
    // The beans overlap, and the lowest is drawn last so that it lies in front.
    drawCocoaBean(img, cx - s * 0.12f, cy + s * 0.02f, s * 0.32f);
    drawCocoaBean(img, cx + s * 0.14f, cy - s * 0.06f, s * 0.32f);
    drawCocoaBean(img, cx + s * 0.02f, cy + s * 0.14f, s * 0.32f);
    (void)c;
}

void iconGrid(Image& img, float cx, float cy, float s, RGBA c)
{
    const RGBA cols[4] = {pal::pink, pal::yellow, pal::teal, pal::green};
    float a = s * 0.16f, g = s * 0.04f;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row. With s = 100 a tile is 32 wide, starting at cx
        // - 36 or cx + 4, which leaves a gap of 8 centred on cx.
        float x = cx + (i % 2 ? g : -g - 2 * a), y = cy + (i / 2 ? g : -g - 2 * a);
        img.fillOutlined(roundRect(x, y, 2 * a, 2 * a, a * 0.4f), cols[i], pal::ink, 4);
    }
    (void)c;
}

void iconBook(Image& img, float cx, float cy, float s, RGBA c)
{
    float a = s * 0.3f;
    img.fillOutlined(roundRect(cx - a, cy - a * 0.8f, 2 * a, a * 1.6f, a * 0.12f), pal::red, pal::ink, 4);
    img.fill(roundRect(cx - a * 0.8f, cy - a * 0.65f, a * 1.6f, a * 1.3f, a * 0.08f), pal::cream);
    img.fill(capsule(cx, cy - a * 0.65f, cx, cy + a * 0.65f, a * 0.04f), pal::ink);
    for (int i = 0; i < 3; ++i) {
        float y = cy - a * 0.35f + i * a * 0.3f;
        img.fill(capsule(cx - a * 0.6f, y, cx - a * 0.15f, y, a * 0.04f), pal::grey);
        img.fill(capsule(cx + a * 0.15f, y, cx + a * 0.6f, y, a * 0.04f), pal::grey);
    }
    (void)c;
}

void iconStar(Image& img, float cx, float cy, float s, RGBA c)
{
    std::vector<float> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting at -90 degrees, which is straight up because y
        // grows downwards. Even ones are tips and odd ones notches: s = 100 gives radii of 45 and
        // 18.9.
        float a = -3.14159f / 2 + i * 3.14159f / 5, r = (i % 2 ? 0.42f : 1.0f) * s * 0.45f;
        pts.push_back(cx + std::cos(a) * r);
        pts.push_back(cy + std::sin(a) * r);
    }
    img.fillOutlined(polygon(pts), vgrad(cy - s * 0.45f, shade(c, 1.2f), cy + s * 0.4f, shade(c, 0.85f)), pal::ink, 4 + s * 0.02f);
}

void drawCocoaBean(Image& img, float cx, float cy, float s)
{
    Shape bean = rotate(ellipse(cx, cy, s * 0.42f, s * 0.3f), cx, cy, -30);
    img.fillOutlined(bean, radial(cx - s * 0.15f, cy - s * 0.15f, s * 0.7f, hex(0xc07a45), pal::cocoa), pal::ink, std::max(3.0f, s * 0.04f));
    // Taking the lower ellipse from the upper leaves a crescent, 8 thick in the middle at s = 100.
    // Bean, seam and gloss all turn by the same angle about (cx, cy), so they stay aligned.
    Shape seam = rotate(subtract(ellipse(cx, cy + s * 0.12f, s * 0.34f, s * 0.16f), ellipse(cx, cy + s * 0.18f, s * 0.34f, s * 0.14f)), cx, cy, -30);
    img.fill(seam, hex(0x4a2a14));
    img.fill(rotate(ellipse(cx - s * 0.12f, cy - s * 0.12f, s * 0.12f, s * 0.05f), cx, cy, -30), withAlpha(pal::white, 0.4f));
}

void drawLock(Image& img, float cx, float cy, float s)
{
    // The rectangle keeps the part of the ring above cy - 0.1s. The body starts at cy - 0.14s and
    // is drawn afterwards, so it hides the cut ends; moving it down would expose them.
    img.fillOutlined(intersect(ring(cx, cy - s * 0.12f, s * 0.22f, s * 0.09f), roundRect(cx - s, cy - s, 2 * s, s * 0.9f, 0)),
                     hex(0xc8ccd6), pal::ink, 4);
    Shape body = roundRect(cx - s * 0.34f, cy - s * 0.14f, s * 0.68f, s * 0.52f, s * 0.1f);
    img.fillOutlined(body, vgrad(cy - s * 0.14f, pal::yellow, cy + s * 0.38f, pal::orange), pal::ink, 4);
    img.fill(circle(cx, cy + s * 0.06f, s * 0.07f), pal::ink);
    img.fill(roundRect(cx - s * 0.03f, cy + s * 0.06f, s * 0.06f, s * 0.16f, s * 0.03f), pal::ink);
}

} // namespace resgen
