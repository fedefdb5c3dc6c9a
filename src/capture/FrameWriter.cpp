/*
 * Three frame buffers circle between freeBuffers and queued under one mutex, and every change
 * wakes the condition variable. The drawing thread acquires a free buffer, fills it and submits
 * it; run, on its own thread, hands each queued buffer to the sink and frees it again. finish sets
 * closing and joins the thread.
 */
#include "FrameWriter.h"

FrameWriter::FrameWriter(FrameSink& frameSink, size_t frameBytes)
    : sink(frameSink), buffers(bufferCount, std::vector<uint8_t>(frameBytes))
{
    for (std::vector<uint8_t>& buffer : buffers)
        freeBuffers.push_back(buffer.data());
    // Started last, once freeBuffers is filled.
    thread = std::thread(&FrameWriter::run, this);
}

FrameWriter::~FrameWriter()
{
    finish(false);
}

uint8_t* FrameWriter::acquire()
{
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return failed || !freeBuffers.empty(); });
    if (failed)
        return nullptr;
    uint8_t* frame = freeBuffers.front();
    freeBuffers.pop_front();
    return frame;
}

void FrameWriter::submit(uint8_t* frame)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        queued.push_back(frame);
    }
    changed.notify_all();
}

bool FrameWriter::finish(bool writeQueued)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
        dropQueued = !writeQueued;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    return !failed;
}

void FrameWriter::run()
{
    for (;;) {
        uint8_t* frame = nullptr;
        {
            std::unique_lock<std::mutex> guard(lock);
            changed.wait(guard, [this] { return closing || !queued.empty(); });
            // Ends once closing leaves nothing queued, at once when dropping, or after the sink
            // has failed.
            if (queued.empty() || dropQueued || failed)
                return;
            frame = queued.front();
            queued.pop_front();
        }
        // The sink is called outside the lock, so the drawing thread can acquire and submit
        // meanwhile.
        const bool written = sink.write(frame);
        {
            std::lock_guard<std::mutex> guard(lock);
            freeBuffers.push_back(frame);
            // failed never clears once set, so every later acquire returns null.
            failed = failed || !written;
        }
        changed.notify_all();
    }
}
