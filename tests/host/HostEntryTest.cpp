// The engine's host entry points turn away every call that comes out of order, from the wrong thread or
// with a bad argument: false back to Java and one log line, never a crash. Each table runs in order, in a
// process of its own (a fresh library): before launch, and after it.

#include "HostJvm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace hosttest;

// The expected texts spell this size out: "-5x320" in the first table and "0x320" in the second
// come from kHeight, so a new height here needs new texts there.
constexpr int kWidth = 180;
constexpr int kHeight = 320;

// One row of a table: a host call and the answer it must get. The library keeps its state from
// call to call, so a row depends on those above it, and moving or dropping one can change what the
// next ones meet.
struct Step {
    const char* what;
    // Runs later, inside the local frame and the log capture that run sets up. Some closures hold
    // plain char pointers, so the strings behind them have to outlive run; that is why the tests
    // keep their paths in named locals.
    std::function<bool()> call;
    bool accepted;
    // What the refusal says after "Refused the host's "; empty for a call that is taken.
    std::string refusal;
};

// Plays the rows from top to bottom and checks the returned value and the log separately, so a
// silent false fails as well. The checks are EXPECTs: a wrong row does not stop the table, and
// later failures may be mere echoes of the first one.
void run(const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The text, ints and floats helpers leave their local references to the caller. This frame
        // takes them and PopLocalFrame drops them together, with nullptr because no reference has
        // to outlive the row.
        env()->PushLocalFrame(16);
        StderrCapture capture;
        const bool accepted = step.call();
        // Ends the capture and puts stderr back before the checks. The log holds what was written
        // during this one call, so an earlier row's refusal cannot satisfy this one.
        const std::string log = capture.text();
        env()->PopLocalFrame(nullptr);
        EXPECT_EQ(accepted, step.accepted);
        if (!step.refusal.empty()) {
            // A substring search, so a logger's prefix does no harm. For the refusal "text: no
            // text" the log has to contain "Refused the host's text: no text".
            EXPECT_NE(log.find(std::string("Refused the host's ") + step.refusal), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("Refused the host's"), std::string::npos) << log;
        }
    }
}

std::function<bool()> noArguments(const char* native)
{
    return [native] { return callBool(kEngineHost, native, "()Z"); };
}

std::function<bool()> withText(const char* native, const char* value)
{
    // The Java string is made when the row runs, so its reference lands in the row's local frame.
    // A null value stays a null Java reference, which lets the tables try "no string" and the
    // empty string separately.
    return [native, value] { return callBool(kEngineHost, native, "(Ljava/lang/String;)Z", text(value)); };
}

std::function<bool()> withSize(const char* native, int width, int height)
{
    return [native, width, height] { return callBool(kEngineHost, native, "(II)Z", jint(width), jint(height)); };
}

// The jlong parameter matters: the plain int in frameAt(1) is widened here, before it reaches
// callBool's variadic arguments, where "(J)Z" makes JNI read 64 bits.
std::function<bool()> frameAt(jlong nanos)
{
    return [nanos] { return callBool(kEngineHost, "nativeDrawFrame", "(J)Z", nanos); };
}

// Arrays are made when the step runs, inside its local frame; a null maker passes a null array.
using IntsMaker = jintArray (*)();
using FloatsMaker = jfloatArray (*)();

std::function<bool()> touches(const char* phase, IntsMaker ids, FloatsMaker xs, FloatsMaker ys)
{
    // Joins the phase to the native's name, "Began" giving nativeTouchesBegan. The closure copies
    // this string, since the local is gone by the time the row runs.
    const std::string native = std::string("nativeTouches") + phase;
    return [native, ids, xs, ys] {
        // The three arrays are independent, so a row can leave one out or give unequal lengths:
        // ids 1 and 2 with one x and two y are refused as "2 ids, 1 x and 2 y".
        return callBool(kEngineHost, native.c_str(), "([I[F[F)Z", ids ? ids() : nullptr, xs ? xs() : nullptr,
                        ys ? ys() : nullptr);
    };
}

jintArray one() { return ints({1}); }
jfloatArray ten() { return floats({10.f}); }

// Needs a process in which the game has not been launched. After the calls that want a running
// game, the table climbs towards a launch one condition at a time: the same 180 by 320 surface is
// refused for the resource folder, then for the writable folder, and at last for the GL context.
// The final frame confirms that none of this launched the game, though both folders are now set in
// this process.
TEST(PhoneEntry, RefusesEveryCallBeforeLaunch)
{
    const std::string missing = runFolder() + "/missing";
    const std::string file = runFolder() + "/a-file";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // row looks at it. Its words make it a regular file that is no zip archive, as the row with a
    // path inside it needs.
    std::ofstream(file) << "not a folder";
    const std::string inFile = file + "/assets";
    const std::string resources = resourceFolder();
    const std::string writable = writableFolder();

    run({
        {"frame before the surface", frameAt(1), false, "frame: the game has not been launched"},
        {"surface changed before created", withSize("nativeSurfaceChanged", kWidth, kHeight), false,
         "surface changed: the game has not been launched"},
        {"touch before launch", touches("Began", one, ten, ten), false,
         "touches began: the game has not been launched"},
        {"move before launch", touches("Moved", one, ten, ten), false, "touches moved: the game has not been launched"},
        {"lift before launch", touches("Ended", one, ten, ten), false, "touches ended: the game has not been launched"},
        {"cancel before launch", touches("Cancelled", one, ten, ten), false,
         "touches cancelled: the game has not been launched"},
        {"back key before launch", noArguments("nativeBackKey"), false, "back key: the game has not been launched"},
        {"pause before launch", noArguments("nativePause"), false, "pause: the game has not been launched"},
        {"surface destroyed before launch", noArguments("nativeSurfaceDestroyed"), false,
         "surface destroyed: the game has not been launched"},
        {"context lost before launch", noArguments("nativeContextLost"), false,
         "context lost: the game has not been launched"},
        {"resume before launch", noArguments("nativeResume"), false, "resume: the game has not been launched"},
        {"text before launch", withText("nativeInsertText", "a"), false, "text: the game has not been launched"},
        {"delete before launch", noArguments("nativeDeleteBackward"), false,
         "delete backward: the game has not been launched"},
        {"done before launch", noArguments("nativeTextDone"), false, "text done: the game has not been launched"},

        {"surface before the folders", withSize("nativeSurfaceCreated", kWidth, kHeight), false,
         "surface created: the resource folder has not been given"},
        {"null resource folder", withText("nativeSetResourceFolder", nullptr), false, "resource folder: no path"},
        {"empty resource folder", withText("nativeSetResourceFolder", ""), false, "resource folder: no path"},
        {"missing resource folder", withText("nativeSetResourceFolder", missing.c_str()), false,
         "resource folder: '" + missing + "' is not a folder"},
        {"a file as the resource folder", withText("nativeSetResourceFolder", file.c_str()), false,
         "resource folder: '" + file + "' is not a folder"},
        {"a folder inside a file that is no zip archive", withText("nativeSetResourceFolder", inFile.c_str()), false,
         "resource folder: '" + inFile + "' is not a folder"},
        {"resource folder", withText("nativeSetResourceFolder", resources.c_str()), true, ""},
        {"surface before the writable folder", withSize("nativeSurfaceCreated", kWidth, kHeight), false,
         "surface created: the writable folder has not been given"},
        {"null writable folder", withText("nativeSetWritableFolder", nullptr), false, "writable folder: no path"},
        {"missing writable folder", withText("nativeSetWritableFolder", missing.c_str()), false,
         "writable folder: '" + missing + "' is not a writable folder"},
        {"a file as the writable folder", withText("nativeSetWritableFolder", file.c_str()), false,
         "writable folder: '" + file + "' is not a writable folder"},
        {"writable folder", withText("nativeSetWritableFolder", writable.c_str()), true, ""},
        {"empty surface", withSize("nativeSurfaceCreated", 0, 0), false, "surface created: frame size 0x0"},
        {"negative surface", withSize("nativeSurfaceCreated", -5, kHeight), false,
         "surface created: frame size -5x320"},
        {"surface with no GL context current", withSize("nativeSurfaceCreated", kWidth, kHeight), false,
         "surface created: no GL context is current on this thread"},
        {"still no frame", frameAt(2), false, "frame: the game has not been launched"},
    });
}

// Starts from a launched game and walks through its states. The touch rows show that a refused
// batch can still be partly used: with 3 down, a press of 3 and 4 returns false over 3, yet 4
// counts as down, so the next move of both is taken. Pointer 8 is pressed before the pause and is
// no longer down after the resume.
TEST(PhoneEntry, RefusesWrongOrderAndBadArgumentsAfterLaunch)
{
    // If another test has claimed this process, runsHere has already played this one in a child
    // and checked the result. It has to come before the launch, or the game would start here as
    // well.
    if (!runsHere()) return;
    const std::string resources = resourceFolder();
    const std::string writable = writableFolder();
    ASSERT_TRUE(callBool(kPhoneHost, "start", "(Ljava/lang/String;Ljava/lang/String;II)Z", text(resources.c_str()),
                         text(writable.c_str()), jint(kWidth), jint(kHeight)));

    // The run folder exists and is writable, so the two rows that use it are refused for differing
    // from the launch folders and not for a bad path.
    const std::string other = runFolder();
    // After a frame at 5000000000 ns, 4999999999 is refused and 5000000000 is taken again. Later
    // frame times keep rising, so those refusals have other causes. The first pause sees a surface
    // change before its resume, and the next frame is taken; the second sees none, so the frame at
    // 7100000000 ns is refused until the surface is back. Once the context is lost, surface
    // changed is refused too, and frames wait for surface created.
    run({
        {"a second surface: a new context", withSize("nativeSurfaceCreated", kWidth, kHeight), true, ""},
        {"the same resource folder again", withText("nativeSetResourceFolder", resources.c_str()), true, ""},
        {"the same writable folder again", withText("nativeSetWritableFolder", writable.c_str()), true, ""},
        {"another resource folder after launch", withText("nativeSetResourceFolder", other.c_str()), false,
         "resource folder: the game has launched with '" + resources + "/'; its folders are fixed"},
        {"another writable folder after launch", withText("nativeSetWritableFolder", other.c_str()), false,
         "writable folder: the game has launched with '" + writable + "/'; its folders are fixed"},
        {"surface changed to nothing", withSize("nativeSurfaceChanged", 0, kHeight), false,
         "surface changed: frame size 0x320"},
        {"surface changed", withSize("nativeSurfaceChanged", kWidth, kHeight), true, ""},

        {"first frame", frameAt(5'000'000'000), true, ""},
        {"a clock that goes back", frameAt(4'999'999'999), false,
         "frame: the host's clock went back from 5000000000 ns to 4999999999 ns"},
        {"a frame at the same time", frameAt(5'000'000'000), true, ""},
        {"a frame from another thread", [] { return callBool(kPhoneHost, "frameFromAnotherThread", "()Z"); }, false,
         "frame: it came from a thread other than the engine's"},

        {"no ids", touches("Began", nullptr, ten, ten), false, "touches began: a pointer array is missing"},
        {"no y", touches("Moved", one, ten, nullptr), false, "touches moved: a pointer array is missing"},
        {"arrays of different lengths", touches("Began", [] { return ints({1, 2}); }, ten,
                                                [] { return floats({1.f, 2.f}); }),
         false, "touches began: 2 ids, 1 x and 2 y"},
        {"no pointers", touches("Began", [] { return ints({}); }, [] { return floats({}); },
                                [] { return floats({}); }),
         false, "touches began: no pointers"},
        {"a negative id", touches("Began", [] { return ints({-1}); }, ten, ten), false,
         "touches began: pointer -1 has a negative id"},
        {"not a number", touches("Began", one, [] { return floats({NAN}); }, ten), false,
         "touches began: pointer 1 is at (nan, 10)"},
        {"at infinity", touches("Began", one, ten, [] { return floats({INFINITY}); }), false,
         "touches began: pointer 1 is at (10, inf)"},
        {"a move of a pointer not down", touches("Moved", [] { return ints({7}); }, ten, ten), false,
         "touches moved: pointer 7 is not down"},
        {"a lift of a pointer not down", touches("Ended", [] { return ints({7}); }, ten, ten), false,
         "touches ended: pointer 7 is not down"},
        {"a cancel of a pointer not down", touches("Cancelled", [] { return ints({7}); }, ten, ten), false,
         "touches cancelled: pointer 7 is not down"},
        {"pointer 3 down", touches("Began", [] { return ints({3}); }, ten, ten), true, ""},
        {"pointers 3 and 4 down: 3 was already", touches("Began", [] { return ints({3, 4}); },
                                                         [] { return floats({10.f, 20.f}); },
                                                         [] { return floats({10.f, 20.f}); }),
         false, "touches began: pointer 3 is down already"},
        {"both move: 4 was taken", touches("Moved", [] { return ints({3, 4}); }, [] { return floats({11.f, 21.f}); },
                                           [] { return floats({11.f, 21.f}); }),
         true, ""},
        {"both lift", touches("Ended", [] { return ints({4, 3}); }, [] { return floats({21.f, 11.f}); },
                              [] { return floats({21.f, 11.f}); }),
         true, ""},
        {"a lift again", touches("Ended", [] { return ints({3}); }, ten, ten), false,
         "touches ended: pointer 3 is not down"},
        {"back key", noArguments("nativeBackKey"), true, ""},

        {"text with no edit box", withText("nativeInsertText", "abc"), false,
         "text: no edit box has the keyboard"},
        {"null text", withText("nativeInsertText", nullptr), false, "text: no text"},
        {"empty text", withText("nativeInsertText", ""), false, "text: no text"},
        {"delete with no edit box", noArguments("nativeDeleteBackward"), false,
         "delete backward: no edit box has the keyboard"},
        {"done with no edit box", noArguments("nativeTextDone"), false, "text done: no edit box has the keyboard"},

        {"resume while in front", noArguments("nativeResume"), false, "resume: the game is not in the background"},
        {"pointer 8 down", touches("Began", [] { return ints({8}); }, ten, ten), true, ""},
        {"pause", noArguments("nativePause"), true, ""},
        {"pause again", noArguments("nativePause"), false, "pause: the game is in the background already"},
        {"frame in the background", frameAt(6'000'000'000), false, "frame: the game is in the background"},
        {"lift in the background", touches("Ended", [] { return ints({8}); }, ten, ten), false,
         "touches ended: the game is in the background"},
        {"back key in the background", noArguments("nativeBackKey"), false,
         "back key: the game is in the background"},
        {"text in the background", withText("nativeInsertText", "a"), false, "text: the game is in the background"},
        {"surface changed in the background", withSize("nativeSurfaceChanged", kWidth, kHeight), true, ""},
        {"resume", noArguments("nativeResume"), true, ""},
        {"resume again", noArguments("nativeResume"), false, "resume: the game is not in the background"},
        {"pointer 8 was cancelled by the pause", touches("Ended", [] { return ints({8}); }, ten, ten), false,
         "touches ended: pointer 8 is not down"},
        {"a frame after the resume", frameAt(7'000'000'000), true, ""},

        // Away, GL waits for the next surface call.
        {"pause", noArguments("nativePause"), true, ""},
        {"resume", noArguments("nativeResume"), true, ""},
        {"a frame before the surface is back", frameAt(7'100'000'000), false,
         "frame: there has been no surface call since the surface went away"},
        {"input needs no surface", noArguments("nativeBackKey"), true, ""},
        {"the same surface back", withSize("nativeSurfaceChanged", kWidth, kHeight), true, ""},
        {"a frame once it is back", frameAt(7'200'000'000), true, ""},
        {"surface destroyed from another thread",
         [] { return callBool(kPhoneHost, "onAnotherThread", "(Ljava/lang/String;)Z", text("nativeSurfaceDestroyed")); },
         true, ""},
        {"a frame without a surface", frameAt(7'300'000'000), false,
         "frame: there has been no surface call since the surface went away"},
        {"context lost from another thread",
         [] { return callBool(kPhoneHost, "onAnotherThread", "(Ljava/lang/String;)Z", text("nativeContextLost")); },
         true, ""},
        {"the old surface cannot come back", withSize("nativeSurfaceChanged", kWidth, kHeight), false,
         "surface changed: the GL context was lost; a new one comes with surface created"},
        {"no frame without a context", frameAt(7'400'000'000), false,
         "frame: the GL context was lost; a new one comes with surface created"},
        {"a new context", withSize("nativeSurfaceCreated", kWidth, kHeight), true, ""},
        {"a frame in it", frameAt(7'500'000'000), true, ""},
    });
}

} // namespace
