#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "FrameSink.h"

// Hands frames to a sink on a thread of its own, in order, so that encoding
// and writing overlap with drawing. A few frame buffers go round between
// the drawing thread and the writer: memory stays bounded, and the drawing
// thread waits when the writer falls behind.
class FrameWriter {
public:
    // Enough for the writer to take one frame while the drawing thread fills
    // another, with one to spare for uneven frames.
    static constexpr int bufferCount = 3;

    FrameWriter(FrameSink& sink, size_t frameBytes);
    ~FrameWriter();  // stops as finish(false) does
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // A buffer to fill with the next frame, waiting while every buffer is
    // queued; null once the sink has failed.
    uint8_t* acquire();
    // Queues an acquired buffer for the sink.
    void submit(uint8_t* frame);
    // Ends the thread, after every queued frame is written when `writeQueued`,
    // or at once after the frame being written. False if the sink failed.
    bool finish(bool writeQueued);

private:
    void run();

    FrameSink& sink;
    std::vector<std::vector<uint8_t>> buffers;
    std::deque<uint8_t*> freeBuffers;
    std::deque<uint8_t*> queued;
    std::mutex lock;
    std::condition_variable changed;
    bool failed = false;
    bool closing = false;
    bool dropQueued = false;
    std::thread thread;
};
