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

bool create(int width, int height)
{
    View& v = g_view;
    if (v.context != EGL_NO_CONTEXT || width <= 0 || height <= 0) return false;
    v.display = openDisplay();
    if (v.display == EGL_NO_DISPLAY || !eglInitialize(v.display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API)) {
        std::fprintf(stderr, "GL view: no EGL display (0x%x)\n", unsigned(eglGetError()));
        return false;
    }
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(v.display, configAttribs, &config, 1, &configs) || configs < 1) return false;
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    v.context = eglCreateContext(v.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (v.context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(v.display, EGL_NO_SURFACE, EGL_NO_SURFACE, v.context)) {
        std::fprintf(stderr, "GL view: no context (0x%x)\n", unsigned(eglGetError()));
        return false;
    }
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

} // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_hosttest_GLView_create(JNIEnv*, jclass, jint width, jint height)
{
    return create(width, height) ? JNI_TRUE : JNI_FALSE;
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
