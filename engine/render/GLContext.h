#pragma once

namespace engine {

// Whether GL calls may be made on this thread, and what happens to the engine's GL objects when a context
// goes away. A context is usable on a thread when GL is not suspended and an EGL context is current on that
// thread, or the owner of a context (a window, the host) marked it current there. The generation changes
// whenever a context goes away, so GL objects made in an earlier one are forgotten instead of deleted in the
// wrong context; GLObjects makes them again in the next one.
class GLContext {
public:
    static bool isCurrent();
    // The owner of a context says it is current on the calling thread (true) or has gone (false).
    static void markCurrent(bool current);
    // An EGL context is current on the calling thread, whatever the engine believes.
    static bool hasCurrentEGLContext();
    static unsigned generation();
    // The context has gone (any thread, no GL call): the engine's GL objects of it are forgotten.
    static void contextDestroyed();
    // No GL call on any thread until resumeGL (any thread): the host's surface is away, or its context lost.
    static void suspendGL();
    static void resumeGL();
    static bool isSuspended();
    // The current context is desktop OpenGL (a compatibility profile) rather than OpenGL ES: the same ES 2.0
    // calls work there, shaders are compiled as GLSL ES 1.00, and quads are a primitive of their own.
    static bool isDesktop();
    // The pixel format a texture's storage is made with. Pixels are always handed over as RGBA; desktop GL
    // keeps them as BGRA, the order its drivers (the software rasteriser's fast span path among them) sample
    // and blend without converting, and reorders them on upload. ES keeps RGBA, which every device can render to.
    static unsigned textureStorageFormat();
    // Whether the current context lists the extension (an exact name of GL_EXTENSIONS).
    static bool hasExtension(const char* name);
};

} // namespace engine
