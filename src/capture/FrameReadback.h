#pragma once
#include <cstdint>

// Reads drawn frames back from the current framebuffer through two pixel
// buffer objects, one frame late: reading frame n is started right after it
// is drawn, and its pixels are collected after frame n + 1 has been drawn,
// so that OpenGL copies while the player goes on drawing.
class FrameReadback {
public:
    static constexpr int bufferCount = 2;

    FrameReadback(int width, int height);
    ~FrameReadback();  // needs the context current
    FrameReadback(const FrameReadback&) = delete;
    FrameReadback& operator=(const FrameReadback&) = delete;

    // False after one line when OpenGL has no pixel buffer objects.
    bool open();
    // Starts reading the frame just drawn. At most two frames may be pending.
    void begin();
    int pending() const { return pendingCount; }
    // The oldest pending frame into `pixels`: 4 bytes a pixel (red, green,
    // blue, unused), rows from the top.
    void collect(uint8_t* pixels);

private:
    int width;
    int height;
    uint32_t buffers[bufferCount] = {0, 0};
    int next = 0;  // the buffer the next begin reads into
    int pendingCount = 0;
};
