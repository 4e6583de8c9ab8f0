#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

namespace engine {
class Armature;
class Node;
class Sprite;
}

namespace Tessaly {

// Small helpers of the platform SDK: screen geometry, random choices, time and duration texts, URL
// encoding, animations and sprites from image bytes. Random draws take lrand48's 31-bit output, so a test
// (or the battle) that seeds srand48 gets the same choices again.
class Utils {
public:
    // The device's frame in pixels.
    static engine::Size getFrameSize();
    static engine::Size getVisibleSize();
    // Half the visible size; the visible origin is not added.
    static engine::Vec2 getVisibleCenter();
    // Ends the director.
    static void exit();

    // a + (b - a) * r / (2^31 - 1): in a..b, b only for the largest draw.
    static int randRangei(int a, int b);
    // (b - a) * r * 2^-31 + a.
    static float randRangef(float a, float b);
    // weights are percentages: a draw of 0..99 picks the index whose window holds it; -1 beyond the sum.
    static int getRandomIndex(int* weights, int n);
    // Each index with a chance proportional to its value; -1 when the values add up to 0 or less.
    static int drawRandomIndex(int* values, int n);

    // Seconds since the epoch, with microseconds, from the engine's clock.
    static double getTime();
    // Whole days since the epoch.
    static int getDays();
    // Whole seconds from 1 January 2000, 00:00 local time, to now.
    static long long getDateTime();

    // Appends hourFmt, minuteFmt and secondFmt (each printing one int; null skips that unit) for the units
    // the duration holds: 3725 s with "%dh", "%dm", "%ds" gives "1h2m5s", 3600 s gives "1h". The text is cut
    // to outSize bytes with its terminator.
    static void secondToString(int secs, const char* hourFmt, const char* minuteFmt, const char* secondFmt,
                               char* out, size_t outSize);
    // Days and hours only: 90000 s with "%dd", "%dh" gives "1d1h".
    static void secondToString(int secs, const char* dayFmt, const char* hourFmt, char* out, size_t outSize);

    // Letters, digits and "-._~" are copied, every other byte becomes "%" and two lower-case hex digits.
    // At most outSize bytes with the terminator (3 * strlen(in) + 1 hold it all); a cut never splits an escape.
    static void urlEncode(const char* in, char* out, size_t outSize);

    // A sprite made from image bytes in memory (PNG, JPEG, ... detected from the bytes); null when they do
    // not decode. The sprite holds the texture.
    static engine::Sprite* createSpriteFromData(void* bytes, int length);

    // Loads configFile's armature data with the sheet "ingame.plist" and picture "ingame.png", creates the
    // armature called name and, when play is true, plays its animation 0. Null when nothing of that name.
    static engine::Armature* getArmature(const char* configFile, const char* name, bool play);
    // The same with the picture prefix + ".png" and the sheet prefix + ".plist".
    static engine::Armature* getArmature(const char* configFile, const char* name, const char* prefix, bool play);
    // From data already loaded.
    static engine::Armature* getArmature(const char* name);

    // A node with one child sprite (tag kAnimationSpriteTag) running the cached animation called name,
    // for ever when loop is true, else once under the action tag kAnimationActionTag.
    static engine::Node* getAnimationSprite(const char* name, bool loop);

    static constexpr int kAnimationSpriteTag = 99998;
    static constexpr int kAnimationActionTag = 99997;
};

} // namespace Tessaly
