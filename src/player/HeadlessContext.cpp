/*
 * Makes an OpenGL compatibility context on Mesa's surfaceless EGL platform, which draws into an
 * offscreen framebuffer with an RGBA8 colour renderbuffer and a 24-bit depth renderbuffer. Open
 * stores each handle as soon as it is obtained, before any later step can fail. The destructor
 * therefore releases whatever was acquired, in reverse order: framebuffer and renderbuffers, then
 * context, then display. A failed open reports its cause through fail and returns false.
 */
#include "player/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

#include "base/Diagnostics.h"
#include "player/DriverPins.h"
#include "player/GlFunctions.h"

namespace {

bool fail(const std::string& why)
{
    report("Unable to draw without a display: " + why);
    return false;
}

std::string eglErrorText()
{
    char code[16];
    // The error code is shown as four hexadecimal digits, for example 0x3001.
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("EGL error ") + code;
}

}  // namespace

HeadlessContext::~HeadlessContext()
{
    // Framebuffer is nonzero only once open has generated it, and the two renderbuffers are
    // generated right after it.
    if (framebuffer) {
        glExtensions.bindFramebuffer(GL_FRAMEBUFFER, 0);
        glExtensions.deleteFramebuffers(1, &framebuffer);
        glExtensions.deleteRenderbuffers(2, renderbuffers);
    }
    if (context) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
    }
    if (display) {
        // The drivers are pinned before eglTerminate, so they stay mapped after the display is
        // torn down.
        keepGraphicsDriversLoaded();
        eglTerminate(display);
    }
}

bool HeadlessContext::open(int width, int height)
{
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return fail("EGL has no platform displays");
    EGLDisplay eglDisplay = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (eglDisplay == EGL_NO_DISPLAY || !eglInitialize(eglDisplay, nullptr, nullptr))
        return fail("no surfaceless EGL display (" + eglErrorText() + ")");
    // The display is stored only after eglInitialize succeeds, so the destructor terminates only
    // an initialised display.
    display = eglDisplay;
    const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                 EGL_NONE};
    if (!eglBindAPI(EGL_OPENGL_API))
        return fail("no desktop OpenGL through EGL (" + eglErrorText() + ")");
    // No config is passed, since the context never draws to a surface.
    EGLContext eglContext = eglCreateContext(eglDisplay, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (eglContext == EGL_NO_CONTEXT)
        return fail("no OpenGL context (" + eglErrorText() + ")");
    context = eglContext;
    if (!eglMakeCurrent(eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext))
        return fail("the OpenGL context cannot be made current (" + eglErrorText() + ")");
    // The entry points are resolved only after the context is current, because every GL call below
    // needs one.
    if (!glExtensions.loadFramebuffers())
        return fail("OpenGL has no framebuffer objects");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // For example, if the largest renderbuffer side is 16384, a 20000x1080 request fails here,
    // before any storage is allocated.
    if (width > largest || height > largest)
        return fail(std::to_string(width) + "x" + std::to_string(height) + " is larger than this OpenGL draws (" +
                    std::to_string(largest) + " a side)");
    glExtensions.genFramebuffers(1, &framebuffer);
    glExtensions.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glExtensions.genRenderbuffers(2, renderbuffers);
    const GLenum formats[] = {GL_RGBA8, GL_DEPTH_COMPONENT24};
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // Entry 0 is the colour buffer and entry 1 the depth buffer. Each is bound, sized, then
    // attached.
    for (int i = 0; i < 2; ++i) {
        glExtensions.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[i]);
        glExtensions.renderbufferStorage(GL_RENDERBUFFER, formats[i], width, height);
        glExtensions.framebufferRenderbuffer(GL_FRAMEBUFFER, attachments[i], GL_RENDERBUFFER, renderbuffers[i]);
    }
    if (glExtensions.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("no " + std::to_string(width) + "x" + std::to_string(height) + " framebuffer");
    // Drawing and reading both use the colour renderbuffer, so pixels read back come from the
    // frame just drawn.
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // A context without a surface starts with an empty viewport.
    glViewport(0, 0, width, height);
    return true;
}
