/*
 * Resolves framebuffer and buffer-object entry points through eglGetProcAddress into the global
 * glExtensions. Each load function stops at the first name that resolves to null and returns
 * false; pointers after it keep their previous values, and the one that failed is left null.
 */
#include "player/GlFunctions.h"

#include <EGL/egl.h>

namespace {

template <typename Function>
bool find(Function& function, const char* name)
{
    // The pointer is written even when the lookup fails, so a failed name leaves it null.
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

}  // namespace

GlFunctions glExtensions;

bool GlFunctions::loadFramebuffers()
{
    return find(genFramebuffers, "glGenFramebuffers") && find(deleteFramebuffers, "glDeleteFramebuffers") &&
           find(bindFramebuffer, "glBindFramebuffer") && find(genRenderbuffers, "glGenRenderbuffers") &&
           find(deleteRenderbuffers, "glDeleteRenderbuffers") && find(bindRenderbuffer, "glBindRenderbuffer") &&
           find(renderbufferStorage, "glRenderbufferStorage") &&
           find(framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           find(checkFramebufferStatus, "glCheckFramebufferStatus");
}

bool GlFunctions::loadPixelBuffers()
{
    return find(genBuffers, "glGenBuffers") && find(deleteBuffers, "glDeleteBuffers") &&
           find(bindBuffer, "glBindBuffer") && find(bufferData, "glBufferData") &&
           find(mapBufferRange, "glMapBufferRange") && find(unmapBuffer, "glUnmapBuffer");
}
