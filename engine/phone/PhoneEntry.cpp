/*
 * Turns the phone host's calls into engine actions and refuses those that come at the wrong time,
 * on the wrong thread or with bad arguments. The folders and the factory are stored first; the
 * first surface call uses them to build and launch the application and records the calling thread
 * as the engine's. Frames and input then pass one common check before they reach Director or
 * TextInput. One shared state links the calls: its call lock keeps the engine's calls apart, while
 * the loss of a surface or context goes through an atomic and does not wait for that lock.
 */
#include "engine/phone/PhoneEntry.h"

#include "engine/audio/PhoneAudio.h"
#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/phone/PhoneJava.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ZipArchive.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLObjects.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/system/MessageBox.h"
#include "engine/ui/TextInput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

namespace {

// In seconds. A frame that comes 5 s after the last one advances the game by 0.1 s only, so a
// stall does not become one huge step.
constexpr double kMaxFrameTime = 0.1;

// Where the host's GL surface stands. Away: the same context is expected back with the next surface call
// (after a pause or a lost surface). Lost: only a new context (surfaceCreated) brings GL back.
enum class Surface { Ready, Away, Lost };

// Shared by the entry points below. Where both locks are needed, callMutex is taken before
// launchMutex, as in surfaceCreated; the opposite order elsewhere could deadlock.
struct HostState {
    // The calls before launch may come from the host's UI thread while its GL thread starts.
    std::mutex launchMutex;
    PhoneEntry::ApplicationFactory factory;
    // Both folders are stored with a trailing slash. Empty means not given yet, which
    // surfaceCreated checks.
    std::string resourceFolder;
    std::string writableFolder;
    // Every call of the engine's thread holds it, so a new GL thread taking over never overlaps a late call of
    // the old one. Recursive: the game may end (and the host be told) inside a frame.
    std::recursive_mutex callMutex;
    // Set once and not cleared again. The release store publishes engineThread and the application
    // to a thread that reads true with acquire.
    std::atomic<bool> launched{false};
    std::thread::id engineThread;  // under callMutex
    // Atomic because surfaceDestroyed and contextLost change it without callMutex, even while a
    // frame runs.
    std::atomic<Surface> surface{Surface::Ready};

    // The engine's thread only, from launch on.
    std::unique_ptr<Application> application;
    std::unique_ptr<Renderer> renderer;
    // Last known position by pointer id, kept from began until ended or cancelled; cancelPointers
    // needs it to say where each finger was.
    std::map<int, Vec2> pointersDown; // design units
    bool paused = false;
    bool finished = false;
    // A recursive callMutex does not stop the engine's thread from calling in again inside a
    // frame; this flag lets the calls that must not nest refuse.
    bool inFrame = false;
    // False before the first frame and again after a resume, when lastFrameNanos is no basis for a
    // frame time.
    bool clockKnown = false;
    int64_t lastFrameNanos = 0;
};

// Never destroyed: the host may still call while the process exits.
HostState& state()
{
    // Built on first use, so setApplicationFactory may run from a namespace-scope initialiser
    // whatever the order in which source files are initialised.
    static HostState* instance = new HostState();
    return *instance;
}

// Returns false in every case, so a caller can log and fail in one return statement. The attribute
// lets the compiler check the arguments against the format.
bool refuse(const char* call, const char* format, ...) __attribute__((format(printf, 2, 3)));

bool refuse(const char* call, const char* format, ...)
{
    // vsnprintf cuts the reason at 255 characters plus the terminator, so a long path or text
    // shortens the log line and does not overrun the buffer.
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    log("Refused the host's %s: %s.", call, reason);
    return false;
}

// Null when a call after launch may go on; otherwise why not. Under callMutex.
const char* notRunning(HostState& s, bool whilePaused)
{
    // Tested first because engineThread means nothing until the launch has set it.
    if (!s.launched.load(std::memory_order_acquire)) return "the game has not been launched (no surface yet)";
    if (std::this_thread::get_id() != s.engineThread) return "it came from a thread other than the engine's";
    if (s.finished) return "the game has finished";
    if (s.paused && !whilePaused) return "the game is in the background";
    return nullptr;
}

// GL may be used again: the same context is back (or was never away). Objects that could not be made while
// it was away are made now.
void surfaceBack(HostState& s)
{
    // Ready here means a plain change of size, with nothing to resume or restore.
    if (s.surface.load() == Surface::Ready) return;
    s.surface.store(Surface::Ready);
    GLContext::resumeGL();
    GLObjects::restoreAll();
}

// GL waits for the next surface call; a lost context stays lost.
void surfaceAway(HostState& s)
{
    // Only Ready turns into Away. When the state is Lost the exchange fails and changes nothing,
    // so a surfaceDestroyed after contextLost cannot make surfaceChanged acceptable again.
    Surface expected = Surface::Ready;
    s.surface.compare_exchange_strong(expected, Surface::Away);
    GLContext::suspendGL();
}

// Each finger is cancelled at its last known position. With the map cleared, a later move or end
// of the same id is refused until that pointer goes down again.
void cancelPointers(HostState& s)
{
    // Fingers on the screen are lost when the app leaves it; handlers hear so with the next frame.
    Director* director = Director::getInstance();
    for (const auto& entry : s.pointersDown) director->queueTouchCancelled(entry.first, entry.second);
    s.pointersDown.clear();
}

bool isWritableFolder(const std::string& path)
{
    struct stat info {};
    // Creating a file in a folder takes search permission as well as write permission, hence both
    // flags.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

bool isFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A folder inside a zip archive ("app.apk/assets"): the longest leading part that is a file is the archive.
bool isFolderInArchive(const std::string& path)
{
    // For "app.apk/assets/" the end slash is dropped, "app.apk/assets" is cut to "app.apk", stat
    // finds a regular file there, and it is opened as an archive.
    std::string candidate = path;
    while (!candidate.empty() && candidate.back() == '/') candidate.pop_back();
    // Stopping at slash 0 keeps an absolute path from being cut down to an empty string.
    for (size_t slash = candidate.rfind('/'); slash != std::string::npos && slash > 0; slash = candidate.rfind('/')) {
        candidate.resize(slash);
        struct stat info {};
        // The first leading part that exists settles the answer: if it is a directory, no archive
        // can lie further up the path.
        if (stat(candidate.c_str(), &info) == 0) {
            std::string reason;
            return S_ISREG(info.st_mode) && ZipArchive::open(candidate, reason) != nullptr;
        }
    }
    return false;
}

// Does the work of both folder setters. out is the field of the shared state to fill, and it
// changes only when the path has passed its checks before launch.
bool setFolder(const char* call, const char* path, bool writable, std::string& out)
{
    HostState& s = state();
    std::lock_guard<std::mutex> lock(s.launchMutex);
    if (!path || !*path) return refuse(call, "no path");
    std::string folder(path);
    // With the slash added, "/data/x" and "/data/x/" count as the same folder when they are
    // compared after launch.
    if (folder.back() != '/') folder += '/';
    if (s.launched.load()) {
        // A recreated activity gives its folders again.
        if (folder == out) return true;
        return refuse(call, "the game has launched with '%s'; its folders are fixed", out.c_str());
    }
    std::string reason;
    // A resource path may also name a whole archive; the writable folder has to be a real
    // directory.
    const bool usable = writable ? isWritableFolder(path)
                                 : isFolder(path) || isFolderInArchive(path) ||
                                       (isRegularFile(path) && ZipArchive::open(path, reason));
    if (!usable) return refuse(call, writable ? "'%s' is not a writable folder" : "'%s' is not a folder", path);
    out = folder;
    return true;
}

void finishHost(HostState& s)
{
    // Reached after a frame that ended the game or after a failed launch; the flag makes sure the
    // host is asked once. From then on notRunning refuses frames and input.
    if (s.finished) return;
    s.finished = true;
    log("The game has ended: the host is asked to finish.");
    phonejava::finish();
}

} // namespace

bool PhoneEntry::setApplicationFactory(ApplicationFactory factory)
{
    HostState& s = state();
    std::lock_guard<std::mutex> lock(s.launchMutex);
    // A later factory replaces an earlier one. Only the launch calls it, so a change after that
    // has no effect.
    s.factory = std::move(factory);
    return true;
}

bool PhoneEntry::setResourceFolder(const char* path)
{
    return setFolder("resource folder", path, false, state().resourceFolder);
}

bool PhoneEntry::setWritableFolder(const char* path)
{
    return setFolder("writable folder", path, true, state().writableFolder);
}

// launched is set only after the checks have passed and the application exists, so a refused first
// call can be repeated once its cause is gone.
bool PhoneEntry::surfaceCreated(int width, int height)
{
    const char* call = "surface created";
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> calls(s.callMutex);
    std::lock_guard<std::mutex> lock(s.launchMutex);
    // From here on the call means a new context; the folders and the factory are not looked at
    // again.
    if (s.launched.load()) return adoptContext(width, height);
    if (width <= 0 || height <= 0) return refuse(call, "frame size %dx%d", width, height);
    if (s.resourceFolder.empty()) return refuse(call, "the resource folder has not been given");
    if (s.writableFolder.empty()) return refuse(call, "the writable folder has not been given");
    if (!s.factory) return refuse(call, "no application is registered");
    if (!GLContext::hasCurrentEGLContext()) return refuse(call, "no GL context is current on this thread");

    // Paths, sound and frame size are set before the factory runs, so they are in place while the
    // application is being constructed.
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths({s.resourceFolder});
    files->setWritablePath(s.writableFolder);
    // Sound, where the build plays it through the host (ZX_AUDIO_BACKEND=host).
    setPhoneAudio(phonejava::audio());
    Director* director = Director::getInstance();
    director->setFrameSize(Size(float(width), float(height)));

    s.application = s.factory();
    if (!s.application) return refuse(call, "the application could not be created");

    GLContext::markCurrent(true);
    GLContext::resumeGL();
    s.surface.store(Surface::Ready);
    s.renderer = std::make_unique<Renderer>(true);
    director->setRenderer(s.renderer.get());
    MessageBox::setPresenter(phonejava::showMessageBox);
    TextInput::setKeyboardListener(phonejava::showKeyboard);

    // The thread is recorded before launched is published, and both come before the application's
    // own launch code, so a call back into this class from that code passes notRunning.
    s.engineThread = std::this_thread::get_id();
    s.launched.store(true, std::memory_order_release);
    log("Host surface %dx%d: launching.", width, height);
    // A failed launch still returns true: the surface call itself was taken, and the host learns
    // of the failure through finish.
    if (!s.application->applicationDidFinishLaunching()) {
        log("The application did not launch.");
        finishHost(s);
    }
    return true;
}

// A new context current on the calling thread, after launch. Under both locks.
bool PhoneEntry::adoptContext(int width, int height)
{
    const char* call = "surface created";
    HostState& s = state();
    if (s.finished) {
        return refuse(call, "the game has finished; it starts again only in a new process (end it after finish)");
    }
    // Only the engine's own thread can find this set, by calling from inside its frame. Another
    // thread waits at callMutex until the frame is over.
    if (s.inFrame) return refuse(call, "a frame is running");
    if (width <= 0 || height <= 0) return refuse(call, "frame size %dx%d", width, height);
    if (!GLContext::hasCurrentEGLContext()) return refuse(call, "no GL context is current on this thread");

    // Compared before engineThread is overwritten on the next line, after which the two would
    // always match.
    const bool newThread = std::this_thread::get_id() != s.engineThread;
    s.engineThread = std::this_thread::get_id();
    // Whatever the engine made belongs to the old context, which has gone whether or not the host said so.
    GLContext::contextDestroyed();
    // Comes after contextDestroyed, so that the loss applies to the old context and not to the one
    // now current.
    GLContext::markCurrent(true);
    GLContext::resumeGL();
    s.surface.store(Surface::Ready);
    cancelPointers(s);
    Director::getInstance()->setFrameSize(Size(float(width), float(height)));
    log("Host surface %dx%d: a new GL context%s; the engine's GL objects are made again.", width, height,
        newThread ? " on a new thread" : "");
    // Left until the new context is marked current, GL is resumed and the frame size is set, since
    // the objects are made in that context.
    GLObjects::restoreAll();
    return true;
}

bool PhoneEntry::surfaceChanged(int width, int height)
{
    const char* call = "surface changed";
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> calls(s.callMutex);
    // Accepted while paused, because the surface may return before the resume; frames still wait
    // for the resume.
    if (const char* why = notRunning(s, true)) return refuse(call, "%s", why);
    if (width <= 0 || height <= 0) return refuse(call, "frame size %dx%d", width, height);
    if (s.surface.load() == Surface::Lost) {
        return refuse(call, "the GL context was lost; a new one comes with surface created");
    }
    if (s.inFrame) return refuse(call, "a frame is running");
    // The size is set before surfaceBack, so objects restored there are made with the new size
    // already known.
    Director::getInstance()->setFrameSize(Size(float(width), float(height)));
    surfaceBack(s);
    return true;
}

// Does not take callMutex, so the host is not held up by a running frame. The state can therefore
// turn to Away while mainLoop is still working.
bool PhoneEntry::surfaceDestroyed()
{
    HostState& s = state();
    if (!s.launched.load(std::memory_order_acquire)) {
        return refuse("surface destroyed", "the game has not been launched (no surface yet)");
    }
    surfaceAway(s);
    return true;
}

bool PhoneEntry::contextLost()
{
    HostState& s = state();
    if (!s.launched.load(std::memory_order_acquire)) {
        return refuse("context lost", "the game has not been launched (no surface yet)");
    }
    // A plain store, unlike the exchange in surfaceAway, because Lost has to override both Ready
    // and Away.
    s.surface.store(Surface::Lost);
    GLContext::suspendGL();
    GLContext::contextDestroyed();
    return true;
}

bool PhoneEntry::drawFrame(int64_t hostNanos)
{
    const char* call = "frame";
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> calls(s.callMutex);
    if (const char* why = notRunning(s, false)) return refuse(call, "%s", why);
    if (s.inFrame) return refuse(call, "a frame is running already");
    switch (s.surface.load()) {
    case Surface::Ready: break;
    case Surface::Away: return refuse(call, "there has been no surface call since the surface went away");
    case Surface::Lost: return refuse(call, "the GL context was lost; a new one comes with surface created");
    }
    Director* director = Director::getInstance();
    double dt = director->getAnimationInterval();
    if (s.clockKnown) {
        // A refused reading leaves lastFrameNanos as it was, so frames go on once the clock
        // reaches that value again. An equal reading passes and gives a frame time of 0.
        if (hostNanos < s.lastFrameNanos) {
            return refuse(call, "the host's clock went back from %lld ns to %lld ns",
                          static_cast<long long>(s.lastFrameNanos), static_cast<long long>(hostNanos));
        }
        // Unsigned: exact for any two clock readings in order.
        uint64_t elapsed = static_cast<uint64_t>(hostNanos) - static_cast<uint64_t>(s.lastFrameNanos);
        // Readings of 1,000,000,000 ns and then 1,016,000,000 ns give 0.016 s.
        dt = std::min(kMaxFrameTime, static_cast<double>(elapsed) / 1e9);
    }
    s.lastFrameNanos = hostNanos;
    s.clockKnown = true;

    s.inFrame = true;
    director->mainLoop(static_cast<float>(dt));
    s.inFrame = false;
    // Asked after mainLoop has returned, so the frame in which the game ends runs to its close
    // first.
    if (director->isEnded()) finishHost(s);
    return true;
}

const char* PhoneEntry::phaseName(TouchPhase phase)
{
    // With no default, a compiler can warn about a phase that has no name here; the return after
    // the switch covers values outside the enum.
    switch (phase) {
    case TouchPhase::Began: return "touches began";
    case TouchPhase::Moved: return "touches moved";
    case TouchPhase::Ended: return "touches ended";
    case TouchPhase::Cancelled: return "touches cancelled";
    }
    return "touches";
}

// Takes callMutex so that it can be called on its own. The input methods here hold the lock
// already, or the state could change between this check and their work.
bool PhoneEntry::readyForInput(const char* call)
{
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (const char* why = notRunning(state(), false)) return refuse(call, "%s", why);
    return true;
}

// Pointers are judged one by one, and a bad one only turns the result to false. A Moved call with
// ids 3 (down) and 7 (not down) queues 3, logs 7 and returns false.
bool PhoneEntry::touches(TouchPhase phase, const std::vector<Pointer>& pointers)
{
    const char* call = phaseName(phase);
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    if (pointers.empty()) return refuse(call, "no pointers");
    HostState& s = state();
    Director* director = Director::getInstance();
    bool all = true;
    for (const Pointer& p : pointers) {
        if (p.id < 0) {
            all = refuse(call, "pointer %d has a negative id", p.id);
            continue;
        }
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            all = refuse(call, "pointer %d is at (%g, %g)", p.id, double(p.x), double(p.y));
            continue;
        }
        auto down = s.pointersDown.find(p.id);
        Vec2 design = director->pixelToDesign(Vec2(p.x, p.y));
        if (phase == TouchPhase::Began) {
            // The map is updated inside the loop, so an id given twice in one Began call is caught
            // here as well.
            if (down != s.pointersDown.end()) {
                all = refuse(call, "pointer %d is down already", p.id);
                continue;
            }
            s.pointersDown[p.id] = design;
            director->queueTouchBegan(p.id, design);
            continue;
        }
        if (down == s.pointersDown.end()) {
            all = refuse(call, "pointer %d is not down", p.id);
            continue;
        }
        if (phase == TouchPhase::Moved) {
            down->second = design;
            director->queueTouchMoved(p.id, design);
        } else {
            // Ended and Cancelled both free the id, so it may go down again. The iterator is
            // invalid after this line.
            s.pointersDown.erase(down);
            if (phase == TouchPhase::Ended) {
                director->queueTouchEnded(p.id, design);
            } else {
                director->queueTouchCancelled(p.id, design);
            }
        }
    }
    return all;
}

bool PhoneEntry::backKey()
{
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput("back key")) return false;
    Director::getInstance()->queueBackKey();
    return true;
}

bool PhoneEntry::pause()
{
    const char* call = "pause";
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> calls(s.callMutex);
    if (const char* why = notRunning(s, true)) return refuse(call, "%s", why);
    // Tested apart from notRunning so that a second pause is logged with its own reason.
    if (s.paused) return refuse(call, "the game is in the background already");
    if (s.inFrame) return refuse(call, "a frame is running");
    s.paused = true;
    // The host's view may lose its surface and its context once paused: no GL call until it says otherwise.
    surfaceAway(s);
    cancelPointers(s);
    // Told last, when GL is suspended and the pointers are cancelled, so the application's handler
    // must do without GL.
    s.application->applicationDidEnterBackground();
    return true;
}

bool PhoneEntry::resume()
{
    const char* call = "resume";
    HostState& s = state();
    std::lock_guard<std::recursive_mutex> calls(s.callMutex);
    if (const char* why = notRunning(s, true)) return refuse(call, "%s", why);
    if (!s.paused) return refuse(call, "the game is not in the background");
    if (s.inFrame) return refuse(call, "a frame is running");
    s.paused = false;
    // The time spent in the background is not a frame.
    s.clockKnown = false;
    // GL is still suspended at this point unless a surface call came during the pause, so the
    // handler cannot count on it.
    s.application->applicationWillEnterForeground();
    return true;
}

bool PhoneEntry::insertText(const char* utf8)
{
    const char* call = "text";
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    // Empty text is nothing to commit, whereas setComposingText accepts it.
    if (!utf8 || !*utf8) return refuse(call, "no text");
    // Asked first so that the log can tell a missing edit box from one that turned the text down.
    if (!TextInput::isActive()) return refuse(call, "no edit box has the keyboard");
    if (!TextInput::insertText(utf8)) return refuse(call, "the edit box took none of '%s'", utf8);
    return true;
}

bool PhoneEntry::setComposingText(const char* utf8)
{
    const char* call = "composing text";
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    if (!utf8) return refuse(call, "no text");
    if (!TextInput::isActive()) return refuse(call, "no edit box has the keyboard");
    if (!TextInput::setComposingText(utf8)) return refuse(call, "the edit box took none of '%s'", utf8);
    return true;
}

bool PhoneEntry::keyboardClosed()
{
    const char* call = "keyboard closed";
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    // One call both tests for an edit box and does the work. Unlike in insertText, false is read
    // here as having no box with the keyboard.
    if (!TextInput::keyboardClosed()) return refuse(call, "no edit box has the keyboard");
    return true;
}

bool PhoneEntry::deleteBackward()
{
    const char* call = "delete backward";
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    if (!TextInput::deleteBackward()) return refuse(call, "no edit box has the keyboard");
    return true;
}

bool PhoneEntry::textDone()
{
    const char* call = "text done";
    std::lock_guard<std::recursive_mutex> calls(state().callMutex);
    if (!readyForInput(call)) return false;
    // Relies on the answer of submit alone, as deleteBackward does with its own call, with no
    // isActive test before it.
    if (!TextInput::submit()) return refuse(call, "no edit box has the keyboard");
    return true;
}

} // namespace engine
