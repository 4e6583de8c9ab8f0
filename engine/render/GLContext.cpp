#include "engine/render/GLContext.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> g_marked{false};
std::atomic<unsigned> g_generation{1};
}  // namespace

bool GLContext::isCurrent()
{
    if (g_marked.load()) return true;
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void GLContext::markCurrent(bool current)
{
    if (g_marked.exchange(current) && !current) contextDestroyed();
}

unsigned GLContext::generation() { return g_generation.load(); }

void GLContext::contextDestroyed() { g_generation.fetch_add(1); }

bool GLContext::isDesktop()
{
    // Asked once per context: its version string starts "OpenGL ES" on ES.
    static unsigned askedFor = 0;
    static bool desktop = false;
    unsigned now = generation();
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
