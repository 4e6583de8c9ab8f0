// The phone's GL view for the host tests: an OpenGL ES 2.0 context made current on the calling thread, as
// the view's GL thread has it, drawing into an off-screen frame (EGL without a display). It shares no code
// with the library: the library finds the context current, as it would on the phone.

#include <jni.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct View {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GLuint framebuffer = 0;
    int width = 0;
    int height = 0;
};

View g_view;

bool hasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

EGLDisplay openDisplay()
{
    if (hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display != EGL_NO_DISPLAY) return display;
        }
    }
    return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// A new OpenGL ES 2.0 context, current on the calling thread (EGL binds the API per thread).
EGLContext newContext(EGLDisplay& display)
{
    if (display == EGL_NO_DISPLAY) {
        display = openDisplay();
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
            std::fprintf(stderr, "GL view: no EGL display (0x%x)\n", unsigned(eglGetError()));
            display = EGL_NO_DISPLAY;
            return EGL_NO_CONTEXT;
        }
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return EGL_NO_CONTEXT;
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &configs) || configs < 1) return EGL_NO_CONTEXT;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        std::fprintf(stderr, "GL view: no context (0x%x)\n", unsigned(eglGetError()));
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        return EGL_NO_CONTEXT;
    }
    return context;
}

bool create(int width, int height)
{
    View& v = g_view;
    if (v.context != EGL_NO_CONTEXT || width <= 0 || height <= 0) return false;
    v.context = newContext(v.display);
    if (v.context == EGL_NO_CONTEXT) return false;
    // Colour and stencil, as the phone's view is configured (clipping needs the stencil).
    GLuint color = 0, stencil = 0;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &v.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, v.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, stencil);
    if (hasExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_OES_packed_depth_stencil")) {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, stencil);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    glViewport(0, 0, width, height);
    v.width = width;
    v.height = height;
    return true;
}

// RGBA of the frame, top row first.
std::vector<unsigned char> readFrame()
{
    std::vector<unsigned char> pixels(size_t(g_view.width) * size_t(g_view.height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, g_view.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rows(pixels.size());
    glReadPixels(0, 0, g_view.width, g_view.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = size_t(g_view.width) * 4;
    for (int y = 0; y < g_view.height; ++y) {
        std::memcpy(&pixels[size_t(y) * stride], &rows[size_t(g_view.height - 1 - y) * stride], stride);
    }
    return pixels;
}

// The names the driver knows in the current context, by kind: textures, buffers, programs, shaders,
// framebuffers, renderbuffers.
std::vector<int> objectCounts()
{
    std::vector<int> counts(6, 0);
    for (GLuint name = 1; name < 4096; ++name) {
        counts[0] += glIsTexture(name) ? 1 : 0;
        counts[1] += glIsBuffer(name) ? 1 : 0;
        counts[2] += glIsProgram(name) ? 1 : 0;
        counts[3] += glIsShader(name) ? 1 : 0;
        counts[4] += glIsFramebuffer(name) ? 1 : 0;
        counts[5] += glIsRenderbuffer(name) ? 1 : 0;
    }
    return counts;
}

EGLContext g_trap = EGL_NO_CONTEXT;

} // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_hosttest_GLView_create(JNIEnv*, jclass, jint width, jint height)
{
    return create(width, height) ? JNI_TRUE : JNI_FALSE;
}

// The view's context goes, with everything made in it (the view paused without keeping its context, or its
// thread ending). No context is current on this thread afterwards.
extern "C" JNIEXPORT void JNICALL Java_hosttest_GLView_destroy(JNIEnv*, jclass)
{
    View& v = g_view;
    if (v.context == EGL_NO_CONTEXT) return;
    eglMakeCurrent(v.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(v.display, v.context);
    v.context = EGL_NO_CONTEXT;
    v.framebuffer = 0;
}

// What the engine made in the view's context: the driver's names, less the view's own frame (a colour
// texture, a framebuffer, a stencil buffer). "textures N buffers N programs N shaders N framebuffers N
// renderbuffers N".
extern "C" JNIEXPORT jstring JNICALL Java_hosttest_GLView_objects(JNIEnv* env, jclass)
{
    if (g_view.context == EGL_NO_CONTEXT) return env->NewStringUTF("no context");
    std::vector<int> counts = objectCounts();
    counts[0] -= 1;
    counts[4] -= 1;
    counts[5] -= 1;
    char text[256];
    std::snprintf(text, sizeof text, "textures %d buffers %d programs %d shaders %d framebuffers %d renderbuffers %d",
                  counts[0], counts[1], counts[2], counts[3], counts[4], counts[5]);
    return env->NewStringUTF(text);
}

// A fresh context of nobody's, current on this thread until endTrap: any GL call the engine makes meanwhile
// lands in it and shows.
extern "C" JNIEXPORT jboolean JNICALL Java_hosttest_GLView_beginTrap(JNIEnv*, jclass)
{
    if (g_trap != EGL_NO_CONTEXT) return JNI_FALSE;
    g_trap = newContext(g_view.display);
    return g_trap != EGL_NO_CONTEXT ? JNI_TRUE : JNI_FALSE;
}

// What the engine did to the trap ("" when nothing: no object made, every binding and switch as a new context
// has it); the trap is destroyed and no context is current afterwards.
extern "C" JNIEXPORT jstring JNICALL Java_hosttest_GLView_endTrap(JNIEnv* env, jclass)
{
    if (g_trap == EGL_NO_CONTEXT) return env->NewStringUTF("no trap");
    std::string touched;
    const std::vector<int> counts = objectCounts();
    const char* kinds[] = {"textures", "buffers", "programs", "shaders", "framebuffers", "renderbuffers"};
    for (size_t i = 0; i < counts.size(); ++i) {
        if (counts[i]) touched += std::to_string(counts[i]) + " " + kinds[i] + " made; ";
    }
    struct Binding {
        GLenum what;
        const char* name;
    };
    const Binding bindings[] = {{GL_CURRENT_PROGRAM, "a program in use"},
                                {GL_TEXTURE_BINDING_2D, "a texture bound"},
                                {GL_ARRAY_BUFFER_BINDING, "a vertex buffer bound"},
                                {GL_ELEMENT_ARRAY_BUFFER_BINDING, "an index buffer bound"},
                                {GL_FRAMEBUFFER_BINDING, "a framebuffer bound"}};
    for (const Binding& b : bindings) {
        GLint value = 0;
        glGetIntegerv(b.what, &value);
        if (value) touched += std::string(b.name) + "; ";
    }
    if (glIsEnabled(GL_BLEND)) touched += "blending on; ";
    if (glIsEnabled(GL_STENCIL_TEST)) touched += "stencil test on; ";
    GLfloat clear[4] = {0, 0, 0, 0};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    if (clear[0] || clear[1] || clear[2] || clear[3]) touched += "a clear colour set; ";
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    if (source != GL_ONE) touched += "a blend function set; ";
    eglMakeCurrent(g_view.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(g_view.display, g_trap);
    g_trap = EGL_NO_CONTEXT;
    return env->NewStringUTF(touched.c_str());
}

// Before each frame, as the view does: its context current and its frame bound.
extern "C" JNIEXPORT void JNICALL Java_hosttest_GLView_bind(JNIEnv*, jclass)
{
    if (g_view.context == EGL_NO_CONTEXT) return;
    eglMakeCurrent(g_view.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_view.context);
    glBindFramebuffer(GL_FRAMEBUFFER, g_view.framebuffer);
    glViewport(0, 0, g_view.width, g_view.height);
}

// 0xRRGGBBAA of the pixel x from the left, y from the top; 0 outside the frame.
extern "C" JNIEXPORT jint JNICALL Java_hosttest_GLView_pixel(JNIEnv*, jclass, jint x, jint y)
{
    if (g_view.context == EGL_NO_CONTEXT || x < 0 || y < 0 || x >= g_view.width || y >= g_view.height) return 0;
    unsigned char p[4] = {0, 0, 0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, g_view.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, g_view.height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return jint((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]));
}

// The whole frame, top row first, each pixel 0xRRGGBBAA.
extern "C" JNIEXPORT jintArray JNICALL Java_hosttest_GLView_frame(JNIEnv* env, jclass)
{
    if (g_view.context == EGL_NO_CONTEXT) return env->NewIntArray(0);
    std::vector<unsigned char> pixels = readFrame();
    std::vector<jint> packed(pixels.size() / 4);
    for (size_t i = 0; i < packed.size(); ++i) {
        const unsigned char* p = &pixels[i * 4];
        packed[i] = jint((unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]));
    }
    jintArray array = env->NewIntArray(jsize(packed.size()));
    env->SetIntArrayRegion(array, 0, jsize(packed.size()), packed.data());
    return array;
}

// The frame as a binary PPM, for a look when a probe fails.
extern "C" JNIEXPORT jboolean JNICALL Java_hosttest_GLView_save(JNIEnv* env, jclass, jstring path)
{
    if (g_view.context == EGL_NO_CONTEXT || !path) return JNI_FALSE;
    const char* name = env->GetStringUTFChars(path, nullptr);
    FILE* file = name ? std::fopen(name, "wb") : nullptr;
    if (name) env->ReleaseStringUTFChars(path, name);
    if (!file) return JNI_FALSE;
    std::vector<unsigned char> pixels = readFrame();
    std::fprintf(file, "P6\n%d %d\n255\n", g_view.width, g_view.height);
    for (size_t i = 0; i < pixels.size(); i += 4) std::fwrite(&pixels[i], 1, 3, file);
    return std::fclose(file) == 0 ? JNI_TRUE : JNI_FALSE;
}
