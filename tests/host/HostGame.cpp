/*
 * Plays the game from a test through static methods of PhoneHost, the small helpers being one JNI
 * call each by way of callBool, callInt or callString. The larger ones build on them:
 * launchToMainMenu comes first, playIntoBattle continues from the menu it leaves, and the picture
 * helpers work on what has been drawn. No state is kept on this side, so each step relies on the
 * game being where the step before left it.
 */
#include "HostGame.h"

#include <cstdio>

namespace hosttest {

std::string calls()
{
    return callString(kPhoneHost, "calls", "()Ljava/lang/String;");
}

int framesUntil(const char* marker, int max)
{
    return callInt(kPhoneHost, "framesUntil", "(Ljava/lang/String;I)I", text(marker), jint(max));
}

bool frames(int count)
{
    return callBool(kPhoneHost, "frames", "(I)Z", jint(count));
}

bool tap(float designX, float designY)
{
    return callBool(kPhoneHost, "tap", "(FF)Z", jfloat(designX), jfloat(designY));
}

void expectInOrder(const std::string& recorded, std::initializer_list<const char*> expected)
{
    size_t at = 0;
    for (const char* entry : expected) {
        size_t found = recorded.find(entry, at);
        EXPECT_NE(found, std::string::npos) << "missing (in this order): " << entry << "\nin:\n" << recorded;
        // Goes one past the match, so an entry listed twice needs two matches: "a", "b", "a" in "a
        // b a" are found at 0, 2 and 4. A missing entry leaves the position alone, and the later
        // ones are still looked for.
        if (found != std::string::npos) at = found + 1;
    }
}

// A failed ASSERT returns from this helper alone, so a test has to look for a fatal failure itself
// before it goes on.
void launchToMainMenu(bool ownGlThread)
{
    const std::string resources = resourceFolder();
    const std::string writable = writableFolder();
    ASSERT_TRUE(callBool(kPhoneHost, ownGlThread ? "startOnGlThread" : "start",
                         "(Ljava/lang/String;Ljava/lang/String;II)Z", text(resources.c_str()),
                         text(writable.c_str()), jint(kFrameWidth), jint(kFrameHeight)));
    // The main menu's version check asks the host for the installed version.
    ASSERT_TRUE(callBool(kPhoneHost, "playUntil", "(Ljava/lang/String;D)Z", text("Activity.getVersionID()"),
                         jdouble(kLaunchSeconds)))
        << calls();
    // Its title and buttons have come to rest by now.
    ASSERT_TRUE(frames(60));
}

void expectMainMenuDrawn(const char* when)
{
    struct Probe {
        const char* what;
        int x, y;
        bool (*looks)(int r, int g, int b);
    };
    const Probe probes[] = {
        {"night sky", 4, 160, [](int r, int g, int b) { return r < 90 && g < 70 && b > 40 && b > r; }},
        {"title banner", 90, 36, [](int r, int g, int b) { return r > 180 && b > 100 && g < r - 60; }},
        {"VS", 90, 112, [](int r, int g, int b) { return r > 230 && g > 230 && b > 230; }},
        {"star behind VS", 62, 125, [](int r, int g, int b) { return r > 220 && g > 130 && g < 210 && b < 110; }},
    };
    bool allLook = true;
    for (const Probe& probe : probes) {
        // Unsigned, so that the shift below brings in zeros when red is 128 or more. 0xF0C040FF
        // gives 240, 192 and 64, which would pass as the star.
        const auto value = static_cast<unsigned>(callInt(kPhoneHost, "rgba", "(II)I", jint(probe.x), jint(probe.y)));
        const int r = int(value >> 24), g = int((value >> 16) & 0xff), b = int((value >> 8) & 0xff);
        const bool looks = probe.looks(r, g, b);
        allLook = allLook && looks;
        EXPECT_TRUE(looks) << when << ": " << probe.what << " at (" << probe.x << ", " << probe.y << ") is " << r
                           << ", " << g << ", " << b;
    }
    if (!allLook) savePicture("zx-host-main-menu.ppm");
}

void playIntoBattle(bool practice)
{
    // Practice or two players, then the missions' start button.
    ASSERT_TRUE(practice ? tap(kDesignWidth / 2 - 380, 673) : tap(kDesignWidth / 2 - 20, 578));
    ASSERT_TRUE(frames(90));
    ASSERT_TRUE(tap(kDesignWidth / 2, 120));
    ASSERT_TRUE(frames(90));
    // Each player takes the character in the middle of the carousel (the computer chooses for itself).
    ASSERT_TRUE(tap(kDesignWidth / 2, 450));
    if (!practice) {
        // The same spot measured from the other end of the 2048-unit height, at 1598, for the
        // second player.
        ASSERT_TRUE(tap(kDesignWidth / 2, 2048 - 450));
    }
    ASSERT_GT(framesUntil("|PlayCharacter|", 60), 0) << calls();
    ASSERT_TRUE(frames(180));
    // Both tap their halves to close the rules' explanation; then the rules play.
    ASSERT_TRUE(tap(kDesignWidth / 2, 300));
    if (!practice) {
        ASSERT_TRUE(tap(kDesignWidth / 2, 2048 - 300));
    }
    ASSERT_GT(framesUntil("|PlayStatement|", 600), 0) << calls();
    ASSERT_TRUE(frames(120));
}

std::vector<int> picture()
{
    JNIEnv* e = env();
    jclass cls = e->FindClass(kPhoneHost);
    jmethodID method = cls ? e->GetStaticMethodID(cls, "picture", "()[I") : nullptr;
    if (!method) {
        ADD_FAILURE() << "no PhoneHost.picture";
        return {};
    }
    auto array = static_cast<jintArray>(e->CallStaticObjectMethod(cls, method));
    std::vector<int> pixels;
    if (array) {
        pixels.resize(size_t(e->GetArrayLength(array)));
        e->GetIntArrayRegion(array, 0, jsize(pixels.size()), reinterpret_cast<jint*>(pixels.data()));
        e->DeleteLocalRef(array);
    }
    e->DeleteLocalRef(cls);
    // Turns a Java exception into a test failure and clears it, since a pending one would upset
    // the next JNI call.
    EXPECT_FALSE(e->ExceptionCheck());
    e->ExceptionClear();
    return pixels;
}

size_t differingPixels(const std::vector<int>& a, const std::vector<int>& b)
{
    // Pictures of unequal size count as wholly different, by the larger of the two, so the result
    // is above zero.
    if (a.size() != b.size()) return a.size() > b.size() ? a.size() : b.size();
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i] ? 1 : 0;
    return count;
}

void savePicture(const char* name)
{
    // Outside the run folder, which is deleted when the tests end, so the picture can still be
    // opened afterwards.
    const std::string path = std::string(::testing::TempDir()) + name;
    if (callBool(kPhoneHost, "save", "(Ljava/lang/String;)Z", text(path.c_str()))) {
        std::printf("the drawn frame is in %s\n", path.c_str());
    }
}

} // namespace hosttest
