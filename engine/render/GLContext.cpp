/*
 * Decides whether the calling thread may use GL, and tells contexts apart by a generation number.
 * The number and the suspended flag are atomics shared by all threads, while the owner's mark is
 * per thread and stores a generation. Raising the number therefore voids the marks of every thread
 * at once.
 */
#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

#include <atomic>

namespace engine {

namespace {
// Starts at 1, so that 0 can stand for no mark and for not asked yet.
std::atomic<unsigned> g_generation{1};
std::atomic<bool> g_suspended{false};
// The generation the owner marked current on this thread; 0 for none. A mark ends with its context.
thread_local unsigned t_marked = 0;
}  // namespace

bool GLContext::isCurrent()
{
    if (g_suspended.load(std::memory_order_acquire)) return false;
    if (t_marked != 0 && t_marked == g_generation.load(std::memory_order_acquire)) return true;
    return hasCurrentEGLContext();
}

bool GLContext::hasCurrentEGLContext() { return eglGetCurrentContext() != EGL_NO_CONTEXT; }

void GLContext::markCurrent(bool current)
{
    const unsigned now = generation();
    if (current) {
        t_marked = now;
        return;
    }
    // Only a mark of the present generation ends the context. Marked at 3 and still at 3, the
    // number goes to 4; if contextDestroyed has already made it 4, it stays there.
    const bool wasMarked = t_marked == now;
    t_marked = 0;
    if (wasMarked) contextDestroyed();
}

unsigned GLContext::generation() { return g_generation.load(std::memory_order_acquire); }

void GLContext::contextDestroyed() { g_generation.fetch_add(1, std::memory_order_acq_rel); }

void GLContext::suspendGL() { g_suspended.store(true, std::memory_order_release); }

void GLContext::resumeGL() { g_suspended.store(false, std::memory_order_release); }

bool GLContext::isSuspended() { return g_suspended.load(std::memory_order_acquire); }

bool GLContext::isDesktop()
{
    // Asked once per context: its version string starts "OpenGL ES" on ES.
    static unsigned askedFor = 0;
    static bool desktop = false;
    unsigned now = generation();
    // Without a usable context the previous answer stands, at first false.
    if (askedFor != now && isCurrent()) {
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        desktop = version && std::strncmp(version, "OpenGL ES", 9) != 0;
        askedFor = now;
    }
    return desktop;
}

bool GLContext::hasExtension(const char* name)
{
    if (!isCurrent()) return false;
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const size_t n = std::strlen(name);
    for (const char* p = all; p && (p = std::strstr(p, name)) != nullptr; p += n) {
        // Only whole names count: GL_EXT_foo is not found inside GL_EXT_foo_bar.
        if ((p == all || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

unsigned GLContext::textureStorageFormat()
{
    constexpr GLenum kBGRA = 0x80E1;  // GL_BGRA, core desktop GL
    return isDesktop() ? kBGRA : GL_RGBA;
}

}  // namespace engine
