/*
 * Declares the shared artwork of the generated pictures. Functions taking a writable Image paint
 * onto a picture the caller owns, while those returning an Image hand back a new one. The icons
 * share one signature, so the round and badge buttons can take any of them as an argument.
 */
#pragma once

#include <string>

#include "Canvas.h"
#include "Text.h"
#include "Texts.h"

namespace resgen {

// One palette for every picture.
namespace pal {
// Constants at namespace scope are private to each source file that includes this, so the header
// can be included widely without duplicate definitions.
const RGBA ink = hex(0x23163d);       // outlines
const RGBA night = hex(0x2b1b4d);
const RGBA deep = hex(0x150c2e);
const RGBA orange = hex(0xff8a1f);
const RGBA yellow = hex(0xffd23f);
const RGBA teal = hex(0x2ec4b6);
const RGBA pink = hex(0xff4f79);
const RGBA green = hex(0x5bd15b);
const RGBA blue = hex(0x3a86ff);
const RGBA purple = hex(0x8e5cf0);
const RGBA red = hex(0xe63946);
const RGBA white = hex(0xffffff);
const RGBA cream = hex(0xfff4dc);
const RGBA grey = hex(0x8d8a99);
const RGBA cocoa = hex(0x7a4a2a);
} // namespace pal

// Characters 1..18 and aliens 1..5.
void drawHead(Image& img, float cx, float cy, float r, int character);
// Placed by its top edge and height, where drawHead takes a centre and a radius.
void drawBody(Image& img, float cx, float top, float height, int character);
Image headPicture(int character);
Image bodyPicture(int character);
// Aliens are numbered apart from characters, so alien 3 and character 3 are different pictures.
Image alienPicture(int alien);
Image cardPicture(int character);
Image studioLogo();
RGBA characterColour(int character);

// One call draws one state, so a button with three looks needs three calls that differ only in
// this argument.
enum class State { Normal, Pressed, Grey };

// A glossy pill or rounded button; label may be empty.
Image pillButton(int w, int h, RGBA base, const std::string& label, State st, float textSize = 0);
using IconDraw = void (*)(Image& img, float cx, float cy, float size, RGBA colour);
Image roundButton(int d, RGBA base, IconDraw icon, State st, float iconScale = 1.1f);
// A round badge with an icon and a ribbon label (the main menu's mode buttons).
Image badgeButton(int d, RGBA base, IconDraw icon, const std::string& label, State st);
Image titleText(const std::string& text, int w, int h);
Image captionText(const std::string& text, int w, int h, RGBA top, RGBA bottom);
Image greyed(const Image& src);

// From here to iconStar the parameters must match IconDraw exactly, or the icon can no longer be
// passed to a button.
void iconClose(Image& img, float cx, float cy, float s, RGBA c);
void iconArrow(Image& img, float cx, float cy, float s, RGBA c);
void iconSoundOn(Image& img, float cx, float cy, float s, RGBA c);
void iconSoundOff(Image& img, float cx, float cy, float s, RGBA c);
void iconPlay(Image& img, float cx, float cy, float s, RGBA c);
void iconRobot(Image& img, float cx, float cy, float s, RGBA c);
void iconTwoPlayers(Image& img, float cx, float cy, float s, RGBA c);
void iconGlobe(Image& img, float cx, float cy, float s, RGBA c);
void iconCart(Image& img, float cx, float cy, float s, RGBA c);
void iconGrid(Image& img, float cx, float cy, float s, RGBA c);
void iconBook(Image& img, float cx, float cy, float s, RGBA c);
void iconStar(Image& img, float cx, float cy, float s, RGBA c);
// This and drawLock take no colour, so neither fits IconDraw; they are called directly.
void drawCocoaBean(Image& img, float cx, float cy, float s);
void drawLock(Image& img, float cx, float cy, float s);

} // namespace resgen
