/*
 * Creates an OpenGL ES 2 context that needs no window and renders into its own framebuffer, whose
 * pixels can be read back or saved as a PNG. Setup runs from display to configuration to context,
 * makes the context current, and only then creates the GL objects. Handles go into members as soon
 * as they exist, so the destructor can clean up after a setup that stopped halfway. The reading
 * methods bind the framebuffer themselves and put the previous binding back.
 */
#include "engine/render/HeadlessGLContext.h"

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Screenshot.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

namespace engine {

namespace {

// Matches whole words in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by an underscore and rejected; the
// search moves on 13 characters and accepts the second, which ends the string.
bool hasExtension(const char* list, const char* name)
{
    if (!list) return false;
    size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay openDisplay()
{
    // Asked without a display, this lists what the EGL library itself supports. Older libraries
    // return null here, which hasExtension() treats as an empty list, leaving the default display.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        // An extension function has to be fetched by name at run time, and the pointer is checked
        // before the call.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY) return display;
        }
    }
    // Other drivers may still offer a surfaceless context on their default display.
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height)
{
    std::unique_ptr<HeadlessGLContext> context(new HeadlessGLContext());
    // On failure the unique_ptr destroys the half-built object, and with it whatever init() had
    // recorded.
    if (!context->init(width, height)) return nullptr;
    return context;
}

bool HeadlessGLContext::init(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log("Failed to create headless GL context: frame size %dx%d.", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    EGLDisplay display = openDisplay();
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        log("Failed to create headless GL context: no EGL display (error 0x%x).", unsigned(eglGetError()));
        return false;
    }
    // Kept only once initialisation has succeeded.
    display_ = display;
    // Without this extension a context cannot be made current with no surface, which is how
    // makeCurrent() binds it.
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        log("Failed to create headless GL context: the EGL display cannot run without a surface.");
        return false;
    }
    // eglCreateContext makes a context for the API bound at that moment, so this must come first.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("Failed to create headless GL context: no OpenGL ES API.");
        return false;
    }
    // No surface type: the surfaceless platform offers no window configurations, which are the default ask.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call also succeeds when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configs) || configs < 1) {
        log("Failed to create headless GL context: no OpenGL ES 2 configuration.");
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        log("Failed to create headless GL context: eglCreateContext error 0x%x.", unsigned(eglGetError()));
        return false;
    }
    // Stored before makeCurrent(), which reads it; if that fails, the destructor still destroys
    // the context.
    context_ = context;
    // fbo_ is still 0 at this point, so makeCurrent() leaves the framebuffer alone.
    if (!makeCurrent()) {
        log("Failed to create headless GL context: eglMakeCurrent error 0x%x.", unsigned(eglGetError()));
        return false;
    }

    GLuint color = 0, depthStencil = 0, fbo = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    // The default minifying filter expects mipmaps, and this texture has a single level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    color_ = color;
    glGenFramebuffers(1, &fbo);
    fbo_ = fbo;
    // With no surface there is no default framebuffer to draw into, so this one takes its place.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depthStencil);
    depthStencil_ = depthStencil;
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    const char* glExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // With the packed format one renderbuffer serves as both depth and stencil. Otherwise it holds
    // stencil only and the framebuffer has no depth buffer. The stencil attachment after the
    // branch is common to both cases.
    if (hasExtension(glExtensions, "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("Failed to create headless GL context: framebuffer incomplete (0x%x).", unsigned(status));
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

HeadlessGLContext::~HeadlessGLContext()
{
    auto display = static_cast<EGLDisplay>(display_);
    auto context = static_cast<EGLContext>(context_);
    // GL deletes names in whichever context is current, so this is done only when that is our own.
    // Otherwise the objects go with the context, which shares them with no other.
    if (context && eglGetCurrentContext() == context) {
        GLuint names[1] = {fbo_};
        if (fbo_) glDeleteFramebuffers(1, names);
        names[0] = color_;
        if (color_) glDeleteTextures(1, names);
        names[0] = depthStencil_;
        if (depthStencil_) glDeleteRenderbuffers(1, names);
    }
    if (!context) return;
    // EGL puts off destroying a context while it is current, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
    // Textures and programs made in this context must not be deleted in the next one.
    GLContext::contextDestroyed();
}

bool HeadlessGLContext::makeCurrent()
{
    if (!display_ || !context_) return false;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)))
        return false;
    // Callers can draw right after switching back, with the framebuffer and the full-size viewport
    // in place.
    if (fbo_) bindFramebuffer();
    return true;
}

void HeadlessGLContext::bindFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

std::vector<unsigned char> HeadlessGLContext::readPixels()
{
    GLint previous = 0;
    // The caller's framebuffer is remembered and bound again afterwards, so a read in the middle
    // of a frame does not redirect later drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    std::vector<unsigned char> pixels = readFramebufferPixels(width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

Color4B HeadlessGLContext::pixelAt(int x, int y)
{
    // Outside the frame the answer is transparent black. With a width of 640, x may run from 0 to
    // 639. As usual in GL, y counts from the bottom row.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool HeadlessGLContext::saveScreenshotPNG(const std::string& path)
{
    std::vector<unsigned char> pixels = readPixels();
    // An empty result means no frame was read, so no file is written.
    if (pixels.empty()) {
        log("Failed to save screenshot '%s': no frame.", path.c_str());
        return false;
    }
    return writePNG(path, pixels.data(), width_, height_);
}

}  // namespace engine
