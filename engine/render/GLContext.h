#pragma once

namespace engine {

// Whether GL calls may be made on this thread. A context is usable when an EGL context is current or when
// the owner of a context (a window) marked it current. The generation changes whenever a context goes away,
// so GL objects made in an earlier one are forgotten instead of deleted in the wrong context.
class GLContext {
public:
    static bool isCurrent();
    static void markCurrent(bool current);
    static unsigned generation();
    static void contextDestroyed();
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
