#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Application;

// The phone's host activity drives the engine through the native methods of one Java class of ours,
// kJavaClass (its source is engine/phone/java): folders, the GL surface, frames with the host's clock,
// touches, the back key, pause and resume, typed text. The engine calls back static methods of the same
// class: finish() when the game has ended, showMessageBox(text, title) for message boxes and
// showKeyboard(open, numeric) for the edit box's keyboard.
//
// The order is fixed: both folders, then the surface (which creates the registered application and
// launches it on the calling thread, the host's GL thread, with the host's GL context current), then
// frames and input on that same thread until the game ends. A call out of order, from another thread or
// with a bad argument does nothing but write one log line ("Refused the host's <call>: <reason>.") and
// returns false. The game keeps process-wide state, so it launches once per process.
//
// The phone may take the GL context away: the engine makes no GL call from a pause (or a lost surface or
// context) until the next surface call. A later surfaceCreated says a new context is current on the calling
// thread, which may be a new GL thread (an activity made again in the same process): that thread becomes the
// engine's, and every GL object the engine owns is made again in the new context.
class PhoneEntry {
public:
    static constexpr const char* kJavaClass = "org/zxengine/EngineHost";

    using ApplicationFactory = std::function<std::unique_ptr<Application>()>;
    // The library's glue says which application the surface launches. Returns true, so that it can be
    // called from a namespace-scope initialiser.
    static bool setApplicationFactory(ApplicationFactory factory);

    // Before launch: an existing folder (a null or empty path is refused), or a folder inside a zip archive
    // for the resources (such as the package's own assets). Resources are found under the resource folder;
    // user defaults and other saved files go to the writable folder, which must be writable. After launch
    // only the same folders are taken again (an activity made again gives them again).
    static bool setResourceFolder(const char* path);
    static bool setWritableFolder(const char* path);

    // Frame size in pixels, with a GL context current on the calling thread. The first call creates the
    // application and launches it. A later one means the context is new (the old one is gone with
    // everything in it), perhaps on a new thread, which becomes the engine's thread: the engine's GL objects
    // are made again in it, and pointers down are cancelled. Refused once the game has finished: a new game
    // needs a new process.
    static bool surfaceCreated(int width, int height);
    // The same context, with this frame size; after a pause or a lost surface, GL calls may be made again.
    static bool surfaceChanged(int width, int height);
    // Any thread, after launch. The surface has gone: no GL call until the next surface call, which may keep
    // the context (surfaceChanged) or bring a new one (surfaceCreated).
    static bool surfaceDestroyed();
    // Any thread, after launch. The context has gone (with every GL object in it): no GL call, and no frame,
    // until surfaceCreated brings a new one.
    static bool contextLost();
    // One director frame. hostNanos is the host's monotonic clock; the frame time is the time since the
    // previous frame (at most 0.1 s; the animation interval for the first frame and the first after a
    // resume). A clock that goes back is refused. After the frame in which the game ends, the host is told
    // to finish.
    static bool drawFrame(int64_t hostNanos);

    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    // Pixel coordinates, origin at the top left, as the host's view reports them.
    struct Pointer {
        int id = 0;
        float x = 0.f;
        float y = 0.f;
    };
    // Several pointers in one call, as the phone delivers them. Each pointer that does not fit (a negative
    // id, a coordinate that is not finite, a pointer already down that goes down again, or one that is not
    // down that moves or goes up) is left out with a log line; the others are delivered by the next frame.
    // True when every pointer was taken.
    static bool touches(TouchPhase phase, const std::vector<Pointer>& pointers);
    // Whether input may come now; when not, the refusal is logged under the call's name.
    static bool readyForInput(const char* call);
    static const char* phaseName(TouchPhase phase);

    static bool backKey();
    // To the background and back. Pausing cancels the pointers that are down; frames and input wait for
    // the resume, and GL calls for the next surface call (the host's view may lose its surface and context
    // while away): a frame after the resume and before a surface call is refused.
    static bool pause();
    static bool resume();

    // Typed text for the edit box that has the keyboard (refused when none has it): committed text (refused
    // when the box takes none of it, such as letters in a box for digits), the text the keyboard is still
    // composing ("" ends the composition; refused as committed text is), a deletion, the done key, and the
    // keyboard closed by the user (the box keeps what it shows and loses the keyboard).
    static bool insertText(const char* utf8);
    static bool setComposingText(const char* utf8);
    static bool deleteBackward();
    static bool textDone();
    static bool keyboardClosed();

private:
    static bool adoptContext(int width, int height);
};

} // namespace engine
