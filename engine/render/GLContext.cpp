#include "engine/render/GLContext.h"

#include <EGL/egl.h>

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

}  // namespace engine
