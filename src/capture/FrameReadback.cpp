/*
 * Reads frames back through two pixel buffer objects used in turn. open makes both buffers at full
 * frame size; begin starts an asynchronous read into buffers[next] and flips next; collect maps
 * the oldest pending buffer, copies it out top row first, and unmaps it. The caller keeps at most
 * two frames pending and calls collect only while pending() is above zero.
 */
#include "FrameReadback.h"

#include <cstring>

#include "base/Diagnostics.h"
#include "player/GlFunctions.h"

FrameReadback::FrameReadback(int frameWidth, int frameHeight) : width(frameWidth), height(frameHeight) {}

FrameReadback::~FrameReadback()
{
    // buffers[0] becomes nonzero only once open has generated the buffers, so a readback that was
    // never opened deletes nothing.
    if (buffers[0])
        glExtensions.deleteBuffers(2, buffers);
}

bool FrameReadback::open()
{
    if (!glExtensions.loadPixelBuffers()) {
        report("Unable to draw without a display: OpenGL has no pixel buffer objects");
        return false;
    }
    // Computed in GLsizeiptr, so a large width x height x 4 does not overflow int.
    const GLsizeiptr frameBytes = static_cast<GLsizeiptr>(width) * height * 4;
    glExtensions.genBuffers(2, buffers);
    for (uint32_t buffer : buffers) {
        glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glExtensions.bufferData(GL_PIXEL_PACK_BUFFER, frameBytes, nullptr, GL_STREAM_READ);
    }
    glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return true;
}

void FrameReadback::begin()
{
    glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[next]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null last argument is offset 0 into that buffer, so the call
    // returns without waiting for the pixels.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    next = 1 - next;
    ++pendingCount;
}

void FrameReadback::collect(uint8_t* pixels)
{
    // Example: begin at next 0 leaves next 1 and pending 1, so the oldest is 1 - 1 = 0; a second
    // begin reads into 1, leaves next 0 and pending 2, and the oldest is next, 0.
    const int oldest = pendingCount == 2 ? next : 1 - next;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, buffers[oldest]);
    const auto* mapped = static_cast<const uint8_t*>(glExtensions.mapBufferRange(
        GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(rowBytes) * height, GL_MAP_READ_BIT));
    // OpenGL's rows run from the bottom.
    for (int y = 0; y < height && mapped; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * rowBytes, mapped + static_cast<size_t>(height - 1 - y) * rowBytes,
                    rowBytes);
    glExtensions.unmapBuffer(GL_PIXEL_PACK_BUFFER);
    glExtensions.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    --pendingCount;
}
