#pragma once
#include <cstdint>

// An OpenGL context with no window and no X server (Mesa's surfaceless EGL
// platform), drawing into a framebuffer object of a chosen size with colour
// and depth, bound for drawing and reading. Shows draw into it exactly as
// into a window's back buffer.
class HeadlessContext {
public:
    HeadlessContext() = default;
    ~HeadlessContext();  // releases the framebuffer, the context and the display
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // Makes the context current with a width x height framebuffer; false
    // after one line saying why.
    bool open(int width, int height);

private:
    void* display = nullptr;  // EGLDisplay
    void* context = nullptr;  // EGLContext
    uint32_t framebuffer = 0;
    uint32_t renderbuffers[2] = {0, 0};  // colour, depth
};
