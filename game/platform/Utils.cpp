/*
 * Gives static access to screen sizes, random picks, clock readings, duration texts, URL escaping
 * and ready-made sprites and armatures. Nothing is kept between calls here; the state lies in the
 * engine's singletons and in the process-wide lrand48 sequence, where one more or one fewer draw
 * shifts all later picks of a seeded run. The text writers fill a buffer the caller owns and leave
 * it terminated whenever it has at least one byte. The factories check their pointers first and
 * return null for a missing one.
 */
#include "platform/Utils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/actions/ActionComposite.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCache.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"

namespace Tessaly {

namespace {

constexpr double kTwoToMinus31 = 1.0 / 2147483648.0;
constexpr int64_t kMaxDraw = 2147483647;  // largest lrand48 output

// Appends one formatted unit; the formats are the caller's and take one int.
void appendUnit(char* out, size_t outSize, const char* format, int value)
{
    size_t used = std::strlen(out);
    // With only the terminator's byte left there is nothing to add; otherwise snprintf cuts the
    // unit to the remaining space and terminates it.
    if (used + 1 >= outSize) return;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    std::snprintf(out + used, outSize - used, format, value);
#pragma GCC diagnostic pop
}


} // namespace

engine::Size Utils::getFrameSize()
{
    return engine::Director::getInstance()->getFrameSize();
}

engine::Size Utils::getVisibleSize()
{
    return engine::Director::getInstance()->getVisibleSize();
}

engine::Vec2 Utils::getVisibleCenter()
{
    engine::Size visible = getVisibleSize();
    return engine::Vec2(visible.width / 2.f, visible.height / 2.f);
}

void Utils::exit()
{
    engine::Director::getInstance()->end();
}

int Utils::randRangei(int a, int b)
{
    // The product is taken in 64 bits, since a span times a 31-bit draw overflows int. The
    // division cuts toward zero: for 1..6 a draw of 1073741824 gives 1 + 5 * 1073741824 /
    // 2147483647 = 1 + 2 = 3.
    int64_t r = lrand48();
    return static_cast<int>(a + (static_cast<int64_t>(b) - a) * r / kMaxDraw);
}

float Utils::randRangef(float a, float b)
{
    double r = static_cast<double>(lrand48());
    // The scaled draw stays below 1, yet the cast to float can round up to b: for 0..1 the largest
    // draw gives 1.0f.
    return static_cast<float>((b - a) * r * kTwoToMinus31 + a);
}

int Utils::getRandomIndex(int* weights, int n)
{
    // Drawn before the null check, so a call without weights still uses up one number of the
    // sequence.
    int x = static_cast<int>(static_cast<double>(lrand48()) * kTwoToMinus31 * 100.0);
    if (!weights) return -1;
    int start = 0;
    for (int i = 0; i < n; ++i) {
        // Weights 30 and 50 make the windows 0..29 and 30..79, and a draw of 80..99 falls through
        // to -1. A weight of 0 has an empty window.
        if (x >= start && x < start + weights[i]) return i;
        start += weights[i];
    }
    return -1;
}

int Utils::drawRandomIndex(int* values, int n)
{
    if (!values || n <= 0) return -1;
    int64_t total = 0;
    for (int i = 0; i < n; ++i) total += values[i];
    // Nothing to choose from; a modulo by zero would trap.
    if (total <= 0) return -1;
    // Values 1 and 3 give x in 0..3: 0 picks index 0, 1 to 3 pick index 1. A value of 0 leaves the
    // running sum where it was, so its index is not picked.
    int64_t x = lrand48() % total;
    int64_t running = 0;
    for (int i = 0; i < n; ++i) {
        running += values[i];
        if (running > x) return i;
    }
    return -1;
}

double Utils::getTime()
{
    engine::WallTime now = engine::Clock::now();
    return static_cast<double>(now.seconds) + now.microseconds / 1e6;
}

int Utils::getDays()
{
    return static_cast<int>(getTime() / 86400.0);
}

long long Utils::getDateTime()
{
    struct tm start = {};
    // struct tm counts years from 1900 and months from 0; a negative tm_isdst leaves daylight
    // saving to the conversion.
    start.tm_year = 100;
    start.tm_mon = 0;
    start.tm_mday = 1;
    start.tm_isdst = -1;
    time_t epoch2000 = engine::Clock::makeTime(start);
    return static_cast<long long>(engine::Clock::time()) - static_cast<long long>(epoch2000);
}

void Utils::secondToString(int secs, const char* hourFmt, const char* minuteFmt, const char* secondFmt, char* out,
                           size_t outSize)
{
    if (!out || outSize == 0) return;
    out[0] = '\0';
    // A unit with a null format is not taken off, so it passes into the smaller ones: 7200 s
    // without hourFmt gives 120 minutes. Zero and negative durations leave the text empty.
    if (hourFmt && secs >= 3600) {
        appendUnit(out, outSize, hourFmt, secs / 3600);
        secs %= 3600;
    }
    if (minuteFmt && secs >= 60) {
        appendUnit(out, outSize, minuteFmt, secs / 60);
        secs %= 60;
    }
    if (secondFmt && secs > 0) appendUnit(out, outSize, secondFmt, secs);
}

void Utils::secondToString(int secs, const char* dayFmt, const char* hourFmt, char* out, size_t outSize)
{
    if (!out || outSize == 0) return;
    out[0] = '\0';
    int rest = secs;
    if (dayFmt && secs >= 86400) {
        appendUnit(out, outSize, dayFmt, secs / 86400);
        rest = secs % 86400;
    }
    if (hourFmt && rest >= 3600) appendUnit(out, outSize, hourFmt, rest / 3600);
}

void Utils::urlEncode(const char* in, char* out, size_t outSize)
{
    static const char kHex[] = "0123456789abcdef";
    if (!out || outSize == 0) return;
    size_t used = 0;
    for (const char* p = in; p && *p; ++p) {
        // Unsigned, because a byte above 0x7f in a signed char would index kHex with a negative
        // number.
        unsigned char c = static_cast<unsigned char>(*p);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        size_t need = plain ? 1 : 3;
        // An escape needs its three bytes plus the terminator: with outSize 4 a space fits as %20,
        // with 3 the text ends before it.
        if (used + need >= outSize) break;
        if (plain) {
            out[used++] = static_cast<char>(c);
        } else {
            out[used++] = '%';
            out[used++] = kHex[c >> 4];
            out[used++] = kHex[c & 0x0f];
        }
    }
    out[used] = '\0';
}

engine::Sprite* Utils::createSpriteFromData(void* bytes, int length)
{
    if (!bytes || length <= 0) {
        engine::log("Utils: no image bytes");
        return nullptr;
    }
    return engine::Sprite::createWithImageData(static_cast<const unsigned char*>(bytes), static_cast<size_t>(length));
}

engine::Armature* Utils::getArmature(const char* configFile, const char* name, bool play)
{
    return getArmature(configFile, name, "ingame", play);
}

engine::Armature* Utils::getArmature(const char* configFile, const char* name, const char* prefix, bool play)
{
    if (!configFile || !name || !prefix) return nullptr;
    std::string picture = std::string(prefix) + ".png";
    std::string sheet = std::string(prefix) + ".plist";
    if (!engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(picture, sheet, configFile)) return nullptr;
    engine::Armature* armature = engine::Armature::create(name);
    if (!armature) return nullptr;
    armature->setScale(1.0f);
    if (play) armature->getAnimation()->playWithIndex(0);
    return armature;
}

engine::Armature* Utils::getArmature(const char* name)
{
    if (!name) return nullptr;
    return engine::Armature::create(name);
}

engine::Node* Utils::getAnimationSprite(const char* name, bool loop)
{
    if (!name) return nullptr;
    engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
    if (!animation) return nullptr;
    engine::Node* holder = engine::Node::create();
    engine::Sprite* sprite = engine::Sprite::create();
    if (!holder || !sprite) return nullptr;
    holder->addChild(sprite, 0, kAnimationSpriteTag);
    engine::Animate* animate = engine::Animate::create(animation);
    if (!animate) return holder;
    if (loop) {
        sprite->runAction(engine::RepeatForever::create(animate));
    } else {
        // Only the single run gets the tag; the endless one is wrapped in RepeatForever and stays
        // untagged.
        animate->setTag(kAnimationActionTag);
        sprite->runAction(animate);
    }
    return holder;
}

} // namespace Tessaly
